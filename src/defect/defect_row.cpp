/*
 * Converts a DefectEntry to and from the four bytes of a row, and maps row indices to letters and
 * EEPROM word addresses.
 */
#include "defect/defect_row.h"

namespace z3u70 {

namespace {
// Flag bits in byte 2, above V8 in bit 0.
constexpr std::uint8_t kOn = 0x02, kFix = 0x04, kRev = 0x08;
}  // namespace

DefectRow PackDefectRow(const DefectEntry& e) {
  // With h 0x2A5, v 0x1C3, on and rev set, the row is 02 A5 0B C3 (0x01 | 0x02 | 0x08 = 0x0B).
  const unsigned h = e.h & kMaxDefectH, v = e.v & kMaxDefectV;
  return {static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h & 0xFF),
          static_cast<std::uint8_t>((v >> 8) | (e.on ? kOn : 0) | (e.fix ? kFix : 0) | (e.rev ? kRev : 0)),
          static_cast<std::uint8_t>(v & 0xFF)};
}

DefectEntry UnpackDefectRow(const DefectRow& row) {
  // The masks strip the flags and any cursor code from V, and any high bits from H.
  return {.h = (static_cast<unsigned>(row[0]) << 8 | row[1]) & kMaxDefectH,
          .v = (static_cast<unsigned>(row[2]) << 8 | row[3]) & kMaxDefectV,
          .on = (row[2] & kOn) != 0,
          .fix = (row[2] & kFix) != 0,
          .rev = (row[2] & kRev) != 0};
}

std::string defectRowLetter(int row) {
  return std::string(1, static_cast<char>('A' + row));
}

std::string defectRowLower(int row) {
  return std::string(1, static_cast<char>('a' + row));
}

int defectRowIndex(const std::string& letter) {
  if (letter.size() != 1) return -1;
  const char ch = letter[0];
  if (ch >= 'A' && ch < 'A' + kDefectRows) return ch - 'A';
  if (ch >= 'a' && ch < 'a' + kDefectRows) return ch - 'a';
  return -1;
}

int defectRowAt(unsigned address) {
  // Only even addresses from 0xC0 to 0xDC are rows: 0xC4 is row C (2), while 0xC5 and 0xDE give
  // -1.
  if (address < defectRowAddress(0) || address > defectRowAddress(kDefectRows - 1) || address % 2 != 0)
    return -1;
  return static_cast<int>((address - defectRowAddress(0)) / 2);
}

}  // namespace z3u70
