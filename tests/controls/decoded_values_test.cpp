// Values the camera reports, written into controls while its answers are
// decoded (a position, a clamp by new limits, a text), start nothing that
// writes later, whoever's answer it is: the camera gets the adjuster's own
// writes and nothing more. Against the simulated camera on a paced line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "paced_camera.h"

namespace z3u70::testing {
namespace {

using Act = std::function<void(Paced&)>;

const Act nothing = [](Paced&) {};

// The writes among the commands the camera received from `from` on.
std::vector<Frame> writesSince(Paced& t, std::size_t from) {
  std::vector<Frame> writes;
  const auto& got = t.h.sim->received();
  for (std::size_t i = from; i < got.size(); ++i)
    if (got[i].p[0] == 0x21) writes.emplace_back(got[i].p.begin(), got[i].p.end());
  return writes;
}

// Lets the line run until the tool has settled; the timers seen running on
// the way (the function controls' and the defect cursor's).
std::vector<std::string> settleWatchingTimers(Paced& t) {
  std::vector<std::string> seen;
  auto look = [&] {
    auto running = t.h.w().functions.runningTimers();
    if (t.h.w().defect.cursorMovePending()) running.emplace_back("kizu_auto_timer");
    for (auto& name : running)
      if (std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
  };
  const std::int64_t end = t.h.loop.nowMs() + 120'000;
  t.h.run();
  look();
  while (!t.settled() && t.h.loop.nowMs() < end) {
    t.h.loop.advance(10);
    look();
  }
  EXPECT_TRUE(t.settled()) << t.h.w().pendingWork();
  return seen;
}

// The camera's own push switches changed its digital zoom to x10 and drove
// the zoom to the far end: the tool still shows digital zoom OFF, whose
// range ends at 145B.
void zoomedOnTheCamera(Paced& t) {
  t.h.cam().digitalZoom = 5;
  t.h.cam().zoom.moveTo(0x229B, t.h.loop.nowMs());
  t.h.loop.advance(5000);
}

TEST(DecodedValues, StartNoTimerAndSendNothingTheAdjusterDidNotSet) {
  struct Case {
    const char* what;
    Act camera;                 // the camera's state before the page is read
    Act prepare;                // what happened before (its frames are not counted)
    Act act;                    // the adjuster's action whose answers set the values
    std::vector<Frame> writes;  // what the adjuster's action itself writes
    Act check;                  // the decoded values are shown
  };
  const Case cases[] = {
      {"current-check: the zoom polls report a narrower focus range, which clamps the focus bar",
       nothing,
       [](Paced& t) {
         t["CurrentCheck"].userClick();
         ASSERT_TRUE(t.settle());
         // At the wide end the lens focuses over 0100..0B00.
         t["FocusStep"].userSetText("0900");
         ASSERT_TRUE(t.settle());
         ASSERT_EQ(t["FocusStepBar"].position(), 0x0900);
       },
       // To the optical tele end, where it focuses over 0145..0745: the
       // polls until the lens arrives bring the range in as it narrows.
       [](Paced& t) { t["ZoomStep"].userSetText("145B"); },
       {pl({0x21, 0x45, 0x00, 0x14, 0x5B})},
       [](Paced& t) {
         EXPECT_EQ(t["FocusStepBar"].min(), 0x0145);
         EXPECT_EQ(t["FocusStepBar"].max(), 0x0745);
         EXPECT_EQ(t["FocusStepBar"].position(), 0x0745);
         EXPECT_EQ(t["FocusStep"].text(), "0900");
         EXPECT_EQ(t.h.cam().focus.target, 0x0900);
         expectEnabled(t, kLensControls, true);
       }},
      {"a lens answer beyond the zoom range shown clamps the zoom bar",
       nothing,
       zoomedOnTheCamera,
       [](Paced& t) { t["GetZoomCurrent"].userClick(); },
       {},
       [](Paced& t) {
         EXPECT_EQ(t["ZoomStepBar"].position(), 0x145B);
         EXPECT_EQ(t["ZoomStep"].text(), "229B");
         EXPECT_EQ(t.h.cam().zoom.target, 0x229B);
       }},
      {"the same answer while a message box of the adjuster's waits",
       nothing,
       zoomedOnTheCamera,
       [](Paced& t) {
         t["GetZoomCurrent"].userClick();
         // The camera answers while the box about the alarm number is open.
         t.h.dialogs.whileShown = [&t] { t.h.loop.advance(1000); };
         t["AlarmNo"].userSetText("x7");
         t.h.dialogs.whileShown = nullptr;
         ASSERT_EQ(t.h.dialogs.errors.size(), 1u);
         t.h.dialogs.errors.clear();
       },
       {},
       [](Paced& t) { EXPECT_EQ(t["ZoomStepBar"].position(), 0x145B); }},
      {"Sync OFF: the range read reports a narrower range, which clamps the phase bar",
       [](Paced& t) {
         t.h.cam().syncState = 1;
         t.h.cam().phase = 0x0100;
       },
       [](Paced& t) {
         ASSERT_EQ(t["PhaseBar"].position(), 0x0100);
         t.h.cam().phaseMin = -0x0080;
         t.h.cam().phaseMax = 0x0080;
       },
       [](Paced& t) { t["Sync"].userSelect(0); },
       {pl({0x21, 0x1C, 0x00, 0x00})},
       [](Paced& t) {
         EXPECT_EQ(t["PhaseBar"].max(), 0x0080);
         EXPECT_EQ(t["PhaseBar"].position(), 0x0080);
         EXPECT_EQ(t.h.cam().phase, 0x0100);
       }},
      {"a page read of levels and a BLC area changed on the camera",
       [](Paced& t) { t.h.cam().blc = 1; },
       [](Paced& t) {
         t.h.cam().agc = 7;
         t.h.cam().hGain = 2;
         t.h.cam().blcSens = 6;
         t.h.cam().blcArea = {0xFF, 0x00, 0x00, 0x00, 0x00, 0x81};
       },
       [](Paced& t) { t["ReLoad"].userClick(); },
       {},
       [](Paced& t) {
         EXPECT_EQ(t["AGCBar"].position(), 7);
         EXPECT_EQ(t["HGainBar"].position(), 2);
         EXPECT_EQ(t["BLCSensBar"].position(), 6);
         EXPECT_TRUE(t["BLCCheck01"].checked());
         EXPECT_FALSE(t["BLCCheck09"].checked());
         EXPECT_TRUE(t["BLCCheck48"].checked());
       }},
      {"the chroma register read on the \"Debug\" page",
       [](Paced& t) { t.h.cam().dsp[0x2B] = 0x2010; },
       [](Paced& t) { t.openPage(tables::Debug); },
       [](Paced& t) { t["DspAdr"].userSelect(0x2B); },
       {},
       [](Paced& t) {
         EXPECT_EQ(t["CromaBY"].position(), 0x20);
         EXPECT_EQ(t["CromaRY"].position(), 0x10);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Paced t;
    c.camera(t);
    t["ReLoad"].userClick();
    ASSERT_TRUE(t.settle());
    c.prepare(t);
    ASSERT_TRUE(t.settle());
    const std::size_t from = t.h.sim->received().size();
    c.act(t);
    EXPECT_EQ(settleWatchingTimers(t), std::vector<std::string>{});
    EXPECT_EQ(writesSince(t, from), c.writes);
    c.check(t);
    const std::size_t settledAt = t.h.sim->received().size();
    t.h.loop.advance(2000);
    EXPECT_EQ(t.h.sim->received().size(), settledAt) << "nothing follows once settled";
    EXPECT_TRUE(t.h.dialogs.errors.empty());
  }
}

}  // namespace
}  // namespace z3u70::testing
