#pragma once
// The requests in flight, in the order they were handed to the link, and
// the rules of their order: which one the camera works on now, which may
// go on the line, which are still open.
//
//   Held -> Awaiting -> (answered) gone
//                    -> Guarding / Closed -> gone when their guard lapses
//
// A request is held back, unsent, while
//   - a request before it is still held (the order on the line is the
//     order of sending), or a block before it is on the line;
//   - a request before it that would take the same answer may still be
//     answered (sent again and not answered twice yet, or ended while its
//     answer could still come): its answer would pass for this one's.
// A release (a drive's stop) is held back only by a block: it lets the
// camera go, and the answer it gets matters less than its going out.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "link/answer_matcher.h"
#include "link/request.h"

namespace z3u70 {

using RequestPtr = std::shared_ptr<Request>;

class RequestQueue {
 public:
  using Items = std::deque<RequestPtr>;
  Items& items() { return items_; }
  const Items& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  void push(const RequestPtr& r) { items_.push_back(r); }
  void remove(const RequestPtr& r);
  void clear() { items_.clear(); }

  // Whether `r` (in the queue) must wait before it goes on the line.
  bool heldBack(const Request& r) const;
  // The request the camera works on: the oldest awaited one sent.
  Request* head() const;
  // Nothing awaited or held (answers that are optional aside).
  bool idle() const;
  // Nothing open at all, optional answers included.
  bool quiet() const;
  bool blockInFlight() const;
  // The awaited requests, oldest first.
  std::vector<const Request*> pending() const;
  // Nothing awaited was sent after `r`: sending it again keeps the order.
  bool alone(const Request& r) const;
  // Requests whose late or second answers can no longer come go; how many.
  std::size_t prune(std::int64_t nowMs);
  // The requests as the answer matcher sees them.
  std::vector<MatchCandidate> candidates() const;

 private:
  Items items_;
};

}  // namespace z3u70
