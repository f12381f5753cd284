// The request/reply discipline: page read sequences, chaining, Cancel, the
// two send operations and what each reply does to the window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/link_fixture.h"

namespace z3u70::testing {
namespace {

using tables::Page;

struct SequenceCase {
  const char* what;
  int page;
  std::vector<Frame> steps;
};

std::vector<SequenceCase> sequenceCases() {
  const auto twoWords = frames({{0x31, 0x0A, 0x01}, {0x31, 0x0A, 0x40}});
  return {
      {"CCD Defect", Page::CcdDefect, twoWords},
      {"Debug", Page::Debug, twoWords},
      {"Kizu", Page::Kizu, twoWords},
      {"Copy", Page::Copy, twoWords},
      {"Easy", Page::Easy,
       easyRead()},
      {"Line", Page::Line, frames({{0x31, 0x0A, 0x01}, {0x31, 0x0A, 0x40}, {0x31, 0x53}, {0x31, 0x5B}})},
      {"Easy2 (MASK_POS 64)", Page::Easy2,
       frames({{0x31, 0x52, 0x00},
               {0x31, 0x57, 0x00, 0x40},
               {0x31, 0x57, 0x01, 0x40},
               {0x31, 0x57, 0x02, 0x40},
               {0x31, 0x57, 0x03, 0x40},
               {0x31, 0x5C, 0x00, 0x00},
               {0x31, 0x5D, 0x00, 0x00},
               {0x31, 0x5F, 0x00}})},
      {"AF", Page::Af, twoWords},
  };
}

TEST(ReadSequence, EveryPageSendsItsStepsOneReplyAtATimeAndThenFreesThePage) {
  for (const auto& c : sequenceCases()) {
    SCOPED_TRACE(c.what);
    LinkHarness h;
    h.drain();  // the Easy page read at start-up
    ASSERT_TRUE(h.pageUsable());
    h["PageControl1"].setActivePage(c.page);
    h["ReLoad"].click();

    std::vector<Frame> got;
    for (int guard = 0; guard < 20 && h.link().SequenceStep != 0; ++guard) {
      const auto out = h.sent();
      ASSERT_EQ(out.size(), 1u) << "one command per reply, at step " << got.size();
      EXPECT_FALSE(h["PageControl1"].enabled());
      EXPECT_FALSE(h["Panel4"].enabled());
      EXPECT_FALSE(h.link().Trans_chk());
      got.push_back(out[0]);
      h.answer(out[0]);
    }
    EXPECT_EQ(got, c.steps);
    EXPECT_TRUE(h.sent().empty());
    EXPECT_EQ(h.link().SequenceStep, 0);
    EXPECT_TRUE(h.pageUsable());
    EXPECT_TRUE(h.link().Trans_chk());
    EXPECT_EQ(h.cursor.nudges, 2) << "the pointer is nudged when each of the two sequences ends";
  }
}

TEST(ReadSequence, TheEasyPageEnablesItsWhiteBalanceControlsBeforeReading) {
  LinkHarness h;
  h.drain();
  for (const char* n : {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"}) h[n].setEnabled(false);
  h["ReLoad"].click();
  for (const char* n : {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"}) EXPECT_TRUE(h[n].enabled()) << n;
}

TEST(ReadSequence, ADecoderThatMovesSequenceStepDecidesWhatComesNext) {
  struct Case {
    const char* what;
    std::function<void(Link&)> decoder;  // runs for the reply to Easy step 2
    std::vector<Frame> next;             // frames sent on that reply
    int stepAfter;
  } cases[] = {
      {"decoder leaves it: the chain goes on", [](Link&) {}, frames({{0x31, 0x60, 0x03}}), 4},
      {"decoder stops the sequence", [](Link& l) { l.SequenceStep = 0; }, {}, 0},
      {"decoder runs a step of its own",
       [](Link& l) {
         l.SequenceStep = 11;
         l.send({0x31, 0x0C, 0x01, 0x51});
       },
       frames({{0x31, 0x0C, 0x01, 0x51}}), 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkHarness h;
    for (int step = 0; step < 2; ++step) h.answer(h.sent().at(0));
    const auto step2 = h.sent();
    ASSERT_EQ(step2, frames({{0x31, 0x60, 0x02}}));
    h.link().hooks.pageDecoder = [&](int) { c.decoder(h.link()); };
    h.answer(step2[0]);
    EXPECT_EQ(h.sent(), c.next);
    EXPECT_EQ(h.link().SequenceStep, c.stepAfter);
  }
}

TEST(ReadSequence, RepliesAreDecodedInOrderAndByThePageShownNotThePageBeingRead) {
  LinkHarness h;
  h.drain();
  std::vector<std::string> calls;
  auto& hooks = h.link().hooks;
  hooks.Trans_end_common = [&] { calls.push_back("common"); };
  hooks.pageDecoder = [&](int page) { calls.push_back("page " + std::to_string(page)); };
  hooks.Trans_cstm_hidden = [&] { calls.push_back("hidden"); };
  hooks.placeMarker = [&] { calls.push_back("marker"); };

  h["PageControl1"].setActivePage(Page::Line);
  h["ReLoad"].click();
  h.answer(h.sent().at(0));
  h["PageControl1"].setActivePage(Page::Easy2);  // shown now, while Line is read
  h.answer(h.sent().at(0));

  const std::vector<std::string> expected = {"common", "page 5", "hidden", "marker",
                                             "common", "page 6", "hidden", "marker"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(h.sent(), frames({{0x31, 0x53}})) << "the sequence of the page being read goes on";
}

TEST(ReadSequence, AReplyNobodyAwaitsIsStillDecodedButChainsNothing) {
  LinkHarness h;
  h.drain();
  int decoded = 0;
  h.link().hooks.pageDecoder = [&](int) { ++decoded; };
  h.replyBody({0xA0, 0x5C, 0x00});
  EXPECT_EQ(decoded, 1);
  EXPECT_TRUE(h.sent().empty());
}

TEST(ReadSequence, RepliesAreIgnoredWhileTheLinkIsNotSetUp) {
  LinkHarness h;
  h.link().LinkPhase = 1;
  int decoded = 0;
  h.link().hooks.pageDecoder = [&](int) { ++decoded; };
  h.answer(h.sent().at(0));
  EXPECT_EQ(decoded, 0);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_EQ(h["StatusBar1"].panelText(2), "");
}

TEST(ReadSequence, AnUnreadableMaskPositionEndsTheEasy2ReadAndReportsTheConversionError) {
  for (const std::string text : {"ab", "", "6 4", "-"}) {
    SCOPED_TRACE(text);
    LinkHarness h;
    h.drain();
    std::vector<std::string> errors;
    h.loop.onUncaught = [&](const std::exception& e) { errors.push_back(e.what()); };
    h["MASK_POS"].setText(text);
    h["PageControl1"].setActivePage(Page::Easy2);
    h["ReLoad"].click();
    h.answer(h.sent().at(0));  // the position-number step; the masks need MASK_POS
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'" + text + "'"), std::string::npos) << errors[0];
    EXPECT_TRUE(h.sent().empty());
    EXPECT_EQ(h.link().SequenceStep, 0);
    EXPECT_TRUE(h.pageUsable()) << "the link is freed before the error is shown";
  }
}

// --- receiving ----------------------------------------------------------------

TEST(Receiving, AssemblesRepliesWhateverWayTheyArriveAndDropsBrokenOnes) {
  const Frame good = Harness::replyFrame({0xA0, 0x60, 0x00});
  Frame badCrc = good;
  badCrc[17] ^= 0x40;
  Frame noEtx = good;
  noEtx[16] = 0x00;
  auto join = [](std::initializer_list<Frame> parts) {
    Frame out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  struct Case {
    const char* what;
    std::vector<Frame> notifications;  // one write from the camera each
    std::vector<Frame> next;           // what the Easy sequence sends after them
    int etxMessages;
  } cases[] = {
      {"whole reply", {good}, frames({{0x31, 0x60, 0x01}}), 0},
      {"7 bytes, then 12",
       {Frame(good.begin(), good.begin() + 7), Frame(good.begin() + 7, good.end())},
       frames({{0x31, 0x60, 0x01}}),
       0},
      {"two replies in one notification",
       {join({good, good})},
       frames({{0x31, 0x60, 0x01}, {0x31, 0x60, 0x02}}),
       0},
      {"ACK, NAK and noise around a reply",
       {join({{0x06, 0x15, 0x00}, good, {0x06}})},
       frames({{0x31, 0x60, 0x01}}),
       0},
      {"lone ACK", {{0x06}}, {}, 0},
      {"bad CRC: silent", {badCrc}, {}, 0},
      {"missing ETX: reported, not decoded", {noEtx}, {}, 1},
      {"missing ETX, then a good reply", {join({noEtx, good})}, frames({{0x31, 0x60, 0x01}}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkHarness h;
    ASSERT_EQ(h.sent(), frames({{0x31, 0x60, 0x00}}));
    for (std::size_t i = 0; i < c.notifications.size(); ++i) {
      h.fromCamera(c.notifications[i]);
      if (i + 1 < c.notifications.size())
        EXPECT_TRUE(h.sent().empty()) << "nothing before the frame is whole";
    }
    EXPECT_EQ(h.sent(), c.next);
    ASSERT_EQ(static_cast<int>(h.dialogs.messages.size()), c.etxMessages);
    for (const auto& m : h.dialogs.messages) {
      EXPECT_EQ(m.text, "sr_err1");
      EXPECT_EQ(m.caption, "recv_chr");
      EXPECT_EQ(m.buttons, Buttons::OkCancel);
    }
  }
}

TEST(Receiving, StatusBarShowsTheLastPayloadSentAndTheLastReplyReceived) {
  LinkHarness h;
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
  EXPECT_EQ(h["StatusBar1"].panelText(1), "3160" + std::string(24, '0'));
  h.replyBody({0xA0, 0x60, 0x00, 0x12, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE});
  EXPECT_EQ(h["StatusBar1"].panelText(2), "A0600012AB" + std::string(18, '0') + "FE");
  EXPECT_EQ(h["StatusBar1"].panelText(1), "316001" + std::string(22, '0'));
  EXPECT_EQ(h["StatusBar1"].panelText(3), "");
}

// --- the cursor -----------------------------------------------------------------

TEST(Cursor, TheHourglassShowsWhileACommandIsAwaitedAndGoesTenMillisecondsAfterItsReply) {
  struct Case {
    const char* what;
    std::initializer_list<std::uint8_t> payload;
    CursorShape atOnce, after10ms;
  } cases[] = {
      {"a read", {0x31, 0x60, 0x00}, CursorShape::Hourglass, CursorShape::Hourglass},
      {"camera reset (P0 F1): normal cursor, 10 ms late",
       {0xF1},
       CursorShape::Hourglass,
       CursorShape::Normal},
      {"preset item 0", {0x21, 0x20, 0x00}, CursorShape::Hourglass, CursorShape::Normal},
      {"preset item 1", {0x21, 0x20, 0x01}, CursorShape::Hourglass, CursorShape::Hourglass},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkHarness h;
    h.drain();
    h.loop.advance(10);
    h.cursor.shape = CursorShape::Hourglass;  // as an earlier command left it
    h.link().send(c.payload);
    EXPECT_EQ(h.cursor.shape, c.atOnce);
    h.loop.advance(10);
    EXPECT_EQ(h.cursor.shape, c.after10ms);
  }

  LinkHarness h;
  h.drain();
  h.link().send({0x31, 0x60, 0x00});
  h.replyBody({0xA0, 0x60, 0x00});
  EXPECT_EQ(h.cursor.shape, CursorShape::Hourglass);
  h.loop.advance(9);
  EXPECT_EQ(h.cursor.shape, CursorShape::Hourglass);
  h.loop.advance(1);
  EXPECT_EQ(h.cursor.shape, CursorShape::Normal);
}

TEST(Cursor, StaysAnHourglassBetweenTheStepsOfASequence) {
  LinkHarness h;
  h.answer(h.sent().at(0));
  h.loop.advance(50);
  EXPECT_EQ(h.cursor.shape, CursorShape::Hourglass) << "step 1 is in flight";
  h.drain();
  h.loop.advance(10);
  EXPECT_EQ(h.cursor.shape, CursorShape::Normal);
}

// --- Cancel ---------------------------------------------------------------------

TEST(Cancel, StopsTheEasyReadAfterTheStepInFlightWhoseLateReplyIsStillDecoded) {
  LinkHarness h;
  h.answer(h.sent().at(0));
  const auto inFlight = h.sent();
  ASSERT_EQ(inFlight, frames({{0x31, 0x60, 0x01}}));
  h["CancelPush"].click();
  EXPECT_TRUE(h.pageUsable());
  EXPECT_TRUE(h.link().Trans_chk());
  EXPECT_EQ(h.cursor.nudges, 1);
  h.loop.advance(10);
  EXPECT_EQ(h.cursor.shape, CursorShape::Normal);

  int decoded = 0;
  h.link().hooks.pageDecoder = [&](int) { ++decoded; };
  h.answer(inFlight[0]);
  EXPECT_EQ(decoded, 1);
  EXPECT_EQ(h["StatusBar1"].panelText(2).substr(0, 6), "A06001");
  EXPECT_TRUE(h.sent().empty()) << "no further step";
}

TEST(Cancel, FreesTheLinkFromABlockTransfer) {
  LinkHarness h;
  h.drain();
  h.link().SohCommand();
  ASSERT_EQ(h.link().BusyFlag, 1);
  h["CancelPush"].click();
  EXPECT_EQ(h.link().BusyFlag, 0);
  EXPECT_TRUE(h.pageUsable());
  EXPECT_TRUE(h.link().Trans_chk());
}

// --- the two send operations ------------------------------------------------------

TEST(StxCommand, ClearsWhatALongerCommandLeftAndCarriesTheCameraId) {
  LinkHarness h;
  h.drain();
  h.link().send({0x21, 0x57, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  h["IDUpDown"].setPosition(0x7F);
  h.link().send({0x31, 0x0A, 0x01});
  const auto out = h.sent();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], commandFrame({0x31, 0x0A, 0x01}, 0x7F));
  EXPECT_EQ(h.link().ReplyTimeout, 20);
  EXPECT_EQ(h.link().RetryBudget, 2);
}

TEST(StxCommand, SendsNothingAndShowsNothingWhileABlockAwaitsItsReply) {
  LinkHarness h;
  h.drain();
  h.link().SohCommand();
  h.sent();
  h.line.clearWrittenByA();
  const std::string panel1 = h["StatusBar1"].panelText(1);
  const int timeout = h.link().ReplyTimeout;

  const CommandBytes frameBefore = h.link().CommandFrame;
  EXPECT_EQ(h.link().send({0x21, 0x0A, 0x01}), 0);
  EXPECT_TRUE(h.line.writtenByA().empty());
  EXPECT_EQ(h["StatusBar1"].panelText(1), panel1);
  EXPECT_EQ(h.link().ReplyTimeout, timeout);
  EXPECT_EQ(h.link().CommandFrame, frameBefore) << "what the awaited reply answers stays readable";

  // Load now disables the page, and nothing is sent until Cancel frees it.
  h["ReLoad"].click();
  EXPECT_TRUE(h.line.writtenByA().empty());
  EXPECT_EQ(h.link().CommandFrame, frameBefore);
  EXPECT_FALSE(h["PageControl1"].enabled());
  h["CancelPush"].click();
  EXPECT_TRUE(h.pageUsable());
}

TEST(SohCommand, SendsTheImageInThreeStagesAndHoldsTheLinkUntilTheReply) {
  LinkHarness h;
  h.drain();
  auto& image = h.w().shared.AdjustImage;
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::int32_t>(i * 3 + 0x700);
  h.line.clearWrittenByA();
  const std::string panel1 = h["StatusBar1"].panelText(1);

  h.link().SohCommand();
  const std::vector<std::size_t> stages = {2, 512, 512, 512, 512, 3};
  EXPECT_EQ(h.line.writeSizesByA(), stages);
  EXPECT_EQ(h.line.writtenByA(), makeBlockFrame(image.data()));
  EXPECT_EQ(h.link().BusyFlag, 1);
  EXPECT_FALSE(h["PageControl1"].enabled());
  EXPECT_FALSE(h.link().Trans_chk());
  EXPECT_EQ(h.cursor.shape, CursorShape::Hourglass);
  EXPECT_EQ(h.link().ReplyTimeout, Link::kBlockReplyTicks);
  EXPECT_EQ(h.link().RetryBudget, 2);
  EXPECT_EQ(h["StatusBar1"].panelText(1), panel1);
  if (auto* bar = h.w().controls.find("ProgressBar3")) EXPECT_EQ(bar->position(), bar->max());

  h.line.clearWrittenByA();
  h.link().SohCommand();
  EXPECT_TRUE(h.line.writtenByA().empty());
  EXPECT_EQ(h["StatusBar1"].panelText(1), "Busy");

  h.replyBody({0xA0, 0x0C});
  EXPECT_EQ(h.link().BusyFlag, 0);
  EXPECT_EQ(h.link().ReplyTimeout, -1);
}

// --- Load ------------------------------------------------------------------------

TEST(Load, WithTheCameraSwitchedOffSaysSoAndChangesNothing) {
  LinkHarness h;
  h.drain();
  h.line.setDsrSeenByA(false);
  std::vector<bool> before;
  for (auto* c : h.w().controls.all()) before.push_back(c->enabled());

  h["ReLoad"].click();
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "Camera Connection changed (DR OFF)");
  EXPECT_EQ(h.dialogs.messages[0].caption, "Z3U70");
  EXPECT_EQ(h.dialogs.messages[0].buttons, Buttons::OkCancel);
  EXPECT_TRUE(h.sent().empty());
  std::vector<bool> after;
  for (auto* c : h.w().controls.all()) after.push_back(c->enabled());
  EXPECT_EQ(after, before);
}

TEST(Load, APortThatCannotReportDsrCountsAsConnected) {
  LinkHarness h;
  h.drain();
  h.line.setDsrSeenByA(std::nullopt);
  h["ReLoad"].click();
  EXPECT_TRUE(h.dialogs.messages.empty());
  EXPECT_EQ(h.sent(), frames({{0x31, 0x60, 0x00}}));
}

// --- the defect cursor marker -------------------------------------------------------

TEST(Marker, FollowsTheCursorEditsScaledToThePictureAfterEveryReply) {
  struct Case {
    std::int32_t width, height;
    const char* x;
    const char* y;
    int left, top;
  } cases[] = {
      {767, 256, "017F", "0080", 383 * 200 / 767, 128 * 150 / 256},
      {1, 1, "0002", "0003", 400, 450},  // the camera has not reported its picture yet
      {800, 312, "", "", 0, 0},          // empty edits read as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    LinkHarness h;
    h["Shape1"].setBounds(0, 0, 200, 150);
    h["Shape2"].setBounds(5, 5, 6, 6);
    h.w().shared.PictureWidth = c.width;
    h.w().shared.PictureHeight = c.height;
    h["kizu_ax"].setText(c.x);
    h["kizu_ay"].setText(c.y);
    h.replyBody({0xA0, 0x60, 0x00});
    EXPECT_EQ(h["Shape2"].left(), c.left);
    EXPECT_EQ(h["Shape2"].top(), c.top);
    EXPECT_EQ(h["Shape2"].width(), 6);
    EXPECT_TRUE(h["Shape2"].visible());
  }
}

}  // namespace
}  // namespace z3u70::testing
