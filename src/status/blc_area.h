#pragma once
// The backlight-compensation area: 48 check boxes BLCCheck01..BLCCheck48
// travel as six bytes. Byte b bit i (bit 0 least significant) is box 8b+i+1,
// so BLCCheck01 is bit 0 of byte 0 and BLCCheck48 bit 7 of byte 5.
#include <array>
#include <cstdint>
#include <string>

#include "ui/control_model.h"

namespace z3u70 {

inline constexpr int kBlcAreaBoxes = 48;
inline constexpr int kBlcAreaBytes = 6;

using BlcAreaBytes = std::array<std::uint8_t, kBlcAreaBytes>;

// "BLCCheck01" .. "BLCCheck48" for n = 1..48.
std::string blcCheckName(int n);

// The six area bytes built from the boxes' checked states.
BlcAreaBytes PackBlcArea(const ControlModel& c);
// Sets every box from its bit. A box whose state changes runs its click
// handler, as a user's click would.
void UnpackBlcArea(ControlModel& c, const BlcAreaBytes& bytes);
void SetBlcAreaEnabled(ControlModel& c, bool on);

}  // namespace z3u70
