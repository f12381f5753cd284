// Operations that the camera never lets finish: a lens that never arrives,
// an AWB run that never ends, a camera that stops answering, and the
// adjuster's Cancel. Each ends, gives back what its click locked, leaves the
// tool settled and sends nothing more.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "paced_camera.h"
#include "status/chains.h"

namespace z3u70::testing {
namespace {

using Act = std::function<void(Paced&)>;

const std::vector<const char*> kWhiteBalance = {"wb_select", "AWB", "AWBBar"};

void stallLens(Paced& t) {
  t.h.cam().lensStalled = true;
  t["CurrentCheck"].userClick();
}

int pollsOf(Paced& t, std::size_t from, std::uint8_t group) {
  int n = 0;
  const auto& got = t.h.sim->received();
  for (std::size_t i = from; i < got.size(); ++i)
    if (got[i].p[0] == 0x31 && got[i].p[1] == group) ++n;
  return n;
}

TEST(ChainBound, PollingThatNeverEndsStopsGivesTheControlsBackAndSaysWhat) {
  struct Case {
    const char* what;
    int baud;
    Act prepare, act;
    std::uint8_t pollGroup;
    std::vector<const char*> released;
    std::string message;
  };
  const Case cases[] = {
      {"a lens that never arrives, on the line: the time limit", 9600, stallLens,
       [](Paced& t) { t["ZoomStep"].userSetText("1400"); }, 0x45, kLensControls,
       "Lens move did not finish: polling stopped after 60 s"},
      {"an AWB run that never ends, on the line: the time limit", 9600,
       [](Paced& t) {
         t.h.cam().wbMode = 1;
         t.h.cam().awbRunPolls = INT_MAX;
         t["ReLoad"].userClick();
       },
       [](Paced& t) { t["AWB"].userClick(); }, 0x1B, kWhiteBalance,
       "AWB did not finish: polling stopped after 60 s"},
      {"a camera that answers in no time: the count", 0,
       [](Paced& t) {
         stallLens(t);
         t.h.cam().storedPositions[2] = {0x1400, 0x0900};
         t["PositionNo"].userSetText("03");
       },
       [](Paced& t) { t["PosLoad"].userClick(); }, 0x45, kLensControls,
       "Lens move did not finish: polling stopped after " + std::to_string(Chains::kMaxPolls) + " polls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Paced t(c.baud);
    c.prepare(t);
    ASSERT_TRUE(t.settle());
    const std::size_t from = t.h.sim->received().size();
    const std::int64_t start = t.h.loop.nowMs();
    c.act(t);
    EXPECT_TRUE(t.settle());
    EXPECT_LE(t.h.loop.nowMs() - start, Chains::kMaxPollMs + 1000);
    EXPECT_LE(pollsOf(t, from, c.pollGroup),
              Chains::kMaxPolls + 2);  // the first read and the last poll's answer
    expectEnabled(t, c.released, true);
    EXPECT_EQ(t["StatusBar1"].panelText(Chains::kMessagePanel), c.message);
    const std::size_t after = t.h.sim->received().size();
    t.h.loop.advance(5000);
    EXPECT_EQ(t.h.sim->received().size(), after) << "no poll after the limit";
  }
}

TEST(ChainBound, ASlowLensIsWaitedForAsLongAsItTakes) {
  // The whole range of digital zoom x10 at the slowest speed takes the lens
  // about 5 s: well over a hundred polls on the line.
  Paced t;
  t.h.cam().digitalZoom = 5;
  t["ReLoad"].userClick();
  ASSERT_TRUE(t.settle());
  t["CurrentCheck"].userClick();
  t["ZoomSpeedBar"].userSetPosition(0);
  ASSERT_TRUE(t.settle());
  const std::size_t from = t.h.sim->received().size();
  t["ZoomStep"].userSetText("229B");
  EXPECT_TRUE(t.settle());
  EXPECT_GT(pollsOf(t, from, 0x45), 100);
  EXPECT_EQ(t["CurrentZoom"].text(), "229B");
  EXPECT_EQ(t["StatusBar1"].panelText(Chains::kMessagePanel), "Zoom set to 229B") << "no stop message";
  expectEnabled(t, kLensControls, true);
}

TEST(ChainEnd, CancelOrASilentCameraGivesTheControlsBack) {
  struct Case {
    const char* what;
    Act prepare, act;
    std::int64_t waitMs;
    Act end;
    std::vector<const char*> released;
    std::vector<WireRun> sentAfterEnd;  // what the tool still sends, on the camera's late answers
  };
  const Case cases[] = {
      {"Cancel while a stalled lens is polled",
       stallLens,
       [](Paced& t) { t["ZoomStep"].userSetText("1400"); },
       1000,
       [](Paced& t) { t["CancelPush"].userClick(); },
       kLensControls,
       {}},  // the answer to the poll in flight asks for no more
      {"Cancel while the lens adjustment is waited for",
       [](Paced& t) { t.openLine(); },
       [](Paced& t) { t["AdjustGo"].userClick(); },
       1000,
       [](Paced& t) { t["CancelPush"].userClick(); },
       {"AdjustGo", "IRISAdjustSet"},
       // The camera answers the wait when it is done; the adjuster has given
       // up on it, so its answer is taken for it and carries nothing on.
       {}},
      {"a camera reset during AWB: the camera drops the run",
       [](Paced& t) {
         t.h.cam().wbMode = 1;
         t.h.cam().awbRunPolls = INT_MAX;
         t["ReLoad"].userClick();
       },
       [](Paced& t) { t["AWB"].userClick(); },
       1000,
       [](Paced& t) { t["ResetButton"].userClick(); },
       kWhiteBalance,
       {{pl({0xF1})}}},
      {"the camera stops answering during AWB: the link gives up",
       [](Paced& t) {
         t.h.cam().wbMode = 1;
         t["ReLoad"].userClick();
       },
       [](Paced& t) {
         t.h.sim->every(sim::Fault::Drop, 1);
         t["AWB"].userClick();
       },
       100,
       [](Paced& t) { t.h.loop.advance(kGiveUpMs); },
       kWhiteBalance,
       {}},  // a start of AWB is never sent twice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Paced t;
    c.prepare(t);
    ASSERT_TRUE(t.settle());
    c.act(t);
    t.h.loop.advance(c.waitMs);
    const std::size_t from = t.toolSent.size();
    c.end(t);
    expectEnabled(t, c.released, true);
    // Late answers still arrive: they send nothing the camera was not asked for.
    t.h.loop.advance(10'000);
    EXPECT_TRUE(t.settle());
    const auto got = t.sentSince(from);
    EXPECT_TRUE(matches(got, c.sentAfterEnd)) << "sent:\n"
                                              << show(got) << "expected:\n"
                                              << show(c.sentAfterEnd);
    expectEnabled(t, c.released, true);
  }
}

}  // namespace
}  // namespace z3u70::testing
