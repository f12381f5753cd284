#pragma once
// What both defect pages put into their commands beside the codes, groups
// and items that link/protocol.h names.
#include <cstdint>

namespace z3u70::defect_bytes {

// The last byte of the row flag and cursor position commands.
inline constexpr std::uint8_t kApply = 0x01;

// A 16-bit value travels high byte first.
inline constexpr std::uint8_t highByte(unsigned v) {
  return static_cast<std::uint8_t>(v >> 8 & 0xFF);
}
inline constexpr std::uint8_t lowByte(unsigned v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace z3u70::defect_bytes
