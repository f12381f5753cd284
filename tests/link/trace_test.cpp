// What the link leaves in the trace: each resend with the wait that ran out,
// the give-up, every answer it does not decode, bad frames and the port's
// loss and return, each at the moment it happened on the loop's clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/link_fixture.h"
#include "support/recording_trace.h"

namespace z3u70::testing {

namespace {

using trace::Area;
using trace::Level;

// The expected texts show the wait doubling after each try: the first resend falls 1000 ms after
// the send, the second 2000 ms after that, at 3 * kResendMs, and the give-up follows a further
// 4000 ms later, when the clock reaches sentAt + kGiveUpMs.
TEST(LinkTrace, ALostAnswerIsResentThenGivenUpEachAtItsTime) {
  LinkHarness h;
  h.drain();
  RecordingTrace t(h.loop, Level::Info);
  // Taken before the send, so every expected time is an offset from the moment the command first
  // went out.
  const std::int64_t sentAt = h.loop.nowMs();
  h.link().send({0x21, 0x1A, 0x01, 0x05});
  // Empties the harness's record of the first transmission, so the resends are checked only
  // through the trace.
  h.sent();
  h.loop.advance(kGiveUpMs);

  // The shared prefix selects both resend entries and leaves out the give-up, whose text starts
  // differently.
  const auto resends = t.with("no answer to 21 1A 01 05");
  ASSERT_EQ(resends.size(), 2u) << t.dump();
  EXPECT_EQ(resends[0].atMs, sentAt + kResendMs);
  EXPECT_EQ(resends[0].text,
            "no answer to 21 1A 01 05 within 1000 ms: sent again, try 2; waiting 2000 ms more");
  EXPECT_EQ(resends[1].atMs, sentAt + 3 * kResendMs);
  EXPECT_EQ(resends[1].text,
            "no answer to 21 1A 01 05 within 2000 ms: sent again, try 3; waiting 4000 ms more");
  for (const auto& e : resends) {
    EXPECT_EQ(e.area, Area::Link);
    EXPECT_EQ(e.level, Level::Info);
  }

  const auto gaveUp = t.with("gave up");
  ASSERT_EQ(gaveUp.size(), 1u) << t.dump();
  EXPECT_EQ(gaveUp[0].atMs, sentAt + kGiveUpMs);
  EXPECT_EQ(gaveUp[0].level, Level::Warning);
  EXPECT_EQ(gaveUp[0].text, "gave up on 21 1A 01 05: sent 3 times, no answer within 4000 ms");
}

// For this payload the link writes nothing once the first wait runs out. It traces why, and still
// doubles the wait it keeps.
TEST(LinkTrace, ACommandNeverSentTwiceIsOnlyWaitedForAndTheTraceSaysWhy) {
  LinkHarness h;
  h.drain();
  RecordingTrace t(h.loop, Level::Info);
  h.link().send({0x21, 0x55, 0x01, 0x01});  // a manual lens drive: it runs until its stop
  h.sent();
  h.loop.advance(kResendMs);
  EXPECT_TRUE(h.sent().empty());
  const auto waited = t.with(
      "no answer to 21 55 01 01 within 1000 ms: not sent again (a manual lens drive); waiting 2000 ms more");
  ASSERT_EQ(waited.size(), 1u) << t.dump();
  EXPECT_EQ(waited[0].atMs, h.loop.nowMs());
}

TEST(LinkTrace, AnswersTheLinkDoesNotDecodeAndBadFramesAreTraced) {
  Frame badCrc = Harness::replyFrame({0xA0, 0x60, 0x00});
  // The second row's message shows that flipping every bit of byte 18 breaks the CRC, and the
  // third's that overwriting byte 16 removes the ETX at the end of the 19-byte frame.
  badCrc[18] ^= 0xFF;
  Frame noEtx = Harness::replyFrame({0xA0, 0x60, 0x00});
  noEtx[16] = 0x55;
  const struct {
    const char* what;
    std::function<void(LinkHarness&)> happen;
    std::string says;
  } rows[] = {
      {"an answer nobody awaits",
       [](LinkHarness& h) {
         h.replyBody({0xA0, 0x1A, 0x01});
       },
       "stray answer A0 1A 01 00: no command awaits it; discarded (1 stray on this port)"},
      {"the second answer to a command sent again",
       [](LinkHarness& h) {
         // After one resend two copies are on the line, so two replies can come. The first reply
         // is taken as the answer, and the second, to the same command, is the duplicate this row
         // expects.
         h.link().send({0x31, 0x1A, 0x01});
         h.loop.advance(kResendMs);
         ASSERT_EQ(h.sent().size(), 2u);
         h.replyBody({0xA0, 0x1A, 0x01});
         h.replyBody({0xA0, 0x1A, 0x01});
       },
       "duplicate answer A0 1A 01 00 to 31 1A 01 (sent 2 times): taken for it, not decoded"},
      {"the answer to a cancelled command",
       [](LinkHarness& h) {
         // Cancel ends the command before its reply arrives, so the reply comes late.
         h.link().send({0x31, 0x1A, 0x01});
         h["CancelPush"].click();
         h.replyBody({0xA0, 0x1A, 0x01});
       },
       "late answer A0 1A 01 00 to 31 1A 01 (it had ended): taken for it, not decoded"},
      {"an answer to a later command",
       [](LinkHarness& h) {
         // The reply matches only the second of the two commands, so the trace reports the first
         // as having had no answer.
         h.link().send({0x31, 0x1A, 0x01});
         h.link().send({0x31, 0x1B, 0x01});
         h.replyBody({0xA0, 0x1B, 0x01});
       },
       "no answer to 31 1A 01: the camera answered 31 1B 01, sent after it"},
      {"a refusal",
       [](LinkHarness& h) {
         h.link().send({0x21, 0x1A, 0x01, 0x05});
         h.replyBody({0x80, 0x1A, 0x01, 0x05});
       },
       "21 1A 01 05 refused by the camera (status 80): 80 1A 01 05"},
      {"a frame with a wrong CRC", [badCrc](LinkHarness& h) { h.fromCamera(badCrc); },
       "bad frame, dropped (CRC does not match): 02 A0 60 00"},
      {"a frame without its ETX", [noEtx](LinkHarness& h) { h.fromCamera(noEtx); },
       "bad frame, dropped (no ETX at its end): 02 A0 60 00"},
  };
  // Each row gets a fresh harness and trace, so a count such as the stray total starts from what
  // this row does.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    LinkHarness h;
    h.drain();
    h.dialogs.messages.clear();
    RecordingTrace t(h.loop, Level::Info);
    row.happen(h);
    const auto said = t.with(row.says);
    ASSERT_EQ(said.size(), 1u) << t.dump();
    EXPECT_EQ(said[0].area, Area::Link);
    EXPECT_EQ(said[0].level, Level::Info);
    // Every row's entry is written by its last step, so its time equals the clock once the row has
    // run.
    EXPECT_EQ(said[0].atMs, h.loop.nowMs());
  }
}

// The same send and answer run at both thresholds. At Info they leave nothing, and at Debug they
// leave exactly these two entries.
TEST(LinkTrace, RoutineSendsAndAnswersAreTracedAtDebugOnly) {
  for (const Level least : {Level::Debug, Level::Info}) {
    SCOPED_TRACE(trace::levelName(least));
    LinkHarness h;
    h.drain();
    RecordingTrace t(h.loop, least);
    h.link().send({0x21, 0x1A, 0x01, 0x05});
    h.sent();
    // The 40 ms advanced here is the delay that the answer entry reports.
    h.loop.advance(40);
    h.replyBody({0xA0, 0x1A, 0x01, 0x05});
    if (least == Level::Info) {
      EXPECT_TRUE(t.entries.empty()) << t.dump();
      continue;
    }
    ASSERT_EQ(t.entries.size(), 2u) << t.dump();
    EXPECT_EQ(t.entries[0].text, "sent 21 1A 01 05");
    EXPECT_EQ(t.entries[1].text, "answer A0 1A 01 05 to 21 1A 01 05 after 40 ms");
    EXPECT_EQ(t.entries[1].level, Level::Debug);
  }
}

TEST(LinkTrace, ThePortLostAndBackAndEachPageReadAreTraced) {
  // Built without the start-up run, so the trace sees the port open and the first Easy page read
  // from their beginning.
  LinkHarness h(false);
  RecordingTrace t(h.loop, Level::Info);
  h.w().FormCreate();
  h.loop.runPending();
  h.drain();
  ASSERT_GE(t.entries.size(), 3u) << t.dump();
  EXPECT_EQ(t.entries[0].text, "COM1 open");
  EXPECT_EQ(t.entries[0].area, Area::Port);
  EXPECT_EQ(t.entries[1].text, "page read started: \"Easy\"");
  EXPECT_EQ(t.entries[1].area, Area::Ui);
  EXPECT_EQ(t.entries.back().text, "page read ended: \"Easy\"");

  t.entries.clear();
  h.switchTo(tables::Line);
  h.sent();
  h.line.breakLink("device unplugged");
  h.settle();
  const std::int64_t lostAt = h.loop.nowMs();
  // The port stays broken for three reconnect periods. Mending it before the fourth lets that
  // retry succeed 4 * kReconnectMs after the loss, which the text reports as 4000 ms.
  h.loop.advance(3 * Link::kReconnectMs);
  h.line.mend();
  h.loop.advance(Link::kReconnectMs);
  ASSERT_TRUE(h.w().Comm1.IsOpen());

  const auto lost = t.with("COM1 lost");
  ASSERT_EQ(lost.size(), 1u) << t.dump();
  EXPECT_EQ(lost[0].text,
            "COM1 lost: device unplugged; 1 command awaiting an answer end; trying again every 1000 ms");
  EXPECT_EQ(lost[0].level, Level::Warning);
  EXPECT_EQ(lost[0].atMs, lostAt);
  // The first step of the Line read was in flight when the port broke, so the read stops at step 1
  // and gives the loss as its reason.
  const auto stopped = t.with("page read of \"Line\" stopped at step 1 of");
  ASSERT_EQ(stopped.size(), 1u) << t.dump();
  EXPECT_NE(stopped[0].text.find("the port was lost"), std::string::npos) << stopped[0].text;
  const auto back = t.with("COM1 back after");
  ASSERT_EQ(back.size(), 1u) << t.dump();
  EXPECT_EQ(back[0].text, "COM1 back after 4000 ms");
  EXPECT_EQ(back[0].atMs, lostAt + 4 * Link::kReconnectMs);
}

}  // namespace

}  // namespace z3u70::testing
