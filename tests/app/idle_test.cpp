// An idle tool wakes nobody: once the window is made and its page read, and
// again once whatever a user started has ended, no timer runs and nothing
// goes to the camera, however long it is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/sim_harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

// Lets simulated time run from one timer to the next until none is left,
// for at most ten minutes of it; the timers still running then.
int timersLeftWhenLeftAlone(SimHarness& h) {
  const std::int64_t end = h.loop.nowMs() + 10 * 60 * 1000;
  while (h.loop.activeTimers() > 0 && h.loop.nowMs() < end)
    h.loop.advance(std::max<std::int64_t>(1, h.loop.nextDueMs() - h.loop.nowMs()));
  return h.loop.activeTimers();
}

TEST(Idle, NoTimerRunsOnceTheStartOrAUsersActionHasEnded) {
  SimHarness h({}, false);
  // As the window starts: the AF page as --af-page shows it, then the
  // window made and its page read.
  h.w().showHiddenPage(tables::Af);
  h.w().FormCreate();
  h.run();
  ASSERT_GT(h.sim->stats().commands, 0) << "the page was read";
  EXPECT_EQ(timersLeftWhenLeftAlone(h), 0) << "after the start";

  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      // A bar's move goes out after its debounce.
      {"a bar moved", [&] { h["AGCBar"].userSetPosition(h["AGCBar"].position() == 6 ? 5 : 6); }},
      {"another page shown", [&] { h["PageControl1"].userSelectPage(tables::Easy2); }},
      {"the page read again from the menu", [&] { h["ReLoad"].userClick(); }},
      {"the service code typed",
       [&] {
         h["Title"].userDblClick();
         h["pwl"].userSetText("qxtp");
       }},
      {"a service page shown", [&] { h["PageControl1"].userSelectPage(tables::Debug); }},
      // Sampling asks for one sample after another until it is stopped.
      {"AF sampling started and stopped",
       [&] {
         h["PageControl1"].userSelectPage(tables::Af);
         h.run();
         h["af_smp_start"].userClick();
         h.loop.runPending(50);  // a few samples, far from a full list
         h["af_smp_stop"].userClick();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    h.run();
    EXPECT_EQ(timersLeftWhenLeftAlone(h), 0);
    EXPECT_TRUE(h.w().settled()) << h.w().pendingWork();
    // Left alone for a long while, the camera hears nothing more.
    const int heard = h.sim->stats().commands;
    h.loop.advance(60 * 60 * 1000);
    EXPECT_EQ(h.sim->stats().commands, heard);
    EXPECT_EQ(h.loop.activeTimers(), 0);
  }
}

}  // namespace
}  // namespace z3u70::testing
