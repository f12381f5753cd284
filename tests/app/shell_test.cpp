// The main window's own handlers: creation, the service code, Reset, Exit,
// the push switch and the communication settings.
#include <gtest/gtest.h>

#include "support/easy_replies.h"
#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

// Returns the tab visibility of each page of PageControl1 in page order, so it can be indexed by
// the tables page constants or compared with an eight-entry vector.
std::vector<bool> tabsShown(Harness& h) {
  std::vector<bool> out;
  for (const Control* sheet : h["PageControl1"].pages()) out.push_back(sheet->tabVisible());
  return out;
}

TEST(FormCreate, ShowsTheEasyPageWithOnlyTheCustomerPagesAndStartsReading) {
  Harness h(false);
  // Checked before creation so that the later expectation shows FormCreate clears it.
  h["CurrentCheck"].setChecked(true);
  h.w().FormCreate();
  h.settle();
  // Only pages 4 and 6 keep their tabs, and the active page must be tables::Easy, one of those
  // two.
  EXPECT_EQ(tabsShown(h), (std::vector<bool>{false, false, false, false, true, false, true, false}));
  EXPECT_EQ(h["PageControl1"].activePage(), tables::Easy);
  EXPECT_EQ(h["Title"].caption(), " Z3U70 Camera Adjust Tool");
  EXPECT_EQ(h["Order"].caption(), "0");
  EXPECT_FALSE(h["Order"].visible());
  EXPECT_EQ(h["pwl"].text(), "");
  EXPECT_FALSE(h["pwl"].visible());
  EXPECT_FALSE(h["CurrentCheck"].checked());
  EXPECT_FALSE(h["complete2"].visible());
  EXPECT_EQ(h.w().PwlMissCount, 0);
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
  // Creation sends exactly one payload, 31 60 00, which the wire log of a real run records as
  // "read g=60 i=00".
  EXPECT_EQ(h.sentPayloads(), std::vector<Frame>{pl({0x31, 0x60, 0x00})});
  EXPECT_STREQ(TFZ3K7::kCaption, "Z3U70");
}

TEST(FormCreate, RunsTheCreationStepsOfLaterSubsystemsInOrder) {
  Harness h(false);
  std::vector<std::string> order;
  // Each hook appends its name, so the recorded order shows the call order; the last hook also
  // checks that reading has already started when it runs.
  auto& steps = h.w().creationSteps;
  steps.clearDebugWriteFlags = [&] { order.push_back("debug"); };
  steps.resetCcdTimingValue = [&] { order.push_back("timing"); };
  steps.clearAfSampling = [&] {
    order.push_back("af");
    EXPECT_TRUE(h.w().reader.reading()) << "after the link is set up";
  };
  h.w().FormCreate();
  EXPECT_EQ(order, (std::vector<std::string>{"debug", "timing", "af"}));
}

// The fixture answers the Easy read with canned replies, then drains the frames sent so far, so
// each test starts with an empty outbox.
class ServiceCode : public ::testing::Test {
 protected:
  ServiceCode() {
    answerSteps(h, easyReadReplies());
    h.sent();
  }
  Harness h;
};

TEST_F(ServiceCode, DoubleClickOnTheTitleBringsTheEditIntoView) {
  std::vector<std::string> focused;
  h.w().onFocusControl = [&](const std::string& n) { focused.push_back(n); };
  EXPECT_FALSE(h["pwl"].visible());
  // Both Panel1 and Title show the edit; it is hidden in between so the second double-click has
  // something to show.
  h["Panel1"].userDblClick();
  EXPECT_TRUE(h["pwl"].visible());
  EXPECT_EQ(h["pwl"].text(), "");
  EXPECT_EQ(focused, std::vector<std::string>{"pwl"});
  h["pwl"].setVisible(false);
  h["Title"].userDblClick();
  EXPECT_TRUE(h["pwl"].visible());
}

TEST_F(ServiceCode, TypedLetterByLetter) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    bool unlocked;
    bool editShown;
    int misses;
  };
  // Traced from the rows: the code unlocks when typed all lower or all upper case, but mixed case
  // does not. Each non-empty wrong text counts as a miss, and clearing the text does not. The
  // fourth wrong entry hides the edit and leaves the count at 0, so a fifth change counts as 1.
  const Case cases[] = {
      {"lower case", {"q", "qx", "qxt", "qxtp"}, true, false, 3},
      {"upper case", {"Q", "QX", "QXT", "QXTP"}, true, false, 3},
      {"pasted at once", {"qxtp"}, true, false, 0},
      {"mixed case", {"q", "qX", "qXt", "qXtP"}, false, false, 0},
      {"four wrong entries", {"a", "ab", "abc", "abcd"}, false, false, 0},
      {"three wrong entries", {"a", "ab", "abc"}, false, true, 3},
      {"cleared text is no miss", {"a", "", "b", ""}, false, true, 2},
      {"a fifth change after hiding counts again", {"a", "ab", "abc", "abcd", "abcde"}, false, false, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh harness per case keeps one case's miss count and tabs out of the next.
    Harness fresh;
    fresh["Title"].userDblClick();
    for (const auto& t : k.texts) fresh["pwl"].setText(t);
    const auto tabs = tabsShown(fresh);
    // Unlocking reveals these five tabs together; Af stays hidden and both Easy pages stay shown
    // in every case.
    for (int i : {tables::CcdDefect, tables::Debug, tables::Kizu, tables::Copy, tables::Line})
      EXPECT_EQ(tabs[static_cast<std::size_t>(i)], k.unlocked) << i;
    EXPECT_FALSE(tabs[tables::Af]);
    EXPECT_TRUE(tabs[tables::Easy] && tabs[tables::Easy2]);
    if (k.unlocked) {
      EXPECT_TRUE(fresh["CtopOK2"].visible() && fresh["ptocOk"].visible());
    }
    EXPECT_EQ(fresh["pwl"].visible(), k.editShown);
    EXPECT_EQ(fresh.w().PwlMissCount, k.misses);
  }
}

// A showing after the edit was hidden by four misses still accepts the code.
TEST_F(ServiceCode, EachShowingIsAFreshAttempt) {
  h["Title"].userDblClick();
  for (const char* t : {"a", "ab", "abc", "abcd"}) h["pwl"].userSetText(t);
  EXPECT_FALSE(h["pwl"].visible());
  h["Title"].userDblClick();
  EXPECT_TRUE(h["pwl"].visible());
  for (const char* t : {"q", "qx", "qxt", "qxtp"}) h["pwl"].userSetText(t);
  EXPECT_TRUE(h["TabSheet4"].tabVisible());
}

// With the harness's read still in progress, neither reset control sends anything and the read
// goes on.
TEST(Reset, DoesNothingWhileAPageIsRead) {
  Harness h;
  h.sent();
  for (const char* n : {"ResetButton", "Reset1"}) h[n].userClick();
  EXPECT_TRUE(h.sent().empty());
  EXPECT_TRUE(h.w().reader.reading());
}

TEST(Reset, SendsTheCameraResetAndFreesTheLink) {
  for (const char* n : {"ResetButton", "Reset1"}) {
    SCOPED_TRACE(n);
    Harness h;
    answerSteps(h, easyReadReplies());
    h.sent();
    h[n].userClick();
    // The reset is the lone command F1; because no answer is awaited, the link is idle and the
    // page control is enabled at once.
    EXPECT_EQ(h.sent(), std::vector<Frame>{commandFrame({0xF1})});
    EXPECT_TRUE(h.w().link.idle()) << "no answer to the reset is awaited";
    EXPECT_TRUE(h.w().settled());
    EXPECT_TRUE(h["PageControl1"].enabled());
    h.loop.advance(10);
    EXPECT_EQ(h.cursor.shape, CursorShape::Normal);
  }
}

TEST(Exit, DropsQueuedPageRequestsClosesThePortAndTheWindow) {
  for (const char* n : {"ExitButton", "Exit"}) {
    SCOPED_TRACE(n);
    Harness h;
    int closes = 0;
    h.w().onCloseWindow = [&] { ++closes; };
    // Two queued pages: either exit control empties the queue, shows 0 in Order, closes the port
    // and closes the window once.
    h.w().reader.queue().push(tables::Easy2);
    h.w().reader.queue().push(tables::Easy);
    h[n].userClick();
    EXPECT_EQ(h.w().reader.queue().bOrder(), 0);
    EXPECT_EQ(h["Order"].caption(), "0");
    EXPECT_FALSE(h.w().Comm1.IsOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(h.w().closing());
  }
}

TEST(FormDestroy, OnlyClosesThePort) {
  Harness h;
  int closes = 0;
  h.w().onCloseWindow = [&] { ++closes; };
  h.w().reader.queue().push(tables::Easy2);
  h.w().FormDestroy();
  EXPECT_FALSE(h.w().Comm1.IsOpen());
  EXPECT_TRUE(h.w().destroyed());
  EXPECT_EQ(closes, 1);
}

TEST(CameraCommands, SentOnlyWhileTheLinkIsFree) {
  struct Case {
    const char* name;
    std::function<void(Harness&)> act;
    Frame payload;
  };
  const Case cases[] = {
      {"push switch", [](Harness& h) { h.w().SW_push(0x07); }, pl({0x21, 0x32, 0x07})},
      {"comm ID",
       [](Harness& h) {
         // Stepping down from 1 wraps to 239, which becomes the last payload byte after IDset.
         h["CommUpDown"].userStep(-1);  // 1 wraps to 239
         h["IDset"].userClick();
       },
       pl({0x21, 0x5F, 0x00, 239})},
      {"comm mode 1:N", [](Harness& h) { h["CommMode"].userSelect(1); }, pl({0x21, 0x5F, 0x01, 0x01})},
      {"comm mode 1:1",
       [](Harness& h) {
         // Index 1 is set and its sends drained first, so selecting 0 is a real change.
         h["CommMode"].setItemIndex(1);
         h.sent();
         h["CommMode"].userSelect(0);
       },
       pl({0x21, 0x5F, 0x01, 0x00})},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Harness h;
    answerSteps(h, easyReadReplies());
    h.sent();
    h["PageControl1"].setActivePage(tables::Easy2);
    // While the link is held, none of the four actions may send.
    auto held = h.w().link.hold("the defect workflow");  // nothing goes out meanwhile
    k.act(h);
    EXPECT_TRUE(h.sent().empty());
    held.release();
    // Position 1 and index -1 undo the first run's effects, so the second run wraps and selects
    // from the same starting state.
    h["CommUpDown"].setPosition(1);
    h["CommMode"].setItemIndex(-1);
    h.sent();
    k.act(h);
    EXPECT_EQ(h.sentPayloads(), std::vector<Frame>{k.payload});
  }
}

TEST(SwitchWindow, MenuItemAsksTheViewToShowIt) {
  Harness h;
  int shown = 0;
  h.w().onShowSwitchWindow = [&] { ++shown; };
  // The menu item only invokes the view hook, once per click.
  h["SW1"].userClick();
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace z3u70::testing
