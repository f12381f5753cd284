#pragma once
// What every fuzz target shares: the input read a piece at a time, and the
// check that stops the run (and so names the input) when a promise breaks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace z3u70::fuzz {

inline void check(bool ok, const char* promise) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}

// The input, taken from the front; past its end every byte reads as 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    std::vector<std::uint8_t> out;
    while (n-- > 0 && p_ < end_) out.push_back(*p_++);
    return out;
  }
  // The text up to the next NUL (not included), or to the end.
  std::string text() {
    std::string out;
    while (p_ < end_ && *p_ != 0) out += static_cast<char>(*p_++);
    if (p_ < end_) ++p_;
    return out;
  }
  // Every NUL-separated piece that is left.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    while (!empty()) out.push_back(text());
    return out;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

}  // namespace z3u70::fuzz
