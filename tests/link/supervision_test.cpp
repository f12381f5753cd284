// Reply supervision on the fake clock: an overdue reply has its frame sent
// again; when the sends are spent the adjuster is told and the link is freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/link_fixture.h"

namespace z3u70::testing {

namespace {

void expectNoCameraMessage(const RecordingDialogs& d) {
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].text, " Serial Port not connected ");
  EXPECT_EQ(d.messages[0].caption, "Comm.ERR");
  EXPECT_EQ(d.messages[0].buttons, Buttons::AbortRetryIgnore);
}

TEST(Supervision, ResendsAnUnansweredCommandAfter21TicksThenGivesUpAndFreesTheLink) {
  LinkHarness h;
  h.drain();
  h.link().send({0x21, 0x1A, 0x00, 0x05});
  const auto original = h.sent();
  ASSERT_EQ(original.size(), 1u);

  h.loop.advance(20 * kTick);
  EXPECT_TRUE(h.sent().empty());
  h.loop.advance(kTick);
  EXPECT_EQ(h.sent(), original) << "the whole frame, as first sent";
  EXPECT_TRUE(h.dialogs.messages.empty());

  h.loop.advance(20 * kTick);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_TRUE(h.dialogs.messages.empty());
  h.loop.advance(kTick);
  EXPECT_TRUE(h.sent().empty()) << "the second expiry gives up instead of sending";
  expectNoCameraMessage(h.dialogs);
  EXPECT_EQ(h.link().ReplyTimeout, -1);
  EXPECT_EQ(h.link().LinkPhase, 2);
  EXPECT_TRUE(h.link().Trans_chk());

  h.loop.advance(100 * kTick);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_EQ(h.dialogs.messages.size(), 1u) << "reported once";

  // The camera is back: its replies are still taken.
  int decoded = 0;
  h.link().hooks.pageDecoder = [&](int) { ++decoded; };
  h.replyBody({0xA0, 0x1A, 0x00});
  EXPECT_EQ(decoded, 1);
}

TEST(Supervision, AReplyInTimeEndsTheSupervisionAndAResentStepStillChains) {
  LinkHarness h;
  const auto step0 = h.sent();
  h.loop.advance(21 * kTick);
  EXPECT_EQ(h.sent(), step0);
  h.answer(step0[0]);
  const auto step1 = h.sent();
  EXPECT_EQ(step1, frames({{0x31, 0x60, 0x01}}));
  h.answer(step1.at(0));
  h.drain();
  ASSERT_EQ(h.link().SequenceStep, 0);
  h.loop.advance(200 * kTick);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(Supervision, NeverResendsOrGivesUpOnTheWaitForTheLensAdjustmentToEnd) {
  LinkHarness h;
  h.drain();
  h.link().send({0x31, 0x46, 0x01});
  h.sent();
  h.loop.advance(500 * kTick);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_TRUE(h.dialogs.messages.empty());
  h.replyBody({0xA0, 0x46, 0x01});
  EXPECT_EQ(h.link().ReplyTimeout, -1);
}

TEST(Supervision, ASilentCameraDoesNotLeaveThePageDisabled) {
  LinkHarness h;
  h.answer(h.sent().at(0));
  h.sent();
  ASSERT_FALSE(h.pageUsable());

  h.loop.advance(42 * kTick);
  expectNoCameraMessage(h.dialogs);
  EXPECT_EQ(h.link().SequenceStep, 0);
  EXPECT_TRUE(h.pageUsable());
  EXPECT_EQ(h.cursor.nudges, 1) << "the sequence was ended as any other";
  h.loop.advance(10);
  EXPECT_EQ(h.cursor.shape, CursorShape::Normal);

  // The adjuster picks another page once the camera answers again.
  h.sent();
  h["TabSheet4"].setTabVisible(true);
  h["PageControl1"].userSelectPage(tables::Line);
  EXPECT_EQ(h.sent(), frames({{0x31, 0x0A, 0x01}}));
}

TEST(Supervision, AGiveUpDuringASequenceServesTheQueuedPageChanges) {
  LinkHarness h;
  h.switchTo(tables::Line);  // queued behind the start-up read
  h.loop.advance(21 * kTick);
  h.sent();
  h.loop.advance(21 * kTick);
  EXPECT_EQ(h.sent(), frames({{0x31, 0x0A, 0x01}}));
  EXPECT_EQ(h.link().queue().bOrder(), 0);
}

TEST(Supervision, AnUnansweredBlockIsSentAgainWholeNotTheOlderCommand) {
  LinkHarness h;
  h.drain();
  h.line.clearWrittenByA();
  h.link().SohCommand();
  const auto block = h.line.writtenByA();
  ASSERT_EQ(block.size(), kBlockFrameSize);

  int blocks = 1;
  for (; blocks < 20 && h.dialogs.messages.empty(); ++blocks) {
    h.line.clearWrittenByA();
    h.loop.advance(101 * kTick);
    if (!h.dialogs.messages.empty()) break;
    ASSERT_EQ(h.line.writtenByA(), block) << "send " << blocks + 1;
    const std::vector<std::size_t> stages = {2, 512, 512, 512, 512, 3};
    EXPECT_EQ(h.line.writeSizesByA(), stages);
  }
  EXPECT_EQ(blocks, 10) << "ten sends in all";
  expectNoCameraMessage(h.dialogs);
  EXPECT_TRUE(h.line.writtenByA().empty());
  EXPECT_EQ(h.link().BusyFlag, 0);
  EXPECT_TRUE(h["PageControl1"].enabled());
  EXPECT_TRUE(h.link().Trans_chk());
}

TEST(Supervision, StopsForARequestTheAdjusterCancelledOrWhenThePortIsClosed) {
  struct Case {
    const char* what;
    std::function<void(LinkHarness&)> act;
  } cases[] = {
      {"Cancel", [](LinkHarness& h) { h["CancelPush"].click(); }},
      {"Exit", [](LinkHarness& h) { h["Exit"].click(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkHarness h;
    h.sent();
    c.act(h);
    h.loop.advance(100 * kTick);
    EXPECT_TRUE(h.sent().empty());
    EXPECT_TRUE(h.dialogs.messages.empty());
  }
}

TEST(Supervision, RunsOnlyOnceThePortHasOpened) {
  LinkHarness h(false);
  h.line.setOpenRefused(true);
  h.w().FormCreate();
  h.settle();
  EXPECT_EQ(h.dialogs.errors, std::vector<std::string>{"オープンエラー ErrorCode = -1"});
  h.loop.advance(1000 * kTick);
  EXPECT_TRUE(h.dialogs.messages.empty()) << "no port scan, no retry";
  EXPECT_EQ(h.ports.created, 1);
  EXPECT_TRUE(h.line.writtenByA().empty());
}

TEST(Supervision, APortThatFailsWhileOpenFreesTheLinkAndSaysSo) {
  LinkHarness h;
  h.answer(h.sent().at(0));
  h.sent();
  h.line.breakLink("device unplugged");
  h.settle();
  expectNoCameraMessage(h.dialogs);
  EXPECT_FALSE(h.w().Comm1.IsOpen());
  EXPECT_EQ(h.link().SequenceStep, 0);
  EXPECT_TRUE(h.pageUsable());
  h.loop.advance(100 * kTick);
  EXPECT_EQ(h.dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace z3u70::testing
