// The "Kizu" page: each row written whole as soon as it is complete, the
// cursor code, the EEPROM read chain over the fifteen rows, "Defect Read"
// and "Data Write", as the camera sees them.
#include "defect/defect_pages.h"
#include "defect/defect_row.h"

namespace z3u70::testing {
namespace {

std::uint8_t u8(unsigned v) {
  return static_cast<std::uint8_t>(v);
}

// A user action: "NAME=TEXT" types the text into an edit, "NAME" clicks.
void act(Harness& h, const std::string& a) {
  const auto eq = a.find('=');
  if (eq == std::string::npos)
    h[a].userClick();
  else
    h[a.substr(0, eq)].userSetText(a.substr(eq + 1));
}

// The answer to the read of one row: its address, then its four bytes.
void answerRow(Harness& h, unsigned address, DefectRow b) {
  h.reply({0xA0, 0x36, 0x12, u8(address >> 8), u8(address), b[0], b[1], b[2], b[3]});
}

Frame rowWrite(unsigned address, DefectRow b) {
  return pl({0x21, 0x36, 0x17, 0x00, u8(address), b[0], b[1], b[2], b[3]});
}

TEST(KizuRows, ARowIsWrittenWholeWhenAnEditLeavesBothFieldsAtFourDigits) {
  const struct {
    const char* what;
    std::vector<std::string> before;
    std::string last;
    std::vector<Frame> written;
  } rows[] = {
      {"H not yet whole", {"AV=0100"}, "AH=012", {}},
      {"the fourth digit",
       {"AON", "AR", "AV=0100", "AH=012"},
       "AH=0123",
       {pl({0x21, 0x36, 0x17, 0x00, 0xC0, 0x01, 0x23, 0x01 | 0x02 | 0x08, 0x00})}},
      {"ON clicked",
       {"CH=0100", "CV=0020"},
       "CON",
       {pl({0x21, 0x36, 0x17, 0x00, 0xC4, 0x01, 0x00, 0x02, 0x20})}},
      {"ON cleared",
       {"CON", "CH=0100", "CV=0020"},
       "CON",
       {pl({0x21, 0x36, 0x17, 0x00, 0xC4, 0x01, 0x00, 0x00, 0x20})}},
      {"lower-case digits",
       {"BF", "BH=01ab"},
       "BV=00cd",
       {pl({0x21, 0x36, 0x17, 0x00, 0xC2, 0x01, 0xAB, 0x04, 0xCD})}},
      {"the largest position",
       {"OH=03FF", "OV=01FF"},
       "OR",
       {pl({0x21, 0x36, 0x17, 0x00, 0xDC, 0x03, 0xFF, 0x01 | 0x08, 0xFF})}},
      {"V empty", {"DON", "DF", "DR"}, "DH=0001", {}},
      {"a digit taken back", {"EH=0001", "EV=0002"}, "EV=000", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DefectPageSetup page(tables::Kizu);
    for (const auto& a : row.before) act(page.h, a);
    page.sent();
    act(page.h, row.last);
    EXPECT_EQ(page.sent(), row.written);
  }
}

// A field that is not hexadecimal, or beyond its range, would put the
// defect somewhere the adjuster never typed: nothing is written, the edit is
// marked and the status bar says why until the field is put right.
TEST(KizuRows, AFieldThatIsNotAPositionIsMarkedAndNotWritten) {
  const struct {
    std::string typed;
    const char* marked;
    const char* said;
  } rows[] = {
      {"BH=FFFF", "BH", "BH \"FFFF\" is beyond 03FF: row B not written"},
      {"BH=0400", "BH", "BH \"0400\" is beyond 03FF"},
      {"BH=0G00", "BH", "BH \"0G00\" is not hexadecimal: row B not written"},
      {"BV=0200", "BV", "BV \"0200\" is beyond 01FF: row B not written"},
      {"BV=+001", "BV", "is not hexadecimal"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    DefectPageSetup page(tables::Kizu);
    act(page.h, "BH=0100");
    act(page.h, "BV=0010");
    page.sent();
    act(page.h, row.typed);
    EXPECT_TRUE(page.sent().empty());
    EXPECT_TRUE(page.h[row.marked].marked());
    EXPECT_NE(page.said().find(row.said), std::string::npos) << page.said();
    // Put right, the row goes out and the mark and the message go.
    act(page.h, std::string(row.marked) + "=0011");
    EXPECT_EQ(page.sent().size(), 1u);
    EXPECT_FALSE(page.h[row.marked].marked());
    EXPECT_EQ(page.said(), std::string(row.marked) + " set to 0011");
  }
}

TEST_F(KizuPageTest, TheCursorButtonsWriteTheCodeOfTheirRow) {
  const struct {
    const char* button;
    std::uint8_t code;
  } rows[] = {{"COFF", 0x00}, {"OC", 0x0F}, {"AC", 0x01}, {"AC", 0x01}, {"HC", 0x08}};
  for (const auto& row : rows) {
    h[row.button].userClick();  // a click on the button already chosen writes again
    EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x36, 0x18, row.code})}) << row.button;
    EXPECT_TRUE(h[row.button].checked());
  }
  EXPECT_FALSE(h["COFF"].checked()) << "one group of sixteen";
}

TEST_F(KizuPageTest, EepReadFillsTheFifteenRowsOneAnswerAfterAnotherAndWritesNone) {
  h["KizuEEP_Read"].userClick();
  for (int r = 0; r < kDefectRows; ++r) {
    const unsigned a = defectRowAddress(r);
    ASSERT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x36, 0x12, 0x00, u8(a)})}) << r;
    const DefectEntry e{.h = 0x100u + static_cast<unsigned>(r),
                        .v = 0x1F0u + static_cast<unsigned>(r),
                        .on = r % 2 == 0,
                        .fix = r % 3 == 0,
                        .rev = r % 5 == 0};
    answerRow(h, a, PackDefectRow(e));
  }
  // Fifteen rows changed and none was written back; the cursor code of
  // row O (none) chose COFF, which is the camera's already: not written.
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(h["COFF"].checked());
  EXPECT_EQ(h.w().kizu.EepReadActive, 0);
  EXPECT_EQ(h["AH"].text(), "0100");
  EXPECT_EQ(h["AV"].text(), "01F0");
  EXPECT_EQ(h["OH"].text(), "010E");
  EXPECT_EQ(h["OV"].text(), "01FE");
  EXPECT_TRUE(h["AON"].checked() && h["AF"].checked() && h["AR"].checked());
  EXPECT_TRUE(!h["BON"].checked() && !h["BF"].checked() && !h["BR"].checked());
  EXPECT_TRUE(h["DF"].checked() && h["FR"].checked() && h["OON"].checked());
  // The rows are the adjuster's again: an edit is written.
  h["BH"].userSetText("0002");
  EXPECT_EQ(sent(), std::vector<Frame>{rowWrite(0xC2, PackDefectRow({.h = 2, .v = 0x1F1}))});
}

TEST_F(KizuPageTest, RowOsAnswerCarriesTheCursorCode) {
  // The code read chooses its button, and is not written back: the camera
  // holds it already.
  const struct {
    std::uint8_t r7;
    const char* chosen;
    std::vector<Frame> written;
  } rows[] = {
      {0xF3, "OC", {}},
      {0xF3, "OC", {}},
      {0x02, "COFF", {}},
      {0x32, "CC", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.chosen);
    h["KizuEEP_Read"].userClick();
    for (int r = 0; r + 1 < kDefectRows; ++r) answerRow(h, defectRowAddress(r), {});
    sent();
    answerRow(h, 0xDC, {0x00, 0x00, row.r7, 0x00});
    EXPECT_EQ(sent(), row.written);
    EXPECT_TRUE(h[row.chosen].checked());
    EXPECT_EQ(h["OV"].text(), row.r7 & 0x01 ? "0100" : "0000");
    EXPECT_EQ(h["OON"].checked(), (row.r7 & 0x02) != 0);
    EXPECT_FALSE(h["OF"].checked() || h["OR"].checked());
  }
}

TEST_F(KizuPageTest, AnAnswerForAnotherAddressFillsNothingAndTheChainWaitsForItsOwn) {
  h["KizuEEP_Read"].userClick();
  sent();
  // Not the row asked for (a doubled or stray answer): no row takes it.
  answerRow(h, 0xC6, {0x01, 0x23, 0x03, 0x45});
  for (const char* n : {"AH", "BH", "DH"}) EXPECT_EQ(h[n].text(), "") << n;
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(h.w().kizu.EepReadActive, 1);
  answerRow(h, 0xC0, {0x00, 0x07, 0x00, 0x08});
  EXPECT_EQ(h["AH"].text(), "0007");
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x36, 0x12, 0x00, 0xC2})}) << "the next address asked for";
}

TEST_F(KizuPageTest, DefectReadShowsBothResultsAndDataWriteCopiesOneIntoARow) {
  h["KizuRead"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x36, 0x02})});
  EXPECT_FALSE(h["KizuRead"].enabled()) << "until its answer";
  h.reply({0xA0, 0x36, 0x02, 0x01, 0x23, 0x00, 0x45, 0xEE, 0xEE, 0x04, 0x56, 0x00, 0x78});
  EXPECT_TRUE(h["KizuRead"].enabled());
  EXPECT_EQ(h["kin_x1"].text(), "0123");
  EXPECT_EQ(h["kin_y1"].text(), "0045");
  EXPECT_EQ(h["kin_x2"].text(), "0456") << "shown whole, beyond the H field";
  EXPECT_EQ(h["kin_y2"].text(), "0078");

  // Nothing until both the row and the line are chosen.
  h["KizuWrite"].userClick();
  h["KizuLine"].userSelect(0);
  h["KizuWrite"].userClick();
  EXPECT_TRUE(sent().empty());

  h["KizuAddress"].userSelect(2);  // "2C"
  h["CON"].userClick();
  sent();
  for (int twice = 0; twice < 2; ++twice) {  // also when the row shows it already
    h["KizuWrite"].userClick();
    EXPECT_EQ(h["CH"].text(), "0123");
    EXPECT_EQ(h["CV"].text(), "0045");
    EXPECT_EQ(sent(), std::vector<Frame>{rowWrite(0xC4, PackDefectRow({.h = 0x123, .v = 0x45, .on = true}))});
  }
  // "Odd" lies beyond the H field: the row takes the text and is not written.
  h["KizuLine"].userSelect(1);
  h["KizuWrite"].userClick();
  EXPECT_EQ(h["CH"].text(), "0456");
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(h["CH"].marked());
}

TEST_F(KizuPageTest, AnAnswerTheCameraRefusedShowsTheErrorBox) {
  h["KizuRead"].userClick();
  sent();
  h.reply({0xA1, 0x36, 0x02, 0x01, 0x23});
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, " Error ");
  EXPECT_EQ(h.dialogs.messages[0].caption, "ERR");
  EXPECT_EQ(h.dialogs.messages[0].buttons, Buttons::AbortRetryIgnore);
  EXPECT_EQ(h["kin_x1"].text(), "0000");
  EXPECT_TRUE(h["KizuRead"].enabled()) << "it may be pressed again";
}

}  // namespace
}  // namespace z3u70::testing
