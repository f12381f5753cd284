/*
 * Runs the UI loop on a fake clock. Posted calls wait in a queue until runPending drains them.
 * Each timer registers itself with its loop, so advance can pick the earliest due timer, move the
 * clock to it, tick it and drain the queue again. ManualLoopRunner repeats advance from one due
 * time to the next until its condition holds or its time runs out. A timer leaves the loop's list
 * when destroyed, and a loop that dies first clears every timer's back pointer.
 */
#include "platform/manual_event_loop.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace z3u70 {

class ManualEventLoop::ManualTimer : public Timer {
 public:
  ManualTimer(ManualEventLoop* loop, int interval, std::function<void()> onTick)
      : loop_(loop), interval_(interval), onTick_(std::move(onTick)) {
    loop_->timers_.push_back(this);
  }
  ~ManualTimer() override {
    if (loop_) {
      auto& v = loop_->timers_;
      v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
  }
  void setEnabled(bool on) override {
    // Only a stopped timer gets a new due time, so re-enabling a running one keeps its interval.
    // An interval of 0 or less counts as 1 ms: at now 500 with interval 0, due becomes 501.
    if (on && !enabled_) due_ = loop_->now_ + std::max(interval_, 1);
    enabled_ = on;
  }
  bool enabled() const override { return enabled_; }
  void setInterval(int ms) override {
    interval_ = ms;
    // Changing the interval of a running timer restarts its count from now.
    if (enabled_) due_ = loop_->now_ + std::max(interval_, 1);
  }
  int interval() const override { return interval_; }

  ManualEventLoop* loop_;
  int interval_;
  std::function<void()> onTick_;
  bool enabled_ = false;
  std::int64_t due_ = 0;
};

ManualEventLoop::ManualEventLoop() = default;

ManualEventLoop::~ManualEventLoop() {
  // Callers own the timers and may keep them after the loop is gone; the cleared pointer makes
  // their destructors skip the list.
  for (auto* t : timers_) t->loop_ = nullptr;
}

void ManualEventLoop::post(std::function<void()> fn) {
  posted_.push_back(std::move(fn));
}

std::unique_ptr<Timer> ManualEventLoop::createTimer(int intervalMs, std::function<void()> onTick) {
  return std::make_unique<ManualTimer>(this, intervalMs, std::move(onTick));
}

void ManualEventLoop::runGuarded(const std::function<void()>& fn) {
  // Without onUncaught nothing is caught, so an exception leaves through runPending or advance.
  if (!onUncaught) {
    fn();
    return;
  }
  try {
    fn();
  } catch (const std::exception& e) {
    onUncaught(e);
  }
}

int ManualEventLoop::runPending(int limit) {
  int ran = 0;
  // Calls posted by a running call join the back of the queue and run in the same pass, up to
  // limit in all.
  while (!posted_.empty() && ran < limit) {
    auto fn = std::move(posted_.front());
    posted_.pop_front();
    runGuarded(fn);
    ++ran;
  }
  return ran;
}

void ManualEventLoop::advance(std::int64_t ms) {
  const std::int64_t end = now_ + ms;
  runPending();
  for (;;) {
    ManualTimer* next = nullptr;
    for (auto* t : timers_)
      if (t->enabled_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
    if (!next) break;
    now_ = std::max(now_, next->due_);
    // Rescheduled before the tick runs, so a handler that calls setInterval or setEnabled(false)
    // overrides this due time.
    next->due_ = now_ + std::max(next->interval_, 1);
    auto tick = next->onTick_;  // the handler may destroy or stop its timer
    runGuarded(tick);
    runPending();
  }
  // Ends exactly at the target, even when the last tick fell earlier.
  now_ = end;
}

int ManualEventLoop::activeTimers() const {
  return static_cast<int>(
      std::count_if(timers_.begin(), timers_.end(), [](const ManualTimer* t) { return t->enabled_; }));
}

std::int64_t ManualEventLoop::nextDueMs() const {
  std::int64_t next = -1;
  for (const auto* t : timers_)
    if (t->enabled_ && (next < 0 || t->due_ < next)) next = t->due_;
  return next;
}

bool ManualLoopRunner::runUntil(const std::function<bool()>& done, int timeoutMs) {
  const std::int64_t end = loop_.nowMs() + timeoutMs;
  loop_.runPending();
  while (!done()) {
    const std::int64_t next = loop_.nextDueMs();
    // No timer runs, or the next one falls after the deadline, so one advance to the deadline is
    // all that is left.
    if (next < 0 || next > end) {
      // Nothing can happen before the time is up.
      loop_.advance(end - loop_.nowMs());
      return done();
    }
    // Stepping to the next due time rather than the deadline lets done() be checked after each
    // tick. With ticks due at 100 and 200 and done after the first, it returns at 100.
    loop_.advance(std::max<std::int64_t>(next - loop_.nowMs(), 0));
  }
  return true;
}

}  // namespace z3u70
