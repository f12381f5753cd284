#pragma once
// The promise that the tool writes to the camera only what a user's input
// asked for, checked on every request the link takes on.
//
// A write (a command 21 .., the adjustment block, the reset F1) is asked
// for when it is
//   - a release: the stop that lets go a drive a user pressed (the link
//     sends it on Cancel, a reset, the port coming back, the end);
//   - the next step of an operation (a chain or a run) whose earlier
//     request was itself asked for;
//   - handed over, while no answer is being decoded, by a user action (its
//     handlers included) or by the tick of a timer a user's input started:
//     a timer started while no answer was being decoded, by a user action
//     or by the tick of another such timer.
// A value a decoder sets is the camera's: whatever follows from it, at once
// or through a timer it starts, writes nothing. A timer keeps the mark of
// its start until it stops: one a user started sends what it sends even if
// an answer moved its value meanwhile (the user asked for that write).
#include <memory>
#include <set>
#include <string>

#include "app/main_window.h"
#include "fuzz_window.h"

namespace z3u70::fuzz {

class AskedWrites {
 public:
  // Watches the window from now on; it must run on `loop`.
  AskedWrites(TFZ3K7& window, WindowLoop& loop);
  AskedWrites(const AskedWrites&) = delete;
  AskedWrites& operator=(const AskedWrites&) = delete;

 private:
  // Why the request was asked for, or nullptr when nobody asked for it.
  const char* whoAsked(const Request& r) const;
  // A user's input runs now: a user action, or the tick of a timer one started.
  bool userInputNow() const;
  void accepted(const Request& r);
  [[noreturn]] void unasked(const Request& r) const;

  TFZ3K7& w_;
  WindowLoop& loop_;
  // The operations (chains, runs) a user's input started.
  std::set<std::weak_ptr<Owner>, std::owner_less<std::weak_ptr<Owner>>> operations_;
};

}  // namespace z3u70::fuzz
