#pragma once
// Page changes that arrive while a page is being read wait here, oldest
// first, until the running read ends. Served on the UI loop: no threads, no
// events; the page reader's hand-over takes the oldest request.
#include <deque>

namespace z3u70 {

class PageQueue {
 public:
  // Number of queued requests (bOrder). Counted without a width limit: an
  // adjuster flipping pages under a silent camera must not wrap it to 0 and
  // strand the requests behind it.
  int bOrder() const { return static_cast<int>(pages_.size()); }
  // Appends a request for page index `page`.
  void push(int page) { pages_.push_back(page); }
  // Takes the oldest request; only when bOrder() > 0.
  int takeOldest() {
    const int p = pages_.front();
    pages_.pop_front();
    return p;
  }
  void clear() { pages_.clear(); }
  const std::deque<int>& pages() const { return pages_; }

 private:
  std::deque<int> pages_;
};

}  // namespace z3u70
