// The hand-driven loop every logic test runs on: its timers must behave as
// the toolkit timers the tool was written for, or timing tests lie.
#include "platform/manual_event_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace z3u70 {
namespace {

// Created timers are disabled, and the period counts from enabling, not from creation: enabled at
// 500, advancing to 850 gives ticks at 600, 700 and 800 only.
TEST(ManualEventLoop, TimersStartStoppedAndTickEveryIntervalWhileEnabled) {
  ManualEventLoop loop;
  std::vector<std::int64_t> ticks;
  auto t = loop.createTimer(100, [&] { ticks.push_back(loop.nowMs()); });
  loop.advance(500);
  EXPECT_TRUE(ticks.empty());
  t->setEnabled(true);
  loop.advance(350);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{600, 700, 800}));
  // Once disabled, no tick comes even across ten whole periods.
  t->setEnabled(false);
  loop.advance(1000);
  EXPECT_EQ(ticks.size(), 3u);
}

// The timer starts at 0 and is poked at 50, and the case then runs to 200. Enabling a timer that
// already runs changes nothing, so it ticks at 100 and 200. Disabling and enabling counts the
// period again from 50, and so does setting an interval, even the same 100: one tick at 150, with
// the next due at 250, past the end.
TEST(ManualEventLoop, EnablingARunningTimerKeepsItsPhaseAndChangingTheIntervalRestartsIt) {
  struct Case {
    const char* what;
    void (*poke)(Timer&);
    std::vector<std::int64_t> ticks;
  } cases[] = {
      {"enable again at 50", [](Timer& t) { t.setEnabled(true); }, {100, 200}},
      {"disable and enable at 50",
       [](Timer& t) {
         t.setEnabled(false);
         t.setEnabled(true);
       },
       {150}},
      {"new interval at 50", [](Timer& t) { t.setInterval(100); }, {150}},
  };
  // Each case builds its own loop, so its clock starts again at 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ManualEventLoop loop;
    std::vector<std::int64_t> ticks;
    auto t = loop.createTimer(100, [&] { ticks.push_back(loop.nowMs()); });
    t->setEnabled(true);
    loop.advance(50);
    c.poke(*t);
    loop.advance(150);
    EXPECT_EQ(ticks, c.ticks);
  }
}

// Work posted inside a tick runs before the next tick, even one due at the same moment. At 60 both
// timers are due, and the expected order puts slow before fast.
TEST(ManualEventLoop, FiresTicksOfSeveralTimersInTimeOrderAndRunsPostedWorkAfterEach) {
  ManualEventLoop loop;
  std::vector<std::string> log;
  auto slow = loop.createTimer(30, [&] { log.push_back("slow@" + std::to_string(loop.nowMs())); });
  auto fast = loop.createTimer(20, [&] {
    log.push_back("fast@" + std::to_string(loop.nowMs()));
    loop.post([&] { log.push_back("posted@" + std::to_string(loop.nowMs())); });
  });
  slow->setEnabled(true);
  fast->setEnabled(true);
  loop.advance(60);
  const std::vector<std::string> expected = {"fast@20",   "posted@20", "slow@30", "fast@40",
                                             "posted@40", "slow@60",   "fast@60", "posted@60"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(loop.nowMs(), 60);
}

// The tick resets the unique_ptr that owns its own timer. The loop must survive this, fire no
// second tick in the remaining 90 ms, and count no active timer afterwards.
TEST(ManualEventLoop, ATimerMayStopOrDestroyItselfInItsTick) {
  ManualEventLoop loop;
  int ticks = 0;
  std::unique_ptr<Timer> t;
  t = loop.createTimer(10, [&] {
    ++ticks;
    t.reset();
  });
  t->setEnabled(true);
  loop.advance(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(loop.activeTimers(), 0);
}

// Work posted while the queue runs goes to its back and still runs in the same runPending call,
// and the returned count of 3 includes it.
TEST(ManualEventLoop, PostedWorkRunsInOrderIncludingWorkPostedMeanwhile) {
  ManualEventLoop loop;
  std::vector<int> order;
  loop.post([&] {
    order.push_back(1);
    loop.post([&] { order.push_back(3); });
  });
  loop.post([&] { order.push_back(2); });
  EXPECT_EQ(loop.runPending(), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The call reposts itself each time, so the queue never empties; the limit of 50 makes runPending
// return after 50 calls.
TEST(ManualEventLoop, AFeedbackLoopStopsAtTheLimitInsteadOfHanging) {
  ManualEventLoop loop;
  std::function<void()> again = [&] { loop.post(again); };
  loop.post(again);
  EXPECT_EQ(loop.runPending(50), 50);
}

// With no onUncaught handler, the exception leaves runPending. With a handler, advance(25) runs
// the posted call first, then the ticks at 10 and 20, and each error goes to the handler while the
// loop carries on.
TEST(ManualEventLoop, EscapingErrorsGoToTheHandlerOrToTheCaller) {
  ManualEventLoop loop;
  loop.post([] { throw std::runtime_error("from a posted call"); });
  EXPECT_THROW(loop.runPending(), std::runtime_error);

  std::vector<std::string> shown;
  loop.onUncaught = [&](const std::exception& e) { shown.push_back(e.what()); };
  auto t = loop.createTimer(10, [] { throw std::runtime_error("from a tick"); });
  t->setEnabled(true);
  loop.post([] { throw std::runtime_error("from a posted call"); });
  loop.advance(25);
  EXPECT_EQ(shown, (std::vector<std::string>{"from a posted call", "from a tick", "from a tick"}));
}

}  // namespace
}  // namespace z3u70
