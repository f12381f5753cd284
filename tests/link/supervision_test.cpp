// Reply supervision on the fake clock: an overdue answer has its command
// sent again once, if that is safe; then the adjuster is told which command
// got no answer and the link is freed. A lost port frees it too and comes
// back by itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/link_fixture.h"
#include "link/resend_rules.h"

namespace z3u70::testing {

namespace {

constexpr int kOverdue = Link::kReplyTicks + 1;  // ticks until an answer counts as lost

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void expectNoAnswerTo(const RecordingDialogs& d, const std::string& command) {
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_TRUE(has(d.messages[0].text, "did not answer " + command)) << d.messages[0].text;
  EXPECT_FALSE(has(d.messages[0].text, "not connected"));
  EXPECT_EQ(d.messages[0].caption, "Comm.ERR");
  EXPECT_EQ(d.messages[0].buttons, Buttons::AbortRetryIgnore);
}

TEST(Supervision, ResendsALostAnswerOnceAfterAboutASecondThenSaysWhichCommandGotNone) {
  LinkHarness h;
  h.drain();
  h.link().send({0x21, 0x1A, 0x01, 0x05});
  const auto original = h.sent();
  ASSERT_EQ(original.size(), 1u);

  h.loop.advance((kOverdue - 1) * kTick);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: waiting for the camera…");
  h.loop.advance(kTick);
  EXPECT_LE(kOverdue * kTick, 1100) << "a lost answer is noticed within about a second";
  EXPECT_EQ(h.sent(), original) << "the whole frame, as first sent";
  EXPECT_TRUE(h.dialogs.messages.empty());

  h.loop.advance(kOverdue * kTick);
  EXPECT_TRUE(h.sent().empty()) << "the second expiry gives up instead of sending";
  expectNoAnswerTo(h.dialogs, "21 1A 01 05, sent twice");
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: no answer");
  EXPECT_EQ(h.link().ReplyTimeout, -1);
  EXPECT_TRUE(h.link().Trans_chk());

  h.loop.advance(1000 * kTick);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_EQ(h.dialogs.messages.size(), 1u) << "reported once";

  // The camera is back: its replies are still taken.
  int decoded = 0;
  h.link().hooks.pageDecoder = [&](int) { ++decoded; };
  h.replyBody({0xA0, 0x1A, 0x01});
  EXPECT_EQ(decoded, 1);
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
}

TEST(Supervision, ACommandThatMovesStepsOrTogglesIsNeverSentTwice) {
  const struct {
    std::vector<std::uint8_t> payload;
    bool resent;
  } rows[] = {
      {{0x21, 0x57, 0x02, 0x03, 0x00, 0x00, 0x02, 0x01}, false},  // mask 3 moved left
      {{0x21, 0x57, 0x00, 0x06, 0x00, 0x01, 0x01, 0x01}, false},  // mask 1 made taller
      {{0x21, 0x57, 0x00, 0x00, 0x01, 0x00, 0x00, 0x10}, true},   // mask 1 saved where it is
      {{0x31, 0x57, 0x00, 0x01}, true},                           // a mask read
      {{0x21, 0x3A, 0x31}, false},                                // next defect search result
      {{0x21, 0x3A, 0x02, 0x00, 0x01, 0x00}, true},               // cursor to an absolute position
      {{0x21, 0x55, 0x00, 0x01}, false},                          // zoom drive
      {{0x21, 0x32, 0x02}, false},                                // a push-switch key
      {{0x21, 0x45, 0x00, 0x12, 0x34}, true},                     // zoom target
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.payload));
    LinkHarness h;
    h.drain();
    for (std::size_t i = 0; i < row.payload.size(); ++i) h.link().setP(static_cast<int>(i), row.payload[i]);
    h.link().StxCommand(static_cast<int>(row.payload.size()));
    const auto first = h.sent();
    h.loop.advance(kOverdue * kTick);
    if (row.resent) {
      EXPECT_EQ(h.sent(), first);
      EXPECT_TRUE(h.dialogs.messages.empty());
      continue;
    }
    EXPECT_TRUE(h.sent().empty());
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    const std::string& text = h.dialogs.messages[0].text;
    EXPECT_TRUE(has(text, "may or may not have carried it out")) << text;
    EXPECT_TRUE(has(text, unrepeatable(h.link().P(0), h.link().P(1), h.link().P(2), h.link().P(3))));
    EXPECT_TRUE(h.link().Trans_chk());
  }
}

TEST(Supervision, TheWaitForTheLensAdjustmentIsLongAndNeverRepeated) {
  LinkHarness h;
  h.drain();
  h.link().send({0x21, 0x46});
  h.sent();
  h.loop.advance(Link::kAdjustWaitTicks * kTick);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_TRUE(h.dialogs.messages.empty()) << "a minute is the adjustment's own time";
  h.replyBody({0xA0, 0x46});
  EXPECT_EQ(h.link().ReplyTimeout, -1);

  h.link().send({0x21, 0x46});
  h.sent();
  h.loop.advance((Link::kAdjustWaitTicks + 1) * kTick);
  EXPECT_TRUE(h.sent().empty()) << "asking again would start the adjustment anew";
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_TRUE(has(h.dialogs.messages[0].text, "the wait for the lens adjustment"));
}

TEST(Supervision, ASilentCameraDoesNotLeaveThePageDisabled) {
  LinkHarness h;
  h.answer(h.sent().at(0));
  h.sent();
  ASSERT_FALSE(h.pageUsable());

  h.loop.advance(2 * kOverdue * kTick);
  expectNoAnswerTo(h.dialogs, "31 60 01");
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

TEST(Supervision, ALostAnswerInASequenceIsResentAndThePageCarriesOn) {
  LinkHarness h;
  const auto step0 = h.sent();
  h.loop.advance(kOverdue * kTick);
  EXPECT_EQ(h.sent(), step0);
  h.answer(step0[0]);
  const auto step1 = h.sent();
  EXPECT_EQ(step1, frames({{0x31, 0x60, 0x01}}));
  h.answer(step1.at(0));
  h.drain();
  ASSERT_EQ(h.link().SequenceStep, 0);
  EXPECT_TRUE(h.pageUsable());
  h.loop.advance(1000 * kTick);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_TRUE(h.dialogs.messages.empty());
}

// A command sent again may still get the answer to its first send, late:
// two answers come for it. The first is taken; the second, arriving once the
// next command is out, must not pass for that command's answer (which would
// leave every later answer one command behind).
TEST(Supervision, TheLateSecondAnswerToACommandSentAgainIsNotTakenForTheNextOne) {
  using Bytes = std::vector<std::uint8_t>;
  const struct {
    const char* name;
    bool resent;
    Bytes first, answer, next, incoming;
    bool taken;  // the incoming reply is decoded as the next command's
  } rows[] = {
      {"a read step's late answer",
       true,
       {0x31, 0x60, 0x00},
       {0xA0, 0x60, 0x00},
       {0x31, 0x60, 0x01},
       {0xA0, 0x60, 0x00},
       false},
      {"an EEPROM word's late answer, the next word's read out",
       true,
       {0x31, 0x0C, 0x01, 0xF2},
       {0xA0, 0x0C, 0x01, 0xF2, 0x12, 0x34},
       {0x31, 0x0C, 0x01, 0xF3},
       {0xA0, 0x0C, 0x01, 0xF2, 0x12, 0x34},
       false},
      {"the reset's late answer, the verify's first read out",
       true,
       {0xF1},
       {0xA0, 0x00, 0x00},
       {0x31, 0x0C, 0x00, 0x00},
       {0xA0, 0x00, 0x00},
       false},
      {"after a resend, the next command's own answer",
       true,
       {0x31, 0x60, 0x00},
       {0xA0, 0x60, 0x00},
       {0x31, 0x60, 0x01},
       {0xA0, 0x60, 0x01},
       true},
      {"without a resend, an answer like the one before",
       false,
       {0x31, 0x0C, 0x01, 0xF2},
       {0xA0, 0x0C, 0x01, 0xF2, 0x12, 0x34},
       {0x31, 0x0C, 0x01, 0xF2},
       {0xA0, 0x0C, 0x01, 0xF2, 0x12, 0x34},
       true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    LinkHarness h;
    h.drain();
    int decoded = 0;
    h.link().hooks.pageDecoder = [&](int) { ++decoded; };
    auto send = [&h](const Bytes& p) {
      for (std::size_t i = 0; i < p.size(); ++i) h.link().setP(static_cast<int>(i), p[i]);
      h.link().StxCommand(static_cast<int>(p.size()));
    };
    send(r.first);
    if (r.resent) h.loop.advance(kOverdue * kTick);
    h.replyBody(r.answer);
    send(r.next);
    h.sent();
    h.replyBody(r.incoming);
    EXPECT_EQ(decoded, r.taken ? 2 : 1);
    EXPECT_EQ(h.link().ReplyTimeout == -1, r.taken) << "the next command still awaits its answer";
    if (r.taken) continue;
    // Its own answer comes next and is taken; nothing was sent meanwhile.
    h.replyBody({0xA0, r.next[1], r.next.size() > 2 ? r.next[2] : std::uint8_t{0}});
    EXPECT_EQ(decoded, 2);
    EXPECT_TRUE(h.sent().empty());
    EXPECT_TRUE(h.dialogs.messages.empty());
  }
}

TEST(Supervision, AGiveUpDuringASequenceServesTheQueuedPageChanges) {
  LinkHarness h;
  h.switchTo(tables::Line);  // queued behind the start-up read
  h.loop.advance(kOverdue * kTick);
  h.sent();
  h.loop.advance(kOverdue * kTick);
  EXPECT_EQ(h.sent(), frames({{0x31, 0x0A, 0x01}}));
  EXPECT_EQ(h.link().queue().bOrder(), 0);
}

TEST(Supervision, AnUnansweredBlockIsSentAgainWholeOnceAfterItsLongerWait) {
  LinkHarness h;
  h.drain();
  h.line.clearWrittenByA();
  h.link().SohCommand();
  const auto block = h.line.writtenByA();
  ASSERT_EQ(block.size(), kBlockFrameSize);

  h.line.clearWrittenByA();
  h.loop.advance(Link::kBlockReplyTicks * kTick);
  EXPECT_TRUE(h.line.writtenByA().empty()) << "the camera writes its EEPROM meanwhile";
  h.loop.advance(kTick);
  EXPECT_EQ(h.line.writtenByA(), block) << "the block, not the older command in CommandFrame";
  const std::vector<std::size_t> stages = {2, 512, 512, 512, 512, 3};
  EXPECT_EQ(h.line.writeSizesByA(), stages);

  h.line.clearWrittenByA();
  h.loop.advance((Link::kBlockReplyTicks + 1) * kTick);
  EXPECT_TRUE(h.line.writtenByA().empty());
  expectNoAnswerTo(h.dialogs, "the adjustment block");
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
    h.loop.advance(1000 * kTick);
    EXPECT_TRUE(h.sent().empty());
    EXPECT_TRUE(h.dialogs.messages.empty());
  }
}

TEST(Supervision, ACameraSwitchedOffAtStartUpIsReportedOnceAndNeverAsSilent) {
  LinkHarness h(false);
  h.line.setDsrSeenByA(false);
  h.w().FormCreate();
  h.settle();
  h.loop.advance(10000 * kTick);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "Camera Connection changed (DR OFF)");
  EXPECT_TRUE(h.line.writtenByA().empty());
}

TEST(Supervision, APortThatCannotOpenSaysWhyAndNothingIsSentOrRetried) {
  LinkHarness h(false);
  h.line.setOpenRefused(true);
  h.w().FormCreate();
  h.settle();
  ASSERT_EQ(h.dialogs.errors.size(), 1u);
  EXPECT_EQ(h.dialogs.errors[0], "オープンエラー ErrorCode = " + std::to_string(EBUSY) +
                                     "\nin-memory line: Device or resource busy");
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: not open");
  h.loop.advance(1000 * kTick);
  EXPECT_TRUE(h.dialogs.messages.empty()) << "no port scan, no retry";
  EXPECT_EQ(h.ports.created, 1);

  // A command finds no port: said in the status bar, no hourglass, no box.
  h["Reset1"].click();
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: not open, nothing sent");
  h.loop.advance(10);
  EXPECT_EQ(h.cursor.shape, CursorShape::Normal);
  EXPECT_EQ(h.dialogs.errors.size(), 1u);
  EXPECT_TRUE(h.line.writtenByA().empty());
}

TEST(Supervision, ALostPortFreesTheLinkOnceAndComesBackToReadThePageAgain) {
  LinkHarness h;
  h.answer(h.sent().at(0));
  h.sent();
  h.switchTo(tables::Line);
  h.switchTo(tables::Easy2);
  ASSERT_EQ(h.link().queue().bOrder(), 2);
  h.line.breakLink("device unplugged");
  h.settle();

  ASSERT_EQ(h.dialogs.messages.size(), 1u) << "one message, however many pages were waiting";
  const std::string& text = h.dialogs.messages[0].text;
  EXPECT_TRUE(has(text, "COM1 failed: device unplugged")) << text;
  EXPECT_TRUE(has(text, "page changes waiting for it were dropped")) << text;
  EXPECT_FALSE(h.w().Comm1.IsOpen());
  EXPECT_EQ(h.link().queue().bOrder(), 0);
  EXPECT_EQ(h.link().SequenceStep, 0);
  EXPECT_TRUE(h.pageUsable());
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: port lost, reconnecting…");

  h.loop.advance(5 * Link::kReconnectMs);
  EXPECT_FALSE(h.w().Comm1.IsOpen()) << "still unplugged";
  h.line.mend();
  h.loop.advance(Link::kReconnectMs);
  ASSERT_TRUE(h.w().Comm1.IsOpen());
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
  // The page shown is read again from its first step; the command that was
  // in flight when the port went is not sent again.
  const auto again = h.sent();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(Harness::payload(again[0]), pl({0x31, 0x52, 0x00})) << "the first read of Easy2, the page shown";
  EXPECT_EQ(h.link().PageSequence, h["PageControl1"].activePage());
  EXPECT_EQ(h.dialogs.messages.size(), 1u);
}

TEST(Supervision, NoiseOnTheLineIsCountedAndNoticedOncePerEpisode) {
  LinkHarness h;
  h.drain();
  // 100 bursts of a frame whose 17th byte is not ETX (a wrong baud rate).
  Frame spoiled = Harness::replyFrame({0xA0, 0x60, 0x00});
  spoiled[16] = 0x55;
  for (int i = 0; i < 100; ++i) h.fromCamera(spoiled);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "sr_err1");
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected, 100 bad frames");
  EXPECT_EQ(h.link().framingErrors(), 100);

  // Bad CRCs are dropped without a box, as ever, but counted.
  Frame badCrc = Harness::replyFrame({0xA0, 0x60, 0x00});
  badCrc[18] ^= 0xFF;
  h.fromCamera(badCrc);
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected, 101 bad frames");
  EXPECT_EQ(h.dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace z3u70::testing
