// The link's notices: one for an episode (a silent camera, a lost port, a
// port not there), never one box per click, closed by itself when the link
// is back. A port that cannot be opened at start is waited for as a lost one
// is; the counts of bad frames and strays start again for each port opened.
#include <gtest/gtest.h>

#include <string>

#include "link/link_fixture.h"

namespace z3u70::testing {

namespace {

// A substring check, so the notice text can carry more than the part tested.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Counts every link notice ever raised, open or since closed, so each new episode adds one.
int linkNotices(const RecordingDialogs& d) {
  int n = 0;
  for (const auto& x : d.notices) n += x.key == LinkPresenter::kLinkNotice;
  return n;
}

// A write the Easy page sends at once on a click (Freeze).
void clickFreeze(LinkHarness& h, int item) {
  // Picking an item sends a write at once, so each click gives the link a command to wait for.
  h["Freeze"].userSelect(item);
}

TEST(LinkNotices, ASilentCameraClickedAgainAndAgainIsToldOnceUntilItAnswers) {
  LinkHarness h;
  h.drain();
  for (int i = 0; i < 6; ++i) {
    // Alternating items 1 and 0 makes every click a change, so each one sends; each wait of
    // kGiveUpMs gives that command up.
    clickFreeze(h, (i + 1) % 2);
    h.loop.advance(kGiveUpMs);
  }
  EXPECT_EQ(h.link().state(), LinkState::NoAnswer);
  EXPECT_EQ(linkNotices(h.dialogs), 1) << "six commands given up, one notice";
  ASSERT_TRUE(h.dialogs.noticeOpen(LinkPresenter::kLinkNotice));
  EXPECT_TRUE(has(h.dialogs.notices[0].text, "did not answer 21 ")) << h.dialogs.notices[0].text;
  EXPECT_EQ(h.dialogs.notices[0].caption, "Comm.ERR");
  EXPECT_TRUE(h.dialogs.errors.empty());

  // The camera answers the next click: the notice goes by itself.
  h.sent();
  clickFreeze(h, 1);
  h.answer(h.sent().at(0));
  EXPECT_FALSE(h.dialogs.noticeOpen(LinkPresenter::kLinkNotice));
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");

  // Silent again later: a new episode, a new notice.
  clickFreeze(h, 0);
  // After the link was back, this silence is a new episode and raises a second notice.
  h.loop.advance(kGiveUpMs);
  EXPECT_EQ(linkNotices(h.dialogs), 2);
  EXPECT_TRUE(h.dialogs.noticeOpen(LinkPresenter::kLinkNotice));
}

TEST(LinkNotices, ALostPortReplacesTheSilenceNoticeAndGoesWhenThePortIsBack) {
  LinkHarness h;
  h.drain();
  clickFreeze(h, 1);
  h.loop.advance(kGiveUpMs);
  ASSERT_EQ(linkNotices(h.dialogs), 1);

  // The lost port is news after the silence: the count rises while the open box stays one, its
  // text replaced.
  h.line.breakLink("device unplugged");
  h.settle();
  ASSERT_EQ(linkNotices(h.dialogs), 2) << "a lost port is news";
  EXPECT_EQ(h.dialogs.openNotices.size(), 1u) << "in the same box";
  EXPECT_TRUE(has(h.dialogs.openNotices[LinkPresenter::kLinkNotice], "COM1 failed: device unplugged"));
  // Clicks meanwhile find no port: said in the status bar, no box.
  for (int i = 0; i < 5; ++i) clickFreeze(h, i % 2);
  h.loop.advance(3 * Link::kReconnectMs);
  EXPECT_EQ(linkNotices(h.dialogs), 2);

  h.line.mend();
  // After the line is mended, one reconnect period reopens the port and the notice closes by
  // itself.
  h.loop.advance(Link::kReconnectMs);
  ASSERT_TRUE(h.w().Comm1.IsOpen());
  EXPECT_FALSE(h.dialogs.noticeOpen(LinkPresenter::kLinkNotice)) << "closed once reconnected";
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
}

TEST(LinkNotices, BrokenFramesAreNoticedInOneBoxThatAnAnswerCloses) {
  LinkHarness h;
  h.drain();
  Frame spoiled = Harness::replyFrame({0xA0, 0x60, 0x00});
  // Spoils byte index 16 so every copy is a framing error, yet twenty of them raise a single
  // notice under the framing key.
  spoiled[16] = 0x55;
  for (int i = 0; i < 20; ++i) h.fromCamera(spoiled);
  ASSERT_EQ(h.dialogs.notices.size(), 1u);
  EXPECT_EQ(h.dialogs.notices[0].key, LinkPresenter::kFramingNotice);
  EXPECT_EQ(h.dialogs.notices[0].text, "sr_err1");
  EXPECT_EQ(h.dialogs.notices[0].caption, "recv_chr");

  clickFreeze(h, 1);
  h.answer(h.sent().at(0));
  EXPECT_FALSE(h.dialogs.noticeOpen(LinkPresenter::kFramingNotice));
}

// Built without starting, so the refusal is in place before FormCreate opens the port. The failure
// becomes a waiting notice, not a modal error, and naming the cause and the way to pick another
// port.
TEST(PortAbsentAtStart, IsWaitedForAndOpenedByItselfOnceItIsThere) {
  LinkHarness h(false);
  h.line.setOpenRefused(true);
  h.w().FormCreate();
  h.settle();
  EXPECT_TRUE(h.dialogs.errors.empty()) << "no modal error: the tool waits";
  ASSERT_TRUE(h.dialogs.noticeOpen(LinkPresenter::kLinkNotice));
  const std::string& text = h.dialogs.openNotices[LinkPresenter::kLinkNotice];
  EXPECT_TRUE(has(text, "in-memory line: Device or resource busy")) << text;
  EXPECT_TRUE(has(text, "Waiting for COM1")) << text;
  EXPECT_TRUE(has(text, "Option -> Port... chooses another")) << text;
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: not open, waiting for the port…");

  // Five refused tries write nothing and add no notice; the first try after the refusal is lifted
  // opens the port, closes the notice and starts the Easy page's read.
  h.loop.advance(5 * Link::kReconnectMs);
  EXPECT_FALSE(h.w().Comm1.IsOpen());
  EXPECT_TRUE(h.line.writtenByA().empty());
  EXPECT_EQ(linkNotices(h.dialogs), 1) << "each failed try is not told again";

  h.line.setOpenRefused(false);
  h.loop.advance(Link::kReconnectMs);
  ASSERT_TRUE(h.w().Comm1.IsOpen());
  EXPECT_FALSE(h.dialogs.noticeOpen(LinkPresenter::kLinkNotice));
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
  const auto first = h.sent();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Harness::payload(first[0]), pl({0x31, 0x60, 0x00})) << "the Easy page's read starts";
  h.answer(first[0]);
  h.drain();
  EXPECT_FALSE(h.reader().reading());
  EXPECT_FALSE(h.link().awaitingPort());
}

// Reconnecting to a refused port enters the same wait as a refusal at start-up and leaves it the
// same way.
TEST(PortAbsentAtStart, ReconnectToAPortStillAbsentWaitsForItToo) {
  LinkHarness h;
  h.drain();
  h.line.setOpenRefused(true);
  h["Reconnect1"].userClick();
  h.settle();
  EXPECT_TRUE(h.dialogs.errors.empty());
  EXPECT_TRUE(h.dialogs.noticeOpen(LinkPresenter::kLinkNotice));
  EXPECT_TRUE(h.link().awaitingPort());
  h.line.setOpenRefused(false);
  h.loop.advance(Link::kReconnectMs);
  EXPECT_TRUE(h.w().Comm1.IsOpen());
  EXPECT_FALSE(h.dialogs.noticeOpen(LinkPresenter::kLinkNotice));
  EXPECT_EQ(h.sentPayloads().at(0), pl({0x31, 0x60, 0x00}));
}

// Each way of reopening must reset the bad-frame and stray counters to zero and drop them from the
// status bar.
TEST(BadFrameCount, StartsFromZeroForEachPortOpened) {
  const struct {
    const char* how;
    void (*reopen)(LinkHarness&);
  } ways[] = {
      {"Camera -> Reconnect", [](LinkHarness& h) { h["Reconnect1"].userClick(); }},
      {"a lost port back",
       [](LinkHarness& h) {
         h.line.breakLink("device unplugged");
         h.settle();
         h.line.mend();
         h.loop.advance(Link::kReconnectMs);
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    LinkHarness h;
    h.drain();
    Frame badCrc = Harness::replyFrame({0xA0, 0x60, 0x00});
    // Flipping byte index 18 breaks the check, so these two frames count as bad without answering
    // anything.
    badCrc[18] ^= 0xFF;
    h.fromCamera(badCrc);
    h.fromCamera(badCrc);
    // No command awaits this answer, so it counts as a stray.
    h.replyBody({0xA0, 0x1A, 0x01});  // nothing asked for it: a stray
    ASSERT_EQ(h["StatusBar1"].panelText(0), "COM1: connected, 2 bad frames, 1 stray answer");

    w.reopen(h);
    ASSERT_TRUE(h.w().Comm1.IsOpen());
    EXPECT_EQ(h.link().framingErrors(), 0);
    EXPECT_EQ(h.link().strays(), 0);
    EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
  }
}

}  // namespace
}  // namespace z3u70::testing
