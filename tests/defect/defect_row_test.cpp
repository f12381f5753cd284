// DefectRow: one defect entry packed into the four bytes the camera stores
// and sends, and read back from them.
#include "defect/defect_row.h"

#include <gtest/gtest.h>

namespace z3u70 {
namespace {

TEST(DefectRow, PacksAndUnpacksEveryField) {
  const struct {
    DefectEntry entry;
    DefectRow bytes;
  } rows[] = {
      {{.h = 0x123, .v = 0x045}, {0x01, 0x23, 0x00, 0x45}},
      {{.h = 0x3FF, .v = 0x1FF}, {0x03, 0xFF, 0x01, 0xFF}},
      {{.h = 0x100, .v = 0x020, .on = true}, {0x01, 0x00, 0x02, 0x20}},
      {{.h = 0, .v = 0, .fix = true}, {0x00, 0x00, 0x04, 0x00}},
      {{.h = 0, .v = 0x100, .rev = true}, {0x00, 0x00, 0x09, 0x00}},
      {{.h = 0x2AA, .v = 0x155, .on = true, .fix = true, .rev = true}, {0x02, 0xAA, 0x0F, 0x55}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.bytes));
    EXPECT_EQ(PackDefectRow(row.entry), row.bytes);
    EXPECT_EQ(UnpackDefectRow(row.bytes), row.entry);
  }
}

TEST(DefectRow, AReaderIgnoresTheBitsOutsideTheFields) {
  // Bits 7..2 of byte 0 and 7..4 of byte 2 (row O's cursor code) are not
  // part of the entry.
  EXPECT_EQ(UnpackDefectRow({0xFC | 0x01, 0x23, 0xF0 | 0x03, 0x45}),
            (DefectEntry{.h = 0x123, .v = 0x145, .on = true}));
  EXPECT_EQ(cursorCodeOf({0x00, 0x00, 0xF3, 0x00}), 15);
  EXPECT_EQ(cursorCodeOf({0x00, 0x00, 0x02, 0x00}), 0);
}

TEST(DefectRow, RowsLieTwoWordsApartFromC0) {
  EXPECT_EQ(defectRowAddress(0), 0xC0u);
  EXPECT_EQ(defectRowAddress(14), 0xDCu);
  for (int r = 0; r < kDefectRows; ++r) {
    EXPECT_EQ(defectRowAt(defectRowAddress(r)), r);
    EXPECT_EQ(defectRowIndex(defectRowLetter(r)), r);
    EXPECT_EQ(defectRowIndex(defectRowLower(r)), r);
  }
  for (unsigned notARow : {0xBEu, 0xC1u, 0xDDu, 0xDEu, 0x0u}) EXPECT_EQ(defectRowAt(notARow), -1) << notARow;
  for (const char* notALetter : {"P", "", "AB", "1"}) EXPECT_EQ(defectRowIndex(notALetter), -1) << notALetter;
}

}  // namespace
}  // namespace z3u70
