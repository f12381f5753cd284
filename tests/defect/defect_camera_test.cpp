// The defect pages against the simulated camera: the search finds the
// sensor's defects, Load shows the camera's working table on the map, EEP
// READ shows the rows its EEPROM holds, and an edited row is stored there.
#include <gtest/gtest.h>

#include "defect/defect_row.h"
#include "link/hex.h"
#include "support/sim_harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

class DefectCamera : public ::testing::Test {
 protected:
  // The fixture double-clicks the title and types the service code, which opens the defect pages
  // to the tests.
  DefectCamera() {
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
  }
  void show(int page) {
    h["PageControl1"].userSelectPage(page);
    h.run();
  }
  void click(const std::string& name) {
    h[name].userClick();
    h.run();
  }
  SimHarness h;
};

TEST_F(DefectCamera, TheSearchFindsEveryDefectOfTheSensorAndEntersItInItsRow) {
  show(tables::CcdDefect);
  // The sensor's defects are copied first, and the test needs at least three so that the search
  // can step through several.
  const auto defects = h.cam().sensorDefects;
  ASSERT_GE(defects.size(), 3u);
  click("kizu_start");
  // Each "next" must report the following defect in order. It checks the found coordinates, the
  // row picked in Kizu_abc, that row's checkbox and X edit, and the camera's own table.
  for (std::size_t i = 0; i < defects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h["kizu_rtn"].itemIndex(), 0) << "Success";
    EXPECT_EQ(h["kizu_rtn_x"].text(), hex_word(defects[i].x));
    EXPECT_EQ(h["kizu_rtn_y"].text(), hex_word(defects[i].y));
    const int row = h["Kizu_abc"].itemIndex();
    ASSERT_GE(row, 0);
    EXPECT_TRUE(h["Defect_" + defectRowLetter(row)].checked());
    EXPECT_EQ(h[defectRowLower(row) + "_x"].text(), hex_word(defects[i].x));
    EXPECT_EQ(h.cam().defects[static_cast<std::size_t>(row)].h, defects[i].x) << "the camera's row too";
    click("kizu_next");
  }
  // Past the last defect the result turns to "Not found".
  EXPECT_EQ(h["kizu_rtn"].itemIndex(), 1) << "Not found past the last";
}

TEST_F(DefectCamera, LoadShowsTheCamerasWorkingTableOnTheMap) {
  auto& rows = h.cam().defects;
  // Rows E and J are set before the page is shown, so Load must show them as the camera holds
  // them.
  rows[4] = {.h = 0x200, .v = 0x100, .on = true, .fix = true};
  rows[9] = {.h = 0x2FE, .v = 0x0FF, .on = false, .rev = true};
  show(tables::CcdDefect);
  click("kizu_load");
  for (int r = 0; r < kDefectRows; ++r) {
    const auto& e = rows[static_cast<std::size_t>(r)];
    const std::string l = defectRowLower(r);
    EXPECT_EQ(h[l + "_x"].text(), hex_word(e.h)) << r;
    EXPECT_EQ(h[l + "_y"].text(), hex_word(e.v)) << r;
    EXPECT_EQ(h["Defect_" + defectRowLetter(r)].checked(), e.on) << r;
    EXPECT_EQ(h[l + "_fix"].checked(), e.fix) << r;
    EXPECT_EQ(h[l + "_rev"].checked(), e.rev) << r;
  }
  const auto& marks = h["Shape1"].marks();
  // The map has 15 marks, but only the rows that are ON carry a label.
  ASSERT_EQ(marks.size(), 15u);
  int labelled = 0;
  for (const auto& m : marks) labelled += !m.label.empty();
  EXPECT_EQ(labelled, 2) << "rows A (the sensor's first defect) and E are on; J is not";
  // After Load, the gate is open again and nothing is pending.
  EXPECT_TRUE(h.w().link.gateOpen());
  EXPECT_TRUE(h.w().settled());
}

TEST_F(DefectCamera, EepReadShowsTheStoredRowsAndAnEditedRowIsStored) {
  show(tables::Kizu);
  auto& eeprom = h.cam().eeprom;
  eeprom[0xC6] = 0x0123;                                             // row D
  eeprom[0xC7] = 0x0E45;                                             // ON, FIX, REV, V 0x45
  eeprom[0xDD] = static_cast<std::uint16_t>(eeprom[0xDD] | 0x4000);  // cursor on row D
  click("KizuEEP_Read");
  for (int r = 0; r < kDefectRows; ++r) {
    const unsigned a = defectRowAddress(r);
    // Each row is two EEPROM words. Splitting them into four bytes, high byte first, reproduces
    // the row as the page must show it.
    const DefectEntry e = UnpackDefectRow(
        {static_cast<std::uint8_t>(eeprom[a] >> 8), static_cast<std::uint8_t>(eeprom[a]),
         static_cast<std::uint8_t>(eeprom[a + 1] >> 8), static_cast<std::uint8_t>(eeprom[a + 1])});
    const std::string x = defectRowLetter(r);
    EXPECT_EQ(h[x + "H"].text(), hex_word(e.h)) << x;
    EXPECT_EQ(h[x + "V"].text(), hex_word(e.v)) << x;
    EXPECT_EQ(h[x + "ON"].checked(), e.on) << x;
  }
  EXPECT_EQ(h["DH"].text(), "0123");
  EXPECT_TRUE(h["DON"].checked() && h["DF"].checked() && h["DR"].checked());
  // The cursor code set in 0xDD marks row D.
  EXPECT_TRUE(h["DC"].checked());

  h["GH"].userSetText("0321");
  h["GV"].userSetText("0054");
  // Clicking ON stores row G: 0xCC takes the typed H of 0x0321, and 0xCD holds the typed V of 0x54
  // in its low byte together with the row's switch bits.
  click("GON");
  EXPECT_EQ(eeprom[0xCC], 0x0321);
  EXPECT_EQ(eeprom[0xCD], 0x0254);
  // Storing a row leaves the cursor code in the top four bits of 0xDD as it was.
  EXPECT_EQ(eeprom[0xDD] >> 12, 4) << "the cursor code stays";
}

}  // namespace
}  // namespace z3u70::testing
