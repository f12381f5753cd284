#pragma once
// A heap that can be put back as it was: the memory a fuzz target's main
// window lives in, so that the window is built and started once per process
// and every input starts from the very same bytes.
//
// Linked into a target, it replaces the program's operator new and delete.
// While a Scope lasts, what is allocated comes from one region of memory at
// a fixed address; otherwise, and for what a function's static initialises
// (it outlives every input), from the ordinary heap. take() copies the
// region's used part; restore() copies it back and drops everything
// allocated since. Whatever the window reaches lives in the region (the
// window itself is allocated there), so nothing of one input is left for the
// next: no list of members to keep up to date, no member forgotten.
//
// What is allocated in the region after take() is never reused before
// restore(), and under AddressSanitizer every chunk has poisoned redzones
// and is poisoned when freed: an overflow or a use after free is still
// stopped (as "use-after-poison"; the replay build, which builds a fresh
// window on the ordinary heap for each input, reports it with its stacks).
// LeakSanitizer does not see into the region: the replay build's fresh
// windows are where leaks are found.
#include <cstddef>

namespace z3u70::fuzz::snapshot_heap {

// Allocations come from the region while one lasts.
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// Remembers the region as it is now (at most once per process).
void take();
// Puts the region back as take() found it.
void restore();
// Bytes of the region in use now, and as taken.
std::size_t used();
std::size_t taken();

}  // namespace z3u70::fuzz::snapshot_heap
