// What the defect pages do when an operation of several answers cannot
// finish: a table load or an EEP READ whose answer is lost, refused or
// cancelled, or that goes to another page, ends there, gives the link and
// the rows back and says where it stopped; a command refused meanwhile says
// why; a cursor move whose moment comes while the link is busy waits for it.
#include <functional>

#include "defect/defect_pages.h"

namespace z3u70::testing {
namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// How an operation that waits for an answer is ended, and what the status
// bar then gives as the reason.
struct Ending {
  const char* what;
  std::function<void(DefectPageSetup&)> end;
  const char* said;
};

// Load, and the answers to chunks 0 and 1 (rows A and B at 0010, 0020 and
// 0030, 0040, both ON); chunk 2 is asked for and not yet answered.
void loadTwoChunks(DefectPageSetup& page) {
  page.h["kizu_load"].userClick();
  page.h.reply({0xA0, 0x3A, 0x40, 0x00, 0x10, 0x02, 0x20, 0x00, 0x30, 0x02, 0x40, 0x00, 0x00});
  page.h.reply({0xA0, 0x3A, 0x41, 0x00, 0x00});
  ASSERT_EQ(page.sent().back(), pl({0x31, 0x3A, 0x42}));
}

TEST(DefectLoadFaults, ALoadThatCannotFinishGivesTheLinkBackAndSaysWhere) {
  const Ending rows[] = {
      {"a lost answer", [](DefectPageSetup& p) { p.giveUpOnTheAnswer(); }, "the camera did not answer"},
      {"Cancel", [](DefectPageSetup& p) { p.h["CancelPush"].userClick(); }, "cancelled"},
      {"a refused answer",
       [](DefectPageSetup& p) {
         p.h.reply({0xA1, 0x3A, 0x42});
       },
       "the camera refused it"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DefectPageSetup page;
    loadTwoChunks(page);
    // Meanwhile a command is refused, and the adjuster is told why.
    page.h["kizu_next"].userClick();
    EXPECT_TRUE(page.sent().empty());
    EXPECT_EQ(page.said(), "Nothing sent: the defect table is loading (chunk 3 of 6); Cancel ends the load");

    row.end(page);
    EXPECT_TRUE(page.h.w().link.gateOpen());
    EXPECT_TRUE(has(page.said(), std::string("Load stopped at chunk 3 of 6: ") + row.said)) << page.said();
    EXPECT_TRUE(has(page.said(), "the rows from F on are not the camera's")) << page.said();
    page.sent();
    // The program is usable again.
    page.h["kizu_next"].userClick();
    EXPECT_EQ(page.sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x31})});
    EXPECT_EQ(page.said(), "Auto Next sent") << "the next command takes the message back";
  }
}

TEST_F(CcdDefectPage, AnAnswerToAnEarlierCommandLeavesTheLoadWaitingForItsChunk) {
  h["Defect_A"].userClick();
  h["kizu_load"].userClick();  // before the row flag's answer came
  sent();
  h.reply({0xA0, 0x3A, 0x03, 0x00, 0x01});
  EXPECT_FALSE(h.w().link.gateOpen());
  EXPECT_FALSE(h.w().settled()) << "the load has not finished";
  EXPECT_TRUE(has(h.w().pendingWork(), "the defect table load waits for chunk 1 of 6"))
      << h.w().pendingWork();
  h.reply({0xA0, 0x3A, 0x40, 0x00, 0x10, 0x02, 0x20});
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x3A, 0x41})});
  EXPECT_EQ(h["a_x"].text(), "0010");
}

TEST_F(CcdDefectPage, AfterAnAnswerToAnEarlierCommandTheChunkIsStillSupervised) {
  h["Defect_A"].userClick();
  h["kizu_load"].userClick();  // before the row flag's answer came
  sent();
  h.reply({0xA0, 0x3A, 0x03, 0x00, 0x01});
  // The camera says nothing more: the chunk's read goes out once more, then
  // the load ends and says so, and the program is usable again.
  h.loop.advance(kResendMs);
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x3A, 0x40})});
  giveUpOnTheAnswer();
  EXPECT_TRUE(h.w().settled()) << h.w().pendingWork();
  EXPECT_TRUE(h.w().link.gateOpen());
  EXPECT_TRUE(has(said(), "Load stopped at chunk 1 of 6: the camera did not answer")) << said();
}

TEST_F(CcdDefectPage, StartEndsALoadAndSearches) {
  loadTwoChunks(*this);
  h["kizu_start"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x30, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x09})});
  EXPECT_TRUE(h.w().link.gateOpen());
  EXPECT_FALSE(h["Defect_A"].checked() || h["Defect_B"].checked());
}

TEST_F(CcdDefectPage, AChunkThatComesAfterTheLoadStoppedIsNotTheTables) {
  loadTwoChunks(*this);
  h["CancelPush"].userClick();
  sent();
  h.reply({0xA0, 0x3A, 0x42, 0x00, 0x50, 0x02, 0x60, 0x00, 0x70, 0x02, 0x80, 0x00, 0x00});
  EXPECT_TRUE(sent().empty()) << "no further chunk is asked for";
  EXPECT_EQ(h["f_x"].text(), "") << "nor shown";
  EXPECT_FALSE(h["Defect_F"].checked());
}

TEST_F(CcdDefectPage, ACursorMoveWhileTheLinkIsBusyGoesOutOnceItIsFree) {
  h["kizu_load"].userClick();
  h["kizu_right"].userClick();
  h.loop.advance(3 * DefectPage::kAutoTimerMs);
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x3A, 0x40})}) << "the move waits";
  EXPECT_EQ(said(), "") << "it is not refused";
  EXPECT_FALSE(h.w().settled());
  EXPECT_TRUE(has(h.w().pendingWork(), "the defect cursor's move")) << h.w().pendingWork();
  for (std::uint8_t k = 0; k < 6; ++k) {
    h.reply({0xA0, 0x3A, static_cast<std::uint8_t>(0x40 + k), 0x00, 0x50, 0x02, 0x10});
    sent();
  }
  EXPECT_EQ(h["a_x"].text(), "0050") << "the camera's row A";
  h.loop.advance(DefectPage::kAutoTimerMs);
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0, 0, 0x01})});
  EXPECT_EQ(h["a_x"].text(), "0001") << "the row shows what the camera now holds";
  h.reply({0xA0, 0x3A, 0x02});
  EXPECT_TRUE(h.w().settled());
}

TEST(EepReadFaults, AChainThatCannotFinishEndsAndTheRowsCanBeEditedAgain) {
  const Ending rows[] = {
      {"a lost answer", [](DefectPageSetup& p) { p.giveUpOnTheAnswer(); }, "the camera did not answer"},
      {"Cancel", [](DefectPageSetup& p) { p.h["CancelPush"].userClick(); }, "cancelled"},
      {"a refused answer",
       [](DefectPageSetup& p) {
         p.h.reply({0xA1, 0x36, 0x12});
       },
       "the camera refused the read"},
      {"a camera reset", [](DefectPageSetup& p) { p.h["ResetButton"].userClick(); }, "the camera was reset"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DefectPageSetup page(tables::Kizu);
    page.h["KizuEEP_Read"].userClick();
    page.h.reply({0xA0, 0x36, 0x12, 0x00, 0xC0, 0x00, 0x11, 0x00, 0x22});
    page.h.reply({0xA0, 0x36, 0x12, 0x00, 0xC2, 0x00, 0x33, 0x00, 0x44});
    ASSERT_EQ(page.sent().back(), pl({0x31, 0x36, 0x12, 0x00, 0xC4}));

    row.end(page);
    EXPECT_EQ(page.h.w().kizu.EepReadActive, 0);
    EXPECT_TRUE(has(page.said(), std::string("EEP READ stopped at row C: ") + row.said)) << page.said();
    page.sent();
    page.h["AH"].userSetText("0012");
    EXPECT_EQ(page.sent(), std::vector<Frame>{pl({0x21, 0x36, 0x17, 0x00, 0xC0, 0x00, 0x12, 0x00, 0x22})});
  }
}

TEST_F(KizuPageTest, AnEditWhileEepReadRunsIsNotWrittenAndTheAdjusterIsTold) {
  h["KizuEEP_Read"].userClick();
  h.reply({0xA0, 0x36, 0x12, 0x00, 0xC0, 0x00, 0x11, 0x00, 0x22});
  sent();
  h["AH"].userSetText("0099");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(said(),
            "Row A not written: EEP READ is still reading the rows; edit it again once it has finished");
}

TEST_F(KizuPageTest, ACommandBetweenTwoStepsOfTheChainDoesNotBreakIt) {
  h["KizuEEP_Read"].userClick();
  h.reply({0xA0, 0x36, 0x12, 0x00, 0xC0, 0x00, 0x11, 0x00, 0x22});
  h["COFF"].userClick();  // goes out while row B's answer is on its way
  EXPECT_EQ(sent().back(), pl({0x21, 0x36, 0x18, 0x00}));
  h.reply({0xA0, 0x36, 0x12, 0x00, 0xC2, 0x00, 0x33, 0x00, 0x44});
  EXPECT_EQ(h["BH"].text(), "0033");
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x36, 0x12, 0x00, 0xC4})});
  h.reply({0xA0, 0x36, 0x18, 0x00});  // the cursor write's answer
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(h.w().kizu.EepReadActive, 1);
}

TEST_F(KizuPageTest, DefectReadWhoseAnswerIsLostGivesItsButtonBack) {
  h["KizuRead"].userClick();
  ASSERT_FALSE(h["KizuRead"].enabled());
  giveUpOnTheAnswer();
  EXPECT_TRUE(h["KizuRead"].enabled());
}

}  // namespace
}  // namespace z3u70::testing
