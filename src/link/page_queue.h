#pragma once
// Page changes that arrive while the link is busy wait here, oldest first,
// until the running read sequence ends. Served on the UI loop: no threads.
#include <cstdint>
#include <deque>
#include <functional>

namespace z3u70 {

class PageQueue {
 public:
  // Number of queued requests (bOrder).
  std::uint8_t bOrder() const { return static_cast<std::uint8_t>(pages_.size()); }
  void push(int page) { pages_.push_back(page); }
  // Takes the oldest request; only when bOrder() > 0.
  int takeOldest() {
    int p = pages_.front();
    pages_.pop_front();
    return p;
  }
  void clear() { pages_.clear(); }
  const std::deque<int>& pages() const { return pages_; }

 private:
  std::deque<int> pages_;
};

}  // namespace z3u70
