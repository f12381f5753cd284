// The link's supervision: when a request's wait starts, when it runs out,
// what is done then (sent again, waited for longer, given up), and the
// timer that wakes the link only while something is awaited.
#include <algorithm>
#include <exception>

#include "link/link.h"
#include "link/trace_text.h"
#include "platform/trace.h"

namespace z3u70 {

namespace {
using trace::Area;
using trace_text::counted;
}  // namespace

// ---- supervision ----------------------------------------------------------------------

std::int64_t Link::firstWaitFor(const Request& r) const {
  if (r.isProbe()) return r.probeWaitMs;
  const int fixed = r.rule().firstWaitMs;
  return fixed > 0 ? fixed : waits_.waitMs();
}

int Link::waitsFor(const Request& r) const {
  return port_.state == LinkState::NoAnswer ? r.rule().waitsWhenSilent : r.rule().waits;
}

// The camera works on one command at a time: a request's wait begins when
// the requests before it have been answered.
void Link::startHead() {
  Request* h = flight_.head();
  if (!h || h->startedMs >= 0) return;
  const std::int64_t now = loop_.nowMs();
  h->startedMs = now;
  h->waitMs = firstWaitFor(*h);
  h->deadlineMs = now + h->waitMs;
  waitingShown_ = false;
}

void Link::schedule() {
  const std::int64_t now = loop_.nowMs();
  std::int64_t next = -1;
  auto consider = [&](std::int64_t t) { next = next < 0 ? t : std::min(next, t); };
  for (const auto& r : flight_.items()) {
    if (r->absorbing()) consider(r->guardUntilMs);
    // An answer nothing waits for (the reset's) is given its time, then the request ends.
    if (!r->rule().awaited && r->state == Request::State::Awaiting)
      consider(r->lastSentMs + r->rule().firstWaitMs);
  }
  if (const Request* h = flight_.head()) {
    consider(h->deadlineMs);
    if (!waitingShown_) consider(h->startedMs + kWaitingShownMs);
  }
  superviseTimer_->setEnabled(false);
  if (next < 0) return;
  superviseTimer_->setInterval(static_cast<int>(std::max<std::int64_t>(next - now, 1)));
  superviseTimer_->setEnabled(true);
}

void Link::supervise() {
  const std::int64_t now = loop_.nowMs();
  // The port was closed under the link (Exit): nothing can be answered.
  if (!comm_.IsOpen()) {
    endAll(Ending::PortLost);
    flight_.clear();
    schedule();
    return;
  }
  // A reset's answer, if it comes at all, comes soon; later the reset ends.
  for (const auto& r : std::vector<RequestPtr>(flight_.items().begin(), flight_.items().end()))
    if (!r->rule().awaited && r->state == Request::State::Awaiting &&
        now >= r->lastSentMs + r->rule().firstWaitMs) {
      flight_.remove(r);
      end(r, Ending::Unanswered, nullptr);
    }
  std::exception_ptr failed;
  try {
    prune();
    releaseHeld();
  } catch (const ECommError&) {
    failed = std::current_exception();
  }
  Request* h = flight_.head();
  // A connection still being made holds the command; it is not overdue yet.
  if (h && comm_.IsOpen() && comm_.Connecting()) {
    h->deadlineMs = now + h->waitMs;
    h->startedMs = now;
  } else if (h) {
    if (!waitingShown_ && now >= h->startedMs + kWaitingShownMs) {
      waitingShown_ = true;
      if (port_.state == LinkState::Connected) setState(LinkState::Waiting);
    }
    if (now >= h->deadlineMs) {
      for (auto& r : flight_.items())
        if (r.get() == h) {
          const RequestPtr keep = r;
          try {
            overdue(keep);
          } catch (const ECommError&) {
            failed = std::current_exception();
          }
          break;
        }
    }
  }
  schedule();
  if (idle() && events.idle) events.idle();
  if (failed) std::rethrow_exception(failed);
}

bool Link::restarting() const {
  return restartingUntilMs_ >= 0 && loop_.nowMs() < restartingUntilMs_;
}

void Link::overdue(const RequestPtr& r) {
  const std::int64_t ranOut = r->waitMs;
  const WaitRule& rule = r->rule();
  if (r->isProbe()) {
    // Silence is an answer to a probe: nothing is wrong with the line.
    trace::debug(Area::Link, [&] {
      return "no answer to the probe " + r->text() + " within " + std::to_string(ranOut) + " ms";
    });
    closeAfter(r, loop_.nowMs() + r->probeQuietMs);
    waitingShown_ = false;
    if (port_.state == LinkState::Waiting) setState(LinkState::Connected);
    end(r, Ending::Unanswered, nullptr);
    return;
  }
  // Not heard while the camera starts up after a reset: no sign of a slow
  // or a dead camera, so no back-off and no give-up yet.
  const bool startingUp = restarting() && !r->isBlock();
  if (!startingUp) {
    ++r->overdue;
    if (r->overdue >= waitsFor(*r)) return giveUp(r);
    // The answer is late or lost: the camera may be slower than thought.
    if (rule.backsOff) waits_.backOff();
  }
  const std::int64_t now = loop_.nowMs();
  if (startingUp)
    r->waitMs = kFirstWaitMs;
  else if (rule.backsOff)
    r->waitMs = std::min<std::int64_t>(r->waitMs * 2, kMaxWaitMs);
  // Send the command again when that is harmless and nothing was sent after
  // it (a resend behind other commands would come back out of their order).
  const bool alone = flight_.alone(*r);
  const bool again = rule.resend && alone && !r->unrepeatable && comm_.IsOpen();
  r->deadlineMs = now + r->waitMs;
  trace::info(Area::Link, [&] {
    std::string t = "no answer to " + r->text() + " within " + std::to_string(ranOut) + " ms";
    if (startingUp) t += " (the camera may be restarting)";
    if (again)
      t += ": sent again, try " + std::to_string(r->sends + 1);
    else if (r->unrepeatable)
      t += ": not sent again (" + std::string(r->unrepeatable) + ")";
    else if (!rule.resend)
      t += ": not sent again (a " + std::string(rule.name) + ")";
    else if (!alone)
      t += ": not sent again (commands were sent after it)";
    else
      t += ": not sent again (the port is closed)";
    return t + "; waiting " + std::to_string(r->waitMs) + " ms more";
  });
  if (again)
    if (auto e = put(r)) std::rethrow_exception(e);
}

void Link::giveUp(const RequestPtr& r) {
  const std::size_t others = pending().size() - 1;
  trace::warning(Area::Link, [&] {
    return "gave up on " + r->text() + ": sent " +
           counted(static_cast<std::size_t>(r->sends), "time", "times") + ", no answer within " +
           std::to_string(r->waitMs) + " ms" +
           (others > 0 ? "; " + counted(others, "other command", "other commands") + " in flight end with it"
                       : "");
  });
  // What the adjuster is told is said from what the request was, before it
  // ends with everything else in flight.
  const Request asked = *r;
  const std::int64_t waited = r->waitMs;
  // The camera is silent: nothing in flight will be answered either.
  endAll(Ending::GivenUp);
  waitingShown_ = false;
  waits_.afterGiveUp();
  setState(LinkState::NoAnswer);
  if (events.gaveUp)
    events.gaveUp({asked, asked.sends, waited, heardSinceOpen_, cameraId ? cameraId() : 1, others});
}

}  // namespace z3u70
