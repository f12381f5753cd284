#pragma once
// The bytes of the defect commands and their answers, in one place for
// both defect pages.
#include <cstdint>

namespace z3u70::defect_bytes {

inline constexpr std::uint8_t kRead = 0x31;   // P0 "1"
inline constexpr std::uint8_t kWrite = 0x21;  // P0 "!"
inline constexpr std::uint8_t kAccepted = 0xA0;

// Group 0x3A (":"): the camera's search, the cursor and the working table.
inline constexpr std::uint8_t kSearchGroup = 0x3A;
inline constexpr std::uint8_t kCursorDisplay = 0x01;
inline constexpr std::uint8_t kCursorPosition = 0x02;
inline constexpr std::uint8_t kRowOn = 0x03, kRowFix = 0x10, kRowRev = 0x11;
inline constexpr std::uint8_t kSave = 0x20;  // the working table into the EEPROM rows
inline constexpr std::uint8_t kStart = 0x30, kNext = 0x31, kRetry = 0x32;
inline constexpr std::uint8_t kFirstChunk = 0x40;  // chunks 0..5 of the table: 0x40..0x45
// The last byte of the row flag and cursor position commands.
inline constexpr std::uint8_t kApply = 0x01;

// Group 0x36: the EEPROM image of the table, the defect read, adjust set.
inline constexpr std::uint8_t kDefectGroup = 0x36;
inline constexpr std::uint8_t kDetect = 0x02;  // the camera's results on an even and an odd line
inline constexpr std::uint8_t kAdjustSet = 0x05;
inline constexpr std::uint8_t kRowRead = 0x12;
inline constexpr std::uint8_t kRowWrite = 0x17;
inline constexpr std::uint8_t kCursorWrite = 0x18;

// A 16-bit value travels high byte first.
inline constexpr std::uint8_t highByte(unsigned v) {
  return static_cast<std::uint8_t>(v >> 8 & 0xFF);
}
inline constexpr std::uint8_t lowByte(unsigned v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace z3u70::defect_bytes
