/*
 * Holds the link's requests in the order they were handed over; every query scans front to back,
 * so a request's position decides which one is the head, which may be sent and what the matcher
 * expects first.
 */
#include "link/request_queue.h"

#include <algorithm>

namespace z3u70 {

using State = Request::State;

void RequestQueue::remove(const RequestPtr& r) {
  std::erase(items_, r);
}

bool RequestQueue::heldBack(const Request& r) const {
  for (const auto& o : items_) {
    if (o.get() == &r) break;
    if (o->isBlock() && o->state == State::Awaiting) return true;
    // A release skips the remaining tests, so only an awaiting block ahead of it holds it back.
    if (r.release) continue;
    if (o->state == State::Held) return true;
    // An earlier request with the same expectation that was resent and is still awaited, or that
    // is absorbing, could deliver an answer this one would take for its own.
    const bool mayAnswerAgain = (o->sends > 1 && o->state == State::Awaiting) || o->absorbing();
    if (mayAnswerAgain && o->expect == r.expect) return true;
  }
  return false;
}

Request* RequestQueue::head() const {
  for (const auto& r : items_)
    if (r->state == State::Awaiting && r->rule().awaited) return r.get();
  return nullptr;
}

bool RequestQueue::idle() const {
  return std::none_of(items_.begin(), items_.end(),
                      [](const RequestPtr& r) { return r->open() && r->rule().awaited; });
}

bool RequestQueue::quiet() const {
  return std::none_of(items_.begin(), items_.end(), [](const RequestPtr& r) { return r->open(); });
}

bool RequestQueue::blockInFlight() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const RequestPtr& r) { return r->isBlock() && r->open(); });
}

std::vector<const Request*> RequestQueue::pending() const {
  std::vector<const Request*> out;
  for (const auto& r : items_)
    if (r->open() && r->rule().awaited) out.push_back(r.get());
  return out;
}

bool RequestQueue::alone(const Request& r) const {
  return std::none_of(items_.begin(), items_.end(), [&r](const RequestPtr& o) {
    // Serials give the order of requests, so any open request with a higher serial means that
    // sending r again would reorder the line.
    return o.get() != &r && o->open() && o->serial > r.serial;
  });
}

std::size_t RequestQueue::prune(std::int64_t nowMs) {
  return std::erase_if(items_, [nowMs](const RequestPtr& r) {
    // Open requests stay; an absorbing one goes once its guard time passes or its absorbs run out.
    return r->absorbing() && (r->guardUntilMs <= nowMs || r->absorbsLeft <= 0);
  });
}

std::vector<MatchCandidate> RequestQueue::candidates() const {
  using Awaits = MatchCandidate::Awaits;
  std::vector<MatchCandidate> out;
  out.reserve(items_.size());
  for (const auto& r : items_) {
    Awaits a = Awaits::Answer;
    switch (r->state) {
      case State::Held: a = Awaits::Nothing; break;
      case State::Awaiting: a = Awaits::Answer; break;
      // With no absorbs left, a request counts as Done to the matcher even before prune removes
      // it.
      case State::Guarding: a = r->absorbsLeft > 0 ? Awaits::Duplicate : Awaits::Done; break;
      case State::Closed: a = r->absorbsLeft > 0 ? Awaits::Late : Awaits::Done; break;
    }
    out.push_back({a, r->expect, r->firstSentUs, r->onLineUs});
  }
  return out;
}

}  // namespace z3u70
