#pragma once
// The UI loop as the logic sees it: deferred calls and interval timers.
// Everything the logic does runs inside callbacks delivered by this loop, one
// at a time, so the logic needs no locks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace z3u70 {

// An interval timer in the style of the toolkit timers the tool was designed
// around: created stopped, ticks every interval while enabled, and enabling a
// timer that already runs does not restart its interval.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setEnabled(bool on) = 0;
  virtual bool enabled() const = 0;
  virtual void setInterval(int ms) = 0;
  virtual int interval() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Runs fn later on the loop, after the current callback has returned.
  virtual void post(std::function<void()> fn) = 0;
  virtual std::unique_ptr<Timer> createTimer(int intervalMs, std::function<void()> onTick) = 0;
  // Milliseconds on a monotonic clock (the fake clock in tests).
  virtual std::int64_t nowMs() const = 0;
  // The same clock in microseconds, where the platform has them.
  virtual std::int64_t nowUs() const { return nowMs() * 1000; }
};

// Drives the loop from outside every callback, for a front end that acts
// for a script and must wait for the outcome of each action.
class LoopRunner {
 public:
  virtual ~LoopRunner() = default;
  // Runs the loop until done() holds (checked after every event) or
  // timeoutMs pass on the loop's clock; returns done().
  virtual bool runUntil(const std::function<bool()>& done, int timeoutMs) = 0;
};

}  // namespace z3u70
