// Finding the cameras on a line of several simulated cameras: which IDs the
// scan reports, what a silent ID costs the link (nothing), late answers,
// and cancelling.
#include "app/camera_scan.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/sim_harness.h"

namespace z3u70 {
namespace {

using testing::SimHarness;

struct Line {
  explicit Line(std::vector<std::uint8_t> ids) : h(options(std::move(ids)), false) {
    h.w().readOnOpen = false;
    h.w().FormCreate();
    h.run();
  }
  static sim::SimOptions options(std::vector<std::uint8_t> ids) {
    sim::SimOptions o;
    o.ids = std::move(ids);
    return o;
  }
  // Runs the scan to its end on the fake clock.
  void runToEnd(CameraScan& scan) {
    for (int ms = 0; scan.running() && ms < 120'000; ms += 5) h.loop.advance(5);
    ASSERT_FALSE(scan.running());
  }
  static std::vector<int> idsOf(const CameraScan& scan) {
    std::vector<int> out;
    for (const auto& c : scan.cameras()) out.push_back(c.id);
    return out;
  }
  SimHarness h;
};

TEST(CameraScan, ReportsTheIdsThatAnswerAndOnlyThose) {
  struct Case {
    std::vector<int> asked;
    std::vector<int> found;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 5, 9}},
      {{4, 5, 6}, {5}},
      {{9, 1}, {9, 1}},
      {{2, 3, 4}, {}},
  };
  for (const auto& c : cases) {
    Line line({1, 5, 9});
    line.h["IDUpDown"].setPosition(42);
    CameraScan scan(line.h.w(), c.asked);
    scan.start();
    line.runToEnd(scan);
    EXPECT_EQ(Line::idsOf(scan), c.found);
    EXPECT_TRUE(scan.stopped().empty());
    for (const auto& cam : scan.cameras()) {
      EXPECT_TRUE(cam.read);
      EXPECT_EQ(cam.title, "Z3U70 SIM " + std::to_string(cam.id));
      EXPECT_EQ(cam.tv, "NTSC");
      EXPECT_EQ(cam.resolution, "Hi");
      EXPECT_FALSE(cam.answersEveryId);
    }
    // Silent IDs are no failure of the line: no notice, no give-up, and the
    // Transmit Comm ID is back.
    EXPECT_TRUE(line.h.dialogs.notices.empty());
    EXPECT_TRUE(line.h.dialogs.messages.empty());
    EXPECT_NE(line.h.w().link.state(), LinkState::NoAnswer);
    EXPECT_EQ(line.h["IDUpDown"].position(), 42);
    // It only reads.
    for (const auto& r : line.h.sim->received()) EXPECT_EQ(r.p[0], proto::kRead);
  }
}

TEST(CameraScan, ALateAnswerIsNeverTakenForTheNextId) {
  // Camera 5's answer comes that late; 6, 7 and 8 hold no camera. The
  // simulated line answers in order, so a 700 ms late answer holds up
  // camera 9's past its wait too: then only what is found is checked.
  for (const int lateMs : {60, 150, 300, 700}) {
    SCOPED_TRACE(lateMs);
    Line line({5, 9});
    line.h.sim->once(sim::Fault::Late, sim::AnswerTo{{0x31, 0x5F, 0x00}}, 1, lateMs);
    CameraScan scan(line.h.w(), {4, 5, 6, 7, 8, 9});
    scan.start();
    line.runToEnd(scan);
    const auto found = Line::idsOf(scan);
    for (int silent : {4, 6, 7, 8}) EXPECT_EQ(std::count(found.begin(), found.end(), silent), 0) << silent;
    if (lateMs <= 300) EXPECT_EQ(std::count(found.begin(), found.end(), 9), 1);
    for (const auto& cam : scan.cameras()) EXPECT_EQ(cam.title, "Z3U70 SIM " + std::to_string(cam.id));
    EXPECT_TRUE(line.h.dialogs.notices.empty());
  }
}

TEST(CameraScan, ACameraInOneToOneModeIsReportedOnceAndEndsTheAsking) {
  Line line({});  // the one camera, answering every ID
  CameraScan scan(line.h.w(), {3, 4, 5, 6});
  scan.start();
  line.runToEnd(scan);
  ASSERT_EQ(scan.cameras().size(), 1u);
  EXPECT_EQ(scan.cameras()[0].id, 3);
  EXPECT_TRUE(scan.cameras()[0].answersEveryId);
  EXPECT_EQ(line.h.sim->count(proto::kRead, proto::group::Comm), 1);
}

TEST(CameraScan, CancelStopsAskingAndPutsTheIdBack) {
  Line line({1, 200});
  line.h["IDUpDown"].setPosition(7);
  CameraScan scan(line.h.w(), parseIdList("0-255"));
  bool done = false;
  scan.events.done = [&] { done = true; };
  scan.start();
  for (int ms = 0; ms < 1000; ms += 5) line.h.loop.advance(5);
  scan.cancel();
  EXPECT_TRUE(done);
  EXPECT_TRUE(scan.cancelled());
  EXPECT_FALSE(scan.running());
  EXPECT_EQ(Line::idsOf(scan), std::vector<int>{1});
  EXPECT_EQ(line.h["IDUpDown"].position(), 7);
  const int sent = line.h.sim->stats().commands;
  for (int ms = 0; ms < 3000; ms += 5) line.h.loop.advance(5);
  EXPECT_LE(line.h.sim->stats().commands, sent + 1);  // at most the probe that was on its way
  EXPECT_TRUE(line.h.w().link.gateOpen());
}

TEST(CameraScan, CancelOfTheLinkEndsTheScan) {
  Line line({1});
  CameraScan scan(line.h.w(), {0, 1, 2, 3});
  scan.start();
  line.h.loop.advance(20);
  line.h.w().CancelPushClick();
  EXPECT_FALSE(scan.running());
  EXPECT_TRUE(scan.cancelled());
}

TEST(CameraScan, IdListsAreReadStrictly) {
  struct Case {
    const char* text;
    std::vector<int> ids;  // empty: refused
  };
  const Case cases[] = {
      {"4-6", {4, 5, 6}},
      {"1,5,9", {1, 5, 9}},
      {"0-2,9", {0, 1, 2, 9}},
      {"255", {255}},
      {"", {}},
      {"256", {}},
      {"6-4", {}},
      {"1,,2", {}},
      {"1,1", {}},
      {"1-3,2", {}},
      {"x", {}},
      {"-1", {}},
      {"1-", {}},
      {"0x10", {}},
      {"1 ,2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.ids.empty())
      EXPECT_THROW(parseIdList(c.text), std::invalid_argument);
    else
      EXPECT_EQ(parseIdList(c.text), c.ids);
  }
}

}  // namespace
}  // namespace z3u70
