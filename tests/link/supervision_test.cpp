// Waiting for answers on the fake clock: an overdue answer has its command
// sent again if that is safe, the wait doubling each time; a command that
// moves or starts something is only waited for longer; after 1 s, 2 s and
// 4 s the adjuster is told which command got no answer and the link is
// freed. A lost port frees it too and comes back by itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/link_fixture.h"

namespace z3u70::testing {

namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void expectNoAnswerTo(const RecordingDialogs& d, const std::string& command) {
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_TRUE(has(d.messages[0].text, "did not answer " + command)) << d.messages[0].text;
  EXPECT_EQ(d.messages[0].caption, "Comm.ERR");
  EXPECT_EQ(d.messages[0].buttons, Buttons::Ok);
}

TEST(Supervision, AReadWhoseAnswerIsLostGoesAgainAfterOneSecondThenTwoThenIsGivenUp) {
  LinkHarness h;
  h.drain();
  h.link().send({0x21, 0x1A, 0x01, 0x05});
  const auto original = h.sent();
  ASSERT_EQ(original.size(), 1u);

  h.loop.advance(Link::kWaitingShownMs - 1);
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
  h.loop.advance(1);
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: waiting for the camera…");
  h.loop.advance(kResendMs - 301);
  EXPECT_TRUE(h.sent().empty());
  h.loop.advance(1);
  EXPECT_EQ(h.sent(), original) << "the whole frame, as first sent, after a second";
  h.loop.advance(2 * kResendMs - 1);
  EXPECT_TRUE(h.sent().empty());
  h.loop.advance(1);
  EXPECT_EQ(h.sent(), original) << "again two seconds later";
  EXPECT_TRUE(h.dialogs.messages.empty());

  h.loop.advance(4 * kResendMs);
  EXPECT_TRUE(h.sent().empty()) << "the third wait gives up instead of sending";
  expectNoAnswerTo(h.dialogs, "21 1A 01 05, sent 3 times");
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: no answer");
  EXPECT_TRUE(h.link().idle());
  EXPECT_TRUE(h.link().Trans_chk());
  EXPECT_EQ(h.endingsOf(Harness::payload(original[0])), std::vector<Ending>{Ending::GivenUp});

  h.loop.advance(100 * kResendMs);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_EQ(h.dialogs.messages.size(), 1u) << "reported once";

  // Once given up, the next command is given up sooner: 1 s and 2 s.
  h.link().send({0x31, 0x1A, 0x01});
  h.sent();
  h.loop.advance(3 * kResendMs);
  EXPECT_EQ(h.sent().size(), 1u) << "sent again once";
  EXPECT_EQ(h.link().state(), LinkState::NoAnswer);
  EXPECT_EQ(h.dialogs.messages.size(), 1u) << "the camera is still silent: the notice open says so";

  // The camera is back: its answers are taken. (A command like the one
  // just given up waits a moment: the late answer to that one would
  // otherwise pass for its own.)
  h.link().send({0x31, 0x1A, 0x01});
  h.loop.advance(Link::kMinWaitMs);
  ASSERT_EQ(h.sent().size(), 1u);
  h.decoded.clear();
  h.replyBody({0xA0, 0x1A, 0x01});
  EXPECT_EQ(h.decoded.size(), 1u);
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
}

TEST(Supervision, ACommandThatMovesStepsOrStartsSomethingIsNeverSentTwice) {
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
      {{0x21, 0x55, 0x00, 0x00}, true},                           // its stop
      {{0x21, 0x32, 0x02}, false},                                // a push-switch key
      {{0x21, 0x45, 0x00, 0x12, 0x34}, true},                     // zoom target
      {{0x21, 0x1B, 0x04}, false},                                // AWB start
      {{0x21, 0x45, 0x03}, false},                                // one-push AF
      {{0x21, 0x45, 0x04, 0x00}, false},                          // lens adjustment start
      {{0x21, 0x45, 0x04, 0x01}, true},                           // ... and its stop
      {{0x21, 0x20, 0x00}, false},                                // the preset's Enter
      {{0x21, 0x0C, 0x01, 0x51, 0x00, 0x12}, true},               // an EEPROM word
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.payload));
    LinkHarness h;
    h.drain();
    h.link().send(row.payload);
    const auto first = h.sent();
    h.loop.advance(kGiveUpMs - 1);
    const auto again = h.sent();
    if (row.resent) {
      EXPECT_EQ(again, std::vector<Frame>({first[0], first[0]}));
      EXPECT_TRUE(h.dialogs.messages.empty());
      continue;
    }
    EXPECT_TRUE(again.empty()) << "waited for, never sent again";
    EXPECT_TRUE(h.dialogs.messages.empty()) << "a camera that is only slow is waited for";
    h.loop.advance(1);
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    const std::string& text = h.dialogs.messages[0].text;
    EXPECT_TRUE(has(text, "may or may not have carried it out")) << text;
    proto::PayloadBytes p{};
    std::copy(row.payload.begin(), row.payload.end(), p.begin());
    EXPECT_TRUE(has(text, proto::unrepeatable(p))) << text;
    EXPECT_TRUE(h.link().Trans_chk());
  }
}

TEST(Supervision, TheWaitForTheLensAdjustmentIsLongAndNeverRepeated) {
  LinkHarness h;
  h.drain();
  h.link().send({0x21, 0x46});
  h.sent();
  h.loop.advance(Link::kAdjustWaitMs - 1);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_TRUE(h.dialogs.messages.empty()) << "a minute is the adjustment's own time";
  h.replyBody({0xA0, 0x46});
  EXPECT_TRUE(h.link().idle());

  h.link().send({0x21, 0x46});
  h.sent();
  h.loop.advance(Link::kAdjustWaitMs);
  EXPECT_TRUE(h.sent().empty()) << "asking again would start the adjustment anew";
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_TRUE(has(h.dialogs.messages[0].text, "the wait for the lens adjustment"));
}

TEST(Supervision, ASilentCameraDoesNotLeaveThePageDisabled) {
  LinkHarness h;
  h.answer(h.sent().at(0));
  h.sent();
  ASSERT_FALSE(h.pageUsable());

  h.loop.advance(kGiveUpMs);
  expectNoAnswerTo(h.dialogs, "31 60 01");
  EXPECT_FALSE(h.reader().reading());
  EXPECT_TRUE(h.pageUsable());
  EXPECT_EQ(h.cursor.nudges, 1) << "the read was ended as any other";
  EXPECT_TRUE(has(h["StatusBar1"].panelText(3), "\"Easy\" page read stopped at step 2"))
      << h["StatusBar1"].panelText(3);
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
  h.loop.advance(kResendMs);
  EXPECT_EQ(h.sent(), step0);
  h.answer(step0[0]);
  const auto step1 = h.sent();
  EXPECT_EQ(step1, frames({{0x31, 0x60, 0x01}}));
  h.answer(step1.at(0));
  h.drain();
  ASSERT_FALSE(h.reader().reading());
  EXPECT_TRUE(h.pageUsable());
  h.loop.advance(100 * kResendMs);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_TRUE(h.dialogs.messages.empty());
}

// A command sent again may get two answers: the first send's, late, and
// the second's. The first to come is taken; the other is its duplicate,
// known by the time it comes, whatever its bytes, and never passes for the
// next command's answer (which would leave every later answer one behind).
TEST(Supervision, TheSecondAnswerToACommandSentAgainIsItsDuplicateWhateverItsBytes) {
  using Bytes = std::vector<std::uint8_t>;
  const struct {
    const char* name;
    Bytes first, answer, next, duplicate;
  } rows[] = {
      {"a read step, the next step out",
       {0x31, 0x60, 0x00},
       {0xA0, 0x60, 0x00},
       {0x31, 0x60, 0x01},
       {0xA0, 0x60, 0x00}},
      {"an EEPROM word, the next word's read out",
       {0x31, 0x0C, 0x01, 0xF2},
       {0xA0, 0x0C, 0x01, 0xF2, 0x12, 0x34},
       {0x31, 0x0C, 0x01, 0xF3},
       {0xA0, 0x0C, 0x01, 0xF2, 0x12, 0x34}},
      {"an AF sample, whose every byte after the group is data: the next sample waits",
       {0x31, 0x39},
       {0xA0, 0x39, 0x01, 0x02, 0x03},
       {0x31, 0x39},
       {0xA0, 0x39, 0x04, 0x05, 0x06}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    LinkHarness h;
    h.drain();
    h.link().send(r.first);
    h.loop.advance(kResendMs);
    ASSERT_EQ(h.sent().size(), 2u) << "sent, then sent again";
    h.decoded.clear();
    h.replyBody(r.answer);
    h.link().send(r.next);
    auto out = h.sent();
    h.replyBody(r.duplicate);
    ASSERT_EQ(h.decoded.size(), 1u);
    EXPECT_EQ(
        Frame(h.decoded[0].answer.begin(), h.decoded[0].answer.begin() + static_cast<long>(r.answer.size())),
        r.answer);
    EXPECT_EQ(h.link().strays(), 0);
    // The next command went out at once, or once no second answer could
    // come any more (it would take the same answer), and takes its own.
    for (int ms = 0; out.empty() && ms < 2 * Link::kMaxWaitMs; ms += 10) {
      h.loop.advance(10);
      out = h.sent();
    }
    ASSERT_EQ(out.size(), 1u);
    Frame next = r.next;
    next.resize(kPayloadSize);
    EXPECT_EQ(Harness::payload(out[0]), next);
    h.answer(out[0]);
    EXPECT_EQ(h.decoded.size(), 2u);
    EXPECT_TRUE(h.link().idle());
  }
}

TEST(Supervision, AfterOneLostAnswerASamplingLoopIsBackAtLineSpeedOnceTheGuardHasPassed) {
  LinkHarness h;
  h.drain();
  h.link().send({0x31, 0x39});
  h.loop.advance(kResendMs);  // lost: sent again
  h.sent();
  h.replyBody({0xA0, 0x39, 0x01});
  // The next identical query waits until a duplicate could no longer come.
  h.link().send({0x31, 0x39});
  EXPECT_TRUE(h.sent().empty());
  std::vector<Frame> out;
  for (int ms = 0; out.empty() && ms < 2 * Link::kMaxWaitMs; ms += 10) {
    h.loop.advance(10);
    out = h.sent();
  }
  ASSERT_EQ(out.size(), 1u);
  // From here each query goes out the moment the answer before it came.
  const std::size_t before = h.decoded.size();
  for (int i = 0; i < 20; ++i) {
    h.replyBody({0xA0, 0x39, static_cast<std::uint8_t>(i)});
    h.link().send({0x31, 0x39});
    ASSERT_EQ(h.sent().size(), 1u) << "sample " << i;
  }
  EXPECT_EQ(h.decoded.size(), before + 20) << "every sample taken, none dropped as a duplicate";
}

TEST(Supervision, ACommandHeldBackForASecondAnswerGoesOutTheMomentThatAnswerCame) {
  LinkHarness h;
  h.drain();
  h.link().send({0x31, 0x39});
  h.loop.advance(kResendMs);  // sent again: two answers may come
  h.sent();
  h.replyBody({0xA0, 0x39, 0x01});
  h.link().send({0x31, 0x39});
  h.link().send({0x31, 0x1A, 0x01});  // behind it, in order
  EXPECT_TRUE(h.sent().empty());
  h.replyBody({0xA0, 0x39, 0x02});  // the second answer to the first
  EXPECT_EQ(h.sent(), frames({{0x31, 0x39}, {0x31, 0x1A, 0x01}})) << "nothing more can come for it";
  h.replyBody({0xA0, 0x39, 0x03});
  h.replyBody({0xA0, 0x1A, 0x01});
  EXPECT_TRUE(h.link().idle());
  EXPECT_EQ(h.link().strays(), 0);
}

TEST(Supervision, AnAnswerForALaterCommandEndsTheEarlierOnesAsLost) {
  LinkHarness h;
  h.drain();
  h.decoded.clear();
  h.link().send({0x31, 0x1A, 0x01});
  h.link().send({0x31, 0x1A, 0x02});
  h.link().send({0x31, 0x1A, 0x03});
  h.sent();
  h.replyBody({0xA0, 0x1A, 0x02});  // the first answer never came
  ASSERT_EQ(h.decoded.size(), 1u);
  EXPECT_EQ(h.decoded[0].command, pl({0x31, 0x1A, 0x02}));
  EXPECT_EQ(h.endingsOf(pl({0x31, 0x1A, 0x01})), std::vector<Ending>{Ending::Lost});
  h.replyBody({0xA0, 0x1A, 0x01});  // too late: fits nothing still awaited
  EXPECT_EQ(h.link().strays(), 1);
  h.replyBody({0xA0, 0x1A, 0x03});
  EXPECT_EQ(h.decoded.size(), 2u);
  EXPECT_TRUE(h.link().idle());
}

TEST(Supervision, ACameraThatAnswersInThreeSecondsIsSlowButNeverGivenUp) {
  LinkHarness h;
  h.drain();
  h.decoded.clear();
  for (std::uint8_t item = 1; item <= 6; ++item) {
    SCOPED_TRACE(item);
    h.link().send({0x31, 0x1A, item});
    h.loop.advance(3000);
    const auto out = h.sent();
    ASSERT_GE(out.size(), 1u);
    // The camera answers the first send three seconds after it, and every
    // send again three seconds after that send.
    h.replyBody({0xA0, 0x1A, item});
    for (std::size_t again = 1; again < out.size(); ++again) {
      h.loop.advance(1000);
      h.replyBody({0xA0, 0x1A, item});
    }
    h.loop.advance(2 * Link::kMaxWaitMs);
    EXPECT_TRUE(h.sent().empty());
  }
  EXPECT_TRUE(h.dialogs.messages.empty());
  EXPECT_EQ(h.decoded.size(), 6u) << "each answer taken once, for its own command";
  EXPECT_EQ(h.link().strays(), 0);
  EXPECT_GE(h.link().currentWaitMs(), 3000) << "the wait has learnt the camera's pace";
}

TEST(Supervision, AGiveUpDuringASequenceDropsTheQueuedPageChangesAndSaysSo) {
  LinkHarness h;
  h.switchTo(tables::Line);  // queued behind the start-up read
  h.switchTo(tables::Debug);
  h.sent();
  h.loop.advance(kGiveUpMs);
  EXPECT_EQ(h.sent(), frames({{0x31, 0x60, 0x00}, {0x31, 0x60, 0x00}}))
      << "the step sent again; a camera that does not answer is not asked for more pages";
  EXPECT_EQ(h.reader().queue().bOrder(), 0);
  ASSERT_EQ(h.dialogs.messages.size(), 1u) << "one box";
  EXPECT_TRUE(h.pageUsable());
}

TEST(Supervision, AnUnansweredBlockIsSentAgainWholeOnceAfterItsLongerWait) {
  LinkHarness h;
  h.drain();
  h.line.clearWrittenByA();
  h.link().SohCommand(h.w().shared.AdjustImage);
  const auto block = h.line.writtenByA();
  ASSERT_EQ(block.size(), kBlockFrameSize);

  h.line.clearWrittenByA();
  h.loop.advance(Link::kBlockWaitMs - 1);
  EXPECT_TRUE(h.line.writtenByA().empty()) << "the camera writes its EEPROM meanwhile";
  h.loop.advance(1);
  EXPECT_EQ(h.line.writtenByA(), block) << "the block, not the older command";
  const std::vector<std::size_t> stages = {2, 512, 512, 512, 512, 3};
  EXPECT_EQ(h.line.writeSizesByA(), stages);

  h.line.clearWrittenByA();
  h.loop.advance(Link::kBlockWaitMs);
  EXPECT_TRUE(h.line.writtenByA().empty());
  expectNoAnswerTo(h.dialogs, "the adjustment block");
  EXPECT_FALSE(h.link().blockInFlight());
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
    h.loop.advance(100 * kResendMs);
    EXPECT_TRUE(h.sent().empty());
    EXPECT_TRUE(h.dialogs.messages.empty());
  }
}

TEST(Supervision, NothingWaitsOnATimerWhenNothingIsAwaited) {
  LinkHarness h;
  h.drain();
  h.loop.advance(kGiveUpMs);  // what a duplicate might still need
  h.loop.advance(20);
  EXPECT_EQ(h.loop.activeTimers(), 0) << "an idle link wakes nobody";
}

TEST(Supervision, ACameraSwitchedOffAtStartUpIsReportedOnceAndNeverAsSilent) {
  LinkHarness h(false);
  h.line.setDsrSeenByA(false);
  h.w().FormCreate();
  h.settle();
  h.loop.advance(100 * kGiveUpMs);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "Camera Connection changed (DR OFF)");
  EXPECT_TRUE(h.line.writtenByA().empty());
}

// The command line's way: it does not wait for the port (the window does,
// see notices_test.cpp).
TEST(Supervision, APortThatCannotOpenSaysWhyAndNothingIsSentOrRetriedWhenNotWaitedFor) {
  LinkHarness h(false);
  h.line.setOpenRefused(true);
  h.w().waitForPort = false;
  h.w().FormCreate();
  h.settle();
  ASSERT_EQ(h.dialogs.errors.size(), 1u);
  EXPECT_EQ(h.dialogs.errors[0], "オープンエラー ErrorCode = " + std::to_string(EBUSY) +
                                     "\nin-memory line: Device or resource busy");
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: not open");
  h.loop.advance(100 * kGiveUpMs);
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
  ASSERT_EQ(h.reader().queue().bOrder(), 2);
  h.line.breakLink("device unplugged");
  h.settle();

  ASSERT_EQ(h.dialogs.messages.size(), 1u) << "one message, however many pages were waiting";
  const std::string& text = h.dialogs.messages[0].text;
  EXPECT_TRUE(has(text, "COM1 failed: device unplugged")) << text;
  EXPECT_TRUE(has(text, "page changes waiting for it were dropped")) << text;
  EXPECT_FALSE(h.w().Comm1.IsOpen());
  EXPECT_EQ(h.reader().queue().bOrder(), 0);
  EXPECT_FALSE(h.reader().reading());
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
  EXPECT_EQ(h.reader().page(), h["PageControl1"].activePage());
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

namespace z3u70::testing {

// A port that refuses a write on a timer's path (a command sent again, one
// held back going out at last) fails that request alone, as a refused send
// of the user's does: its owner hears the port failed, the port's words
// reach the exception display, and the link goes on.
TEST(Supervision, AWriteThePortRefusesOnATimersPathEndsItsRequestAndTheLinkGoesOn) {
  const struct {
    const char* what;
    std::function<void(LinkHarness&, OwnerRef)> send;
  } rows[] = {
      {"a read sent again after its wait",
       [](LinkHarness& h, OwnerRef owner) {
         h.link().send({0x31, 0x1A, 0x01}, owner);
         h.sent();
       }},
      {"a read held back behind a second answer that may still come",
       [](LinkHarness& h, OwnerRef owner) {
         // Sent again once, answered: its other answer may still come, so a
         // command like it waits.
         h.link().send({0x31, 0x1A, 0x01});
         h.loop.advance(kResendMs);
         h.replyBody({0xA0, 0x1A, 0x01});
         h.link().send({0x31, 0x1A, 0x01}, owner);
         h.sent();
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    LinkHarness h;
    h.drain();
    std::string caught;
    h.loop.onUncaught = [&caught](const std::exception& e) { caught = e.what(); };
    std::vector<Ending> endings;
    auto owner =
        makeOwner(OwnerKind::Run, "a run", [&endings](const RequestEnd& e) { endings.push_back(e.how); });
    row.send(h, owner);
    h.line.setWritesRefused(true);
    h.loop.advance(4 * kResendMs);
    EXPECT_EQ(endings, std::vector<Ending>{Ending::PortLost});
    EXPECT_EQ(owner->outstanding, 0);
    EXPECT_FALSE(caught.empty()) << "the port's own words are shown";
    EXPECT_TRUE(h.link().idle());
    h.line.setWritesRefused(false);
    h.sent();
    h.link().send({0x31, 0x60, 0x00});
    EXPECT_EQ(h.sent().size(), 1u) << "the next command goes out";
  }
}

}  // namespace z3u70::testing
