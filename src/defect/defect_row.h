#pragma once
// One entry of the camera's table of defective CCD pixels, and DefectRow,
// the four bytes it travels and is stored in (two 16-bit words, high byte
// first):
//
//   byte 0   0 0 0 0 0 0 H9 H8     (bits 7..2 are 0 when written, ignored when read)
//   byte 1   H7 .. H0
//   byte 2   c c c c REV FIX ON V8 (c: 0 when written; in row O's EEPROM image
//                                   the cursor code, ignored elsewhere)
//   byte 3   V7 .. V0
//
// Rows A..O have the indices 0..14; the EEPROM holds row r at the word
// address 0xC0 + 2r, and the cursor code that marks row r is r + 1 (0: no
// row is marked).
#include <array>
#include <cstdint>
#include <string>

namespace z3u70 {

struct DefectEntry {
  unsigned h = 0;  // 0..0x3FF
  unsigned v = 0;  // 0..0x1FF
  bool on = false, fix = false, rev = false;
  bool operator==(const DefectEntry&) const = default;
};

using DefectRow = std::array<std::uint8_t, 4>;

inline constexpr int kDefectRows = 15;
inline constexpr unsigned kMaxDefectH = 0x3FF;
inline constexpr unsigned kMaxDefectV = 0x1FF;

// H and V beyond their fields are cut to them (callers check ranges first).
DefectRow PackDefectRow(const DefectEntry& e);
DefectEntry UnpackDefectRow(const DefectRow& row);
// The cursor code row O's EEPROM image carries in the top bits of byte 2.
inline int cursorCodeOf(const DefectRow& rowO) {
  return rowO[2] >> 4;
}

// Row index 0..14 -> "A".."O".
std::string defectRowLetter(int row);
// Row index 0..14 -> "a".."o", as the "CCD Defect" page names a row's
// controls (a_fix, a_x).
std::string defectRowLower(int row);
// "A".."O" or "a".."o" -> 0..14; -1 for anything else.
int defectRowIndex(const std::string& letter);
// The EEPROM word address of row r.
inline constexpr unsigned defectRowAddress(int row) {
  return 0xC0u + 2u * static_cast<unsigned>(row);
}
// The row stored at that EEPROM address, or -1 when none is.
int defectRowAt(unsigned address);

}  // namespace z3u70
