#pragma once
// The logic's event loop on Qt's: posted calls and QTimers on the thread
// that owns the QApplication (the UI thread).
#include <QObject>

#include "platform/event_loop.h"

namespace z3u70 {

class QtEventLoop : public EventLoop {
 public:
  QtEventLoop();
  void post(std::function<void()> fn) override;
  std::unique_ptr<Timer> createTimer(int intervalMs, std::function<void()> onTick) override;
  std::int64_t nowMs() const override;
  std::int64_t nowUs() const override;

  // Shows exceptions that escape a posted call or a timer tick (the
  // application's standard exception display). Unset, they are printed.
  static void setUncaughtHandler(std::function<void(const std::exception&)> handler);
  // Runs fn and routes an escaping exception to the uncaught handler.
  static void guarded(const std::function<void()>& fn);

 private:
  QObject context_;
};

// Runs Qt's event loop of this thread until a condition holds: the command
// line's way of waiting for the camera without a window.
class QtLoopRunner : public LoopRunner {
 public:
  bool runUntil(const std::function<bool()>& done, int timeoutMs) override;
};

}  // namespace z3u70
