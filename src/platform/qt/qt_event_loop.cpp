/*
 * Implements the event loop interface on Qt's loop of the calling thread. Posted calls are queued
 * onto a private context object, timers wrap QTimer, and times come from one monotonic clock
 * shared process-wide. Posted calls and timer ticks both run through guarded, which sends
 * exceptions to one process-wide handler or prints them. QtLoopRunner turns the same loop until a
 * condition holds or a deadline passes.
 */
#include "platform/qt/qt_event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>

namespace z3u70 {

namespace {

std::function<void(const std::exception&)>& uncaughtHandler() {
  // A function-local static, so the handler exists before any loop object and one handler serves
  // all of them.
  static std::function<void(const std::exception&)> h;
  return h;
}

const QElapsedTimer& monotonic() {
  // The clock starts once, on first use; nowMs and nowUs both count from that moment.
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t;
}

class QtTimer : public Timer {
 public:
  QtTimer(int interval, std::function<void()> onTick) : onTick_(std::move(onTick)) {
    timer_.setInterval(interval);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto tick = onTick_;  // the handler may stop or destroy this timer
      QtEventLoop::guarded(tick);
    });
  }
  void setEnabled(bool on) override {
    // Enabling a running timer does not restart its interval.
    if (on && !timer_.isActive()) timer_.start();
    if (!on) timer_.stop();
  }
  bool enabled() const override { return timer_.isActive(); }
  void setInterval(int ms) override { timer_.setInterval(ms); }
  int interval() const override { return timer_.interval(); }

 private:
  QTimer timer_;
  std::function<void()> onTick_;
};

}  // namespace

QtEventLoop::QtEventLoop() {
  // Touching the clock here makes times count from the loop's construction rather than from the
  // first query.
  monotonic();
}

void QtEventLoop::post(std::function<void()> fn) {
  // Queued on context_, so fn runs on a later turn of the loop, even when it is posted from inside
  // a handler.
  QMetaObject::invokeMethod(
      &context_, [fn = std::move(fn)] { guarded(fn); }, Qt::QueuedConnection);
}

std::unique_ptr<Timer> QtEventLoop::createTimer(int intervalMs, std::function<void()> onTick) {
  return std::make_unique<QtTimer>(intervalMs, std::move(onTick));
}

std::int64_t QtEventLoop::nowMs() const {
  return monotonic().elapsed();
}

std::int64_t QtEventLoop::nowUs() const {
  return monotonic().nsecsElapsed() / 1000;
}

void QtEventLoop::setUncaughtHandler(std::function<void(const std::exception&)> handler) {
  uncaughtHandler() = std::move(handler);
}

void QtEventLoop::guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    if (uncaughtHandler())
      uncaughtHandler()(e);
    else
      std::fprintf(stderr, "%s\n", e.what());
  }
}

bool QtLoopRunner::runUntil(const std::function<bool()>& done, int timeoutMs) {
  // A condition that already holds returns at once, without building a deadline timer.
  if (done()) return true;
  bool expired = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
  deadline.start(timeoutMs);
  // Blocks until events come (serial arrivals, timers, posted calls); the
  // condition can only change through one of them.
  while (!done()) {
    // Checked after done, so a condition that turns true on the same turn as the deadline still
    // counts as success.
    if (expired) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace z3u70
