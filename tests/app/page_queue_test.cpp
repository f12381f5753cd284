// Page changes while the link is busy: queued, then read one after another,
// oldest first, each when the sequence before it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_fixture.h"

namespace z3u70::testing {
namespace {

using tables::Page;

// The four commands a Line page read sends, in order; the tests compare whole drained or answered
// runs against them.
const std::vector<Frame> kLineRead =
    frames({{0x31, 0x0A, 0x01}, {0x31, 0x0A, 0x40}, {0x31, 0x53}, {0x31, 0x5B}});
// The first two frames of kLineRead; the Kizu and Debug page reads are expected to send just these
// and nothing more.
const std::vector<Frame> kTwoWordRead = frames({{0x31, 0x0A, 0x01}, {0x31, 0x0A, 0x40}});

TEST(PageQueue, ASwitchWhileTheLinkIsIdleReadsThePageAtOnce) {
  LinkHarness h;
  // Finishing the start-up read first leaves the link idle, so the switch starts its read at once
  // and nothing is counted as waiting.
  h.drain();
  h.switchTo(Page::Line);
  EXPECT_EQ(h.reader().queue().bOrder(), 0);
  EXPECT_EQ(h["Order"].caption(), "0");
  EXPECT_EQ(h.drain(), kLineRead);
}

TEST(PageQueue, SwitchesDuringASequenceAreReadOneAfterAnotherOldestFirst) {
  LinkHarness h;
  // Only the start-up read's first frame is answered, so it is still running and the three
  // switches below must queue behind it.
  h.answer(h.sent().at(0));  // the start-up read is under way
  h.switchTo(Page::Line);
  h.switchTo(Page::Debug);
  h.switchTo(Page::Easy2);
  EXPECT_EQ(h.reader().queue().bOrder(), 3);
  EXPECT_EQ(h["Order"].caption(), "3");

  // Answer everything, one frame at a time, noting Order as each goes out.
  std::vector<Frame> all;
  std::vector<std::string> order;
  // Each pass answers exactly one frame, and Order is recorded before the answer, so order[i] is
  // the count while frame i was outstanding; the guard ends a read that never finishes.
  for (int guard = 0; guard < 100; ++guard) {
    const auto out = h.sent();
    if (out.empty()) break;
    ASSERT_EQ(out.size(), 1u);
    all.push_back(out[0]);
    order.push_back(h["Order"].caption());
    // Beyond the first twelve frames the queued pages are being read, and the tab strip must stay
    // enabled so more switches can queue.
    if (all.size() > 12) {
      EXPECT_TRUE(h["PageControl1"].enabled()) << "switches may queue while a queued page is read";
      EXPECT_FALSE(h["Panel5"].enabled());
    }
    h.answer(out[0]);
  }

  // Start-up sent step 0 already; the rest of the Easy read comes first.
  std::vector<Frame> expected = easyRead();
  expected.erase(expected.begin());
  // Each index marks where a queued page's first frame lands; with kLineRead's four frames,
  // debugAt is lineAt + 4 and easy2At is debugAt + 2.
  const std::size_t lineAt = expected.size();
  expected.insert(expected.end(), kLineRead.begin(), kLineRead.end());
  const std::size_t debugAt = expected.size();
  expected.insert(expected.end(), kTwoWordRead.begin(), kTwoWordRead.end());
  const std::size_t easy2At = expected.size();
  const auto easy2 = frames({{0x31, 0x52, 0x00},
                             {0x31, 0x57, 0x00, 0x40},
                             {0x31, 0x57, 0x01, 0x40},
                             {0x31, 0x57, 0x02, 0x40},
                             {0x31, 0x57, 0x03, 0x40},
                             {0x31, 0x5C, 0x00, 0x00},
                             {0x31, 0x5D, 0x00, 0x00},
                             {0x31, 0x5F, 0x00}});
  expected.insert(expected.end(), easy2.begin(), easy2.end());

  EXPECT_EQ(all, expected);
  ASSERT_EQ(order.size(), expected.size());
  // The frame just before Line's went out with all three waiting; each queued read takes one off
  // as it starts: 3, then 2, 1, 0.
  EXPECT_EQ(order[lineAt - 1], "3");
  EXPECT_EQ(order[lineAt], "2");
  EXPECT_EQ(order[debugAt], "1");
  EXPECT_EQ(order[easy2At], "0");
  EXPECT_EQ(h.reader().queue().bOrder(), 0);
  EXPECT_TRUE(h.pageUsable());
}

TEST(PageQueue, CancelHandsTheLinkToTheOldestRequest) {
  LinkHarness h;
  // The start-up read's first frame is taken but never answered, so the link stays busy and both
  // switches queue.
  h.sent();
  h.switchTo(Page::Line);
  h.switchTo(Page::Kizu);
  // Cancel ends the running read and starts the oldest request, Line, taking Order from 2 to 1.
  h["CancelPush"].click();
  EXPECT_EQ(h["Order"].caption(), "1");
  EXPECT_EQ(h.reader().page(), Page::Line);
  EXPECT_EQ(h.answerNext(4), kLineRead);
  EXPECT_EQ(h.answerNext(2), kTwoWordRead) << "Kizu follows when Line ends";
  EXPECT_TRUE(h.sent().empty());
  EXPECT_EQ(h["Order"].caption(), "0");
  EXPECT_EQ(h.cursor.nudges, 1) << "only the last end, with nothing queued, nudges the pointer";
}

TEST(PageQueue, ACameraSwitchedOffAtHandOverIsReportedAndTheNextRequestWaits) {
  LinkHarness h;
  h.sent();
  h.switchTo(Page::Line);
  h.switchTo(Page::Debug);
  // With DSR reported off, the hand-over at Cancel shows the connection dialog instead of starting
  // Debug's read, which stays queued.
  h.line.setDsrSeenByA(false);
  h["CancelPush"].click();

  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "Camera Connection changed (DR OFF)");
  EXPECT_EQ(h.dialogs.messages[0].caption, "W5N4QD");
  EXPECT_EQ(h.dialogs.messages[0].buttons, Buttons::OkCancel);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_EQ(h.reader().queue().bOrder(), 1);
  EXPECT_EQ(h["Order"].caption(), "1");
  EXPECT_TRUE(h.pageUsable());

  // Once DSR is back, a second Cancel hands the link to Debug and its two-word read runs.
  h.line.setDsrSeenByA(true);
  h["CancelPush"].click();
  EXPECT_EQ(h.drain(), kTwoWordRead);
  EXPECT_EQ(h.reader().queue().bOrder(), 0);
}

TEST(PageQueue, ExitDropsTheQueuedRequestsBeforeClosingThePort) {
  LinkHarness h;
  h.sent();
  h.switchTo(Page::Line);
  h.switchTo(Page::Debug);
  bool portOpenWhenClosing = true;
  // The hook records whether the port was still open when the window closed, so the test checks
  // that the port is closed before that point.
  h.w().onCloseWindow = [&] { portOpenWhenClosing = h.w().Comm1.IsOpen(); };
  h["Exit"].click();
  EXPECT_EQ(h.reader().queue().bOrder(), 0);
  EXPECT_EQ(h["Order"].caption(), "0");
  EXPECT_FALSE(portOpenWhenClosing);
  h["CancelPush"].click();  // nothing left to hand the link to
  EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(PageQueue, ALongRunOfSwitchesIsCountedInFullAndServed) {
  LinkHarness h;
  h.sent();
  const int switches = 300;  // more than a byte can count
  // Even i queues Line and odd i queues Easy2, so the oldest request is Line.
  for (int i = 0; i < switches; ++i) h.switchTo(i % 2 ? Page::Easy2 : Page::Line);
  EXPECT_EQ(h.reader().queue().bOrder(), switches);
  EXPECT_EQ(h["Order"].caption(), "300");
  // Cancel starts the oldest request, taking exactly one off the count.
  h["CancelPush"].click();
  EXPECT_EQ(h["Order"].caption(), "299");
  EXPECT_EQ(h.sent(), frames({{0x31, 0x0A, 0x01}})) << "the oldest, Line, is read";
}

}  // namespace
}  // namespace z3u70::testing
