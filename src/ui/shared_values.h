#pragma once
// Values shared by several subsystems, owned by the main window.
#include <array>
#include <cstdint>

namespace z3u70 {

struct SharedValues {
  // Word view: entry a = EEPROM word a (low 16 bits); entries 0..255 also
  // shadow DSP register n. Byte view: entries 2a, 2a+1 = low, high byte of
  // word a, as the block frame sends them.
  std::array<std::int32_t, 2048> AdjustImage{};
  std::int32_t PictureWidth = 1;
  std::int32_t PictureHeight = 1;
  std::uint8_t TvSystemNtsc = 0;
  std::uint16_t MarkX = 0;
  std::uint16_t MarkY = 0;
};

}  // namespace z3u70
