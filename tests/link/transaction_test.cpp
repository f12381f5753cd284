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

// One page's read: the page index to make active and the command frames it must send, in order,
// one per reply.
struct SequenceCase {
  const char* what;
  int page;
  std::vector<Frame> steps;
};

std::vector<SequenceCase> sequenceCases() {
  const auto twoWords = frames({{0x31, 0x0A, 0x01}, {0x31, 0x0A, 0x40}});
  // In the Easy2 read, the 0x40 in each of the four 0x57 steps is the MASK_POS value 64 named in
  // its label. That is why an unreadable MASK_POS ends that read in the last ReadSequence test.
  return {
      {"CCD Defect", Page::CcdDefect, twoWords},
      {"Debug", Page::Debug, twoWords},
      {"Kizu", Page::Kizu, twoWords},
      {"Copy", Page::Copy, twoWords},
      {"Easy", Page::Easy, easyRead()},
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

// The guard of 20 ends the loop if a read never finishes. A read that works ends when
// reader().reading() turns false after its last answer.
TEST(ReadSequence, EveryPageSendsItsStepsOneReplyAtATimeAndThenFreesThePage) {
  for (const auto& c : sequenceCases()) {
    SCOPED_TRACE(c.what);
    LinkHarness h;
    h.drain();  // the Easy page read at start-up
    ASSERT_TRUE(h.pageUsable());
    h["PageControl1"].setActivePage(c.page);
    h["ReLoad"].click();

    std::vector<Frame> got;
    for (int guard = 0; guard < 20 && h.reader().reading(); ++guard) {
      // Only one command may be outstanding: the next step goes out after the previous one is
      // answered, and meanwhile the page, Panel4 and Trans_chk all show the link as busy.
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
    EXPECT_FALSE(h.reader().reading());
    EXPECT_TRUE(h.pageUsable());
    EXPECT_TRUE(h.link().Trans_chk());
    EXPECT_EQ(h.cursor.nudges, 2) << "the pointer is nudged when each of the two sequences ends";
  }
}

// With the Easy page shown, Load re-enables these controls at once, before any answer is given.
TEST(ReadSequence, TheEasyPageEnablesItsWhiteBalanceControlsBeforeReading) {
  LinkHarness h;
  h.drain();
  for (const char* n : {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"}) h[n].setEnabled(false);
  h["ReLoad"].click();
  for (const char* n : {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"}) EXPECT_TRUE(h[n].enabled()) << n;
}

// The Line read has four steps. Three are answered here and the drain answers the fourth, so four
// Line decodes come before the single Easy2 one.
TEST(ReadSequence, EachAnswerIsDecodedByThePageThatSentItsCommandWhicheverIsShownNow) {
  LinkHarness h;
  h.drain();
  h.decoded.clear();
  h["PageControl1"].setActivePage(Page::Line);
  h["ReLoad"].click();
  h.answer(h.sent().at(0));
  h["PageControl1"].setActivePage(Page::Easy2);  // shown now, while Line is read
  h.answer(h.sent().at(0));
  // step2 holds the third Line step, index 2, which is sent after the second answer.
  const auto step2 = h.sent();
  EXPECT_EQ(step2, frames({{0x31, 0x53}})) << "the read of the page being read goes on";
  h.answer(step2.at(0));
  h.drain();
  // A single command from the page shown, answered after the adjuster
  // went back to another page.
  h.link().send({0x21, 0x57, 0x00, 0x01, 0x00, 0x01, 0x07});
  // Switching pages before the reply shows that the decoder follows the page recorded with the
  // command, not the page on screen.
  h["PageControl1"].setActivePage(Page::Easy);
  h.replyBody({0xA0, 0x57, 0x00});

  std::vector<int> pages;
  for (const auto& d : h.decoded) pages.push_back(d.page);
  EXPECT_EQ(pages, (std::vector<int>{Page::Line, Page::Line, Page::Line, Page::Line, Page::Easy2}));
}

TEST(ReadSequence, AnAnswerNobodyAwaitsIsAStrayCountedButNeverDecoded) {
  LinkHarness h;
  h.drain();
  h.decoded.clear();
  h.replyBody({0xA0, 0x5C, 0x00});
  h.replyBody({0xA0, 0x5C, 0x00});
  EXPECT_TRUE(h.decoded.empty());
  EXPECT_TRUE(h.sent().empty());
  // Each copy is counted as a stray, and the status bar shows the total in the plural.
  EXPECT_EQ(h.link().strays(), 2);
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected, 2 stray answers");
}

TEST(ReadSequence, AnUnreadableMaskPositionEndsTheEasy2ReadAndReportsTheConversionError) {
  // Letters, an empty string, an embedded space and a lone sign all fail to convert. The error
  // must quote the text exactly as entered.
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
    EXPECT_FALSE(h.reader().reading());
    EXPECT_TRUE(h.pageUsable()) << "the link is freed before the error is shown";
  }
}

// --- receiving ----------------------------------------------------------------

TEST(Receiving, AssemblesRepliesWhateverWayTheyArriveAndDropsBrokenOnes) {
  // A whole reply frame is 19 bytes, since the second case splits it 7 + 12. Byte 17 lies in its
  // CRC and byte 16 must hold the ETX.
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
       {join({good, Harness::replyFrame({0xA0, 0x60, 0x01})})},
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
    // A harness that is not drained has already sent the first Easy step at construction. Each
    // case's bytes answer it, so an empty next means no reply was decoded.
    ASSERT_EQ(h.sent(), frames({{0x31, 0x60, 0x00}}));
    for (std::size_t i = 0; i < c.notifications.size(); ++i) {
      h.fromCamera(c.notifications[i]);
      if (i + 1 < c.notifications.size())
        EXPECT_TRUE(h.sent().empty()) << "nothing before the frame is whole";
    }
    // Two good replies in one write advance the sequence twice. ACK, NAK and other bytes outside a
    // frame are skipped, and a frame missing its ETX does not stop the good frame after it from
    // being decoded.
    EXPECT_EQ(h.sent(), c.next);
    // Only a missing ETX raises a dialog; a frame with a CRC mismatch is dropped without one.
    ASSERT_EQ(static_cast<int>(h.dialogs.messages.size()), c.etxMessages);
    for (const auto& m : h.dialogs.messages) {
      EXPECT_EQ(m.text, "sr_err1");
      EXPECT_EQ(m.caption, "recv_chr");
      EXPECT_EQ(m.buttons, Buttons::Ok);
    }
  }
}

TEST(Receiving, StatusBarShowsTheLastPayloadSentAndTheLastReplyReceived) {
  LinkHarness h;
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
  // Panel 1 shows the payload sent as hex, padded with zeros to 28 characters (14 bytes), so the
  // first Easy step reads 3160 followed by 24 zeros.
  EXPECT_EQ(h["StatusBar1"].panelText(1), "3160" + std::string(24, '0'));
  h.replyBody({0xA0, 0x60, 0x00, 0x12, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE});
  // Panel 2 shows the reply body the same way, 15 bytes as 30 characters. The answer has also
  // moved panel 1 on to the next step sent.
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
    // Lets any cursor restore still pending from the drained start-up read fire before the case
    // sets its own starting shape.
    h.loop.advance(10);
    h.cursor.shape = CursorShape::Hourglass;  // as an earlier command left it
    h.link().send(c.payload);
    EXPECT_EQ(h.cursor.shape, c.atOnce);
    h.loop.advance(10);
    // None of these cases is answered. The reset and preset item 0 still turn the cursor normal 10
    // ms after sending, while the other two keep the hourglass.
    EXPECT_EQ(h.cursor.shape, c.after10ms);
  }

  LinkHarness h;
  h.drain();
  h.link().send({0x31, 0x60, 0x00});
  // After a reply, the restore waits exactly 10 ms: the cursor is still an hourglass at 9 ms and
  // normal at 10.
  h.replyBody({0xA0, 0x60, 0x00});
  EXPECT_EQ(h.cursor.shape, CursorShape::Hourglass);
  h.loop.advance(9);
  EXPECT_EQ(h.cursor.shape, CursorShape::Hourglass);
  h.loop.advance(1);
  EXPECT_EQ(h.cursor.shape, CursorShape::Normal);
}

TEST(Cursor, StaysAnHourglassBetweenTheStepsOfASequence) {
  LinkHarness h;
  // Answering step 0 sends step 1 at once, so no restore falls due while step 1 waits.
  h.answer(h.sent().at(0));
  h.loop.advance(50);
  EXPECT_EQ(h.cursor.shape, CursorShape::Hourglass) << "step 1 is in flight";
  h.drain();
  h.loop.advance(10);
  EXPECT_EQ(h.cursor.shape, CursorShape::Normal);
}

// --- Cancel ---------------------------------------------------------------------

TEST(Cancel, StopsTheEasyReadAfterTheStepInFlightWhoseLateAnswerIsTakenForItAndNotDecoded) {
  LinkHarness h;
  h.answer(h.sent().at(0));
  const auto inFlight = h.sent();
  ASSERT_EQ(inFlight, frames({{0x31, 0x60, 0x01}}));
  // Cancel frees the page and the link at once, even though step 1 is still on the line, and ends
  // that command as Cancelled exactly once.
  h["CancelPush"].click();
  EXPECT_TRUE(h.pageUsable());
  EXPECT_TRUE(h.link().Trans_chk());
  EXPECT_EQ(h.cursor.nudges, 1);
  h.loop.advance(10);
  EXPECT_EQ(h.cursor.shape, CursorShape::Normal);
  EXPECT_EQ(h.endingsOf(Harness::payload(inFlight[0])), std::vector<Ending>{Ending::Cancelled});

  h.decoded.clear();
  h.answer(inFlight[0]);
  EXPECT_TRUE(h.decoded.empty()) << "the adjuster gave up on it: it moves no control";
  EXPECT_EQ(h.link().strays(), 0) << "it is known for what it is";
  EXPECT_TRUE(h.sent().empty()) << "no further step";
  // The cancelled read has had its answer: the same read sent now goes out
  // at once and takes its own.
  h.link().send({0x31, 0x60, 0x01});
  ASSERT_EQ(h.sent(), inFlight);
  h.answer(inFlight[0]);
  EXPECT_EQ(h.decoded.size(), 1u);
}

TEST(Cancel, FreesTheLinkFromABlockTransfer) {
  LinkHarness h;
  h.drain();
  // This block transfer sends the shared adjustment image. Cancel must clear blockInFlight as well
  // as free the page.
  h.link().SohCommand(h.w().shared.AdjustImage);
  ASSERT_TRUE(h.link().blockInFlight());
  h["CancelPush"].click();
  EXPECT_FALSE(h.link().blockInFlight());
  EXPECT_TRUE(h.pageUsable());
  EXPECT_TRUE(h.link().Trans_chk());
}

// --- the two send operations ------------------------------------------------------

TEST(StxCommand, ClearsWhatALongerCommandLeftAndCarriesTheCameraId) {
  LinkHarness h;
  h.drain();
  // A 14-byte payload goes first, so a frame that kept any of its bytes would differ from the
  // frame built fresh for the 3-byte payload.
  h.link().send({0x21, 0x57, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  h["IDUpDown"].setPosition(0x7F);
  h.link().send({0x31, 0x0A, 0x01});
  const auto out = h.sent();
  ASSERT_EQ(out.size(), 2u);
  // The second frame must equal one built from scratch, carrying the camera ID set in IDUpDown at
  // the time of sending.
  EXPECT_EQ(out[1], commandFrame({0x31, 0x0A, 0x01}, 0x7F));
}

TEST(StxCommand, SendsNothingAndShowsNothingWhileABlockAwaitsItsReply) {
  LinkHarness h;
  h.drain();
  h.link().SohCommand(h.w().shared.AdjustImage);
  h.sent();
  h.line.clearWrittenByA();
  const std::string panel1 = h["StatusBar1"].panelText(1);

  const CommandBytes frameBefore = h.link().CommandFrame();
  // While the block awaits its reply, send returns false and leaves the line, panel 1 and the
  // command frame untouched.
  EXPECT_FALSE(h.link().send({0x21, 0x0A, 0x01}));
  EXPECT_TRUE(h.line.writtenByA().empty());
  EXPECT_EQ(h["StatusBar1"].panelText(1), panel1);
  EXPECT_EQ(h.link().CommandFrame(), frameBefore);

  // Load now disables the page, and nothing is sent until Cancel frees it.
  h["ReLoad"].click();
  EXPECT_TRUE(h.line.writtenByA().empty());
  EXPECT_EQ(h.link().CommandFrame(), frameBefore);
  EXPECT_FALSE(h["PageControl1"].enabled());
  h["CancelPush"].click();
  EXPECT_TRUE(h.pageUsable());
}

TEST(SohCommand, SendsTheImageInThreeStagesAndHoldsTheLinkUntilTheReply) {
  LinkHarness h;
  h.drain();
  auto& image = h.w().shared.AdjustImage;
  // A distinct value in every word makes a misplaced or dropped word show up in the byte
  // comparison.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::int32_t>(i * 3 + 0x700);
  h.line.clearWrittenByA();
  const std::string panel1 = h["StatusBar1"].panelText(1);

  h.link().SohCommand(image);
  // The frame goes out as a 2-byte lead, four 512-byte writes and a 3-byte tail, 2053 bytes in
  // all, before the call returns.
  const std::vector<std::size_t> stages = {2, 512, 512, 512, 512, 3};
  EXPECT_EQ(h.line.writeSizesByA(), stages);
  EXPECT_EQ(h.line.writtenByA(), makeBlockFrame(image.data()));
  EXPECT_TRUE(h.link().blockInFlight());
  EXPECT_FALSE(h["PageControl1"].enabled());
  EXPECT_FALSE(h.link().Trans_chk());
  EXPECT_EQ(h.cursor.shape, CursorShape::Hourglass);
  EXPECT_EQ(h["StatusBar1"].panelText(1), panel1);
  // The progress bar is checked only where the window has one, and the transfer leaves it full.
  if (auto* bar = h.w().controls.find("ProgressBar3")) EXPECT_EQ(bar->position(), bar->max());

  h.line.clearWrittenByA();
  // A second block sent while the first awaits its reply is refused and writes nothing.
  EXPECT_FALSE(h.link().SohCommand(image));
  EXPECT_TRUE(h.line.writtenByA().empty());

  h.replyBody({0xA0, 0x75});
  EXPECT_FALSE(h.link().blockInFlight());
  EXPECT_TRUE(h.link().idle());
}

// --- Load ------------------------------------------------------------------------

TEST(Load, WithTheCameraSwitchedOffSaysSoAndChangesNothing) {
  LinkHarness h;
  h.drain();
  h.line.setDsrSeenByA(false);
  std::vector<bool> before;
  // The enabled state of every control is recorded, so the check below proves that Load changed
  // none of them.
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
  // nullopt stands for a port that cannot report DSR. Load then goes ahead with no dialog and
  // sends the first Easy step.
  h.line.setDsrSeenByA(std::nullopt);
  h["ReLoad"].click();
  EXPECT_TRUE(h.dialogs.messages.empty());
  EXPECT_EQ(h.sent(), frames({{0x31, 0x60, 0x00}}));
}

// --- the defect cursor marker -------------------------------------------------------

TEST(Marker, FollowsTheCursorEditsScaledToThePictureAfterEveryReply) {
  // Shape2's position is each edit's hex value scaled by Shape1's size over the picture's size, in
  // integer arithmetic. 0x017F = 383 gives 383 * 200 / 767 = 99, and 0x0080 = 128 gives 128 * 150
  // / 256 = 75.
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
  // With a 1 by 1 picture the result is not kept inside Shape1: 2 * 200 = 400 and 3 * 150 = 450
  // lie outside its 200 by 150.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    Harness h;  // the decoders plugged in: the marker is placed after them
    h["Shape1"].setBounds(0, 0, 200, 150);
    h["Shape2"].setBounds(5, 5, 6, 6);
    h.w().shared.PictureWidth = c.width;
    h.w().shared.PictureHeight = c.height;
    h["kizu_ax"].setText(c.x);
    h["kizu_ay"].setText(c.y);
    // The reply places the marker, and the edits and sizes are read at that moment.
    h.replyBody({0xA0, 0x60, 0x00});
    EXPECT_EQ(h["Shape2"].left(), c.left);
    EXPECT_EQ(h["Shape2"].top(), c.top);
    // Only the position changes: the marker keeps its 6 by 6 size and stays shown.
    EXPECT_EQ(h["Shape2"].width(), 6);
    EXPECT_TRUE(h["Shape2"].visible());
  }
}

}  // namespace
}  // namespace z3u70::testing
