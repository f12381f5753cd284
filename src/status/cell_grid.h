#pragma once
// A grid of 48 check boxes, 8 columns by 6 rows, that travels as six bytes,
// one per row, top row first: bit c (bit 0 least significant) of byte r is
// box 8r + c + 1, the box in row r and column c, column 0 at the left. The
// backlight-compensation area (BLCCheck01..48) and the motion-detection area
// (MoCheck01..48) are such grids.
#include <array>
#include <cstdint>
#include <string>

#include "ui/control_model.h"

namespace z3u70 {

inline constexpr int kGridBoxes = 48;
inline constexpr int kGridColumns = 8;
inline constexpr int kGridBytes = 6;

using GridBytes = std::array<std::uint8_t, kGridBytes>;

// The name of box n (1..48): prefix and two digits ("MoCheck07").
std::string gridBoxName(const char* prefix, int n);
// The six bytes built from the boxes' checked states.
GridBytes packGrid(const ControlModel& c, const char* prefix);
// Sets every box from its bit. A box whose state changes runs its click
// handler, as a user's click would.
void unpackGrid(ControlModel& c, const char* prefix, const GridBytes& bytes);

}  // namespace z3u70
