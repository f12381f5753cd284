#pragma once
// An event loop driven by hand: tests and headless tools post work and
// advance a fake clock; nothing ever sleeps.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/event_loop.h"

namespace z3u70 {

class ManualEventLoop : public EventLoop {
 public:
  ManualEventLoop();
  ~ManualEventLoop() override;

  void post(std::function<void()> fn) override;
  std::unique_ptr<Timer> createTimer(int intervalMs, std::function<void()> onTick) override;
  std::int64_t nowMs() const override { return now_; }

  // Runs posted calls until none is left (calls posted meanwhile included).
  // Returns how many ran. Stops after `limit` calls so that a feedback loop
  // shows up as a failed test instead of a hang.
  int runPending(int limit = 1000000);
  // Moves the clock forward, firing every timer tick that falls due in
  // order, and running posted calls after each tick.
  void advance(std::int64_t ms);
  int activeTimers() const;
  // When the next enabled timer falls due; -1 when none runs.
  std::int64_t nextDueMs() const;

  // Receives exceptions that escape a posted call or a timer tick; without
  // one they propagate to the caller of runPending/advance.
  std::function<void(const std::exception&)> onUncaught;

 private:
  class ManualTimer;
  void runGuarded(const std::function<void()>& fn);
  std::deque<std::function<void()>> posted_;
  std::vector<ManualTimer*> timers_;
  std::int64_t now_ = 0;
  friend class ManualTimer;
};

// Runs a ManualEventLoop the way the real loop would run: posted work at
// once, then the clock forward from one timer to the next.
class ManualLoopRunner : public LoopRunner {
 public:
  explicit ManualLoopRunner(ManualEventLoop& loop) : loop_(loop) {}
  bool runUntil(const std::function<bool()>& done, int timeoutMs) override;

 private:
  ManualEventLoop& loop_;
};

}  // namespace z3u70
