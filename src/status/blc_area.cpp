/*
 * Gives the backlight-compensation boxes the shared 48-box grid packing under the BLCCheck prefix,
 * and enables or disables all of them together.
 */
#include "status/blc_area.h"

#include "status/cell_grid.h"

namespace z3u70 {

namespace {
constexpr const char* kBlcBox = "BLCCheck";
}

std::string blcCheckName(int n) {
  return gridBoxName(kBlcBox, n);
}

BlcAreaBytes PackBlcArea(const ControlModel& c) {
  return packGrid(c, kBlcBox);
}

void UnpackBlcArea(ControlModel& c, const BlcAreaBytes& bytes) {
  unpackGrid(c, kBlcBox, bytes);
}

void SetBlcAreaEnabled(ControlModel& c, bool on) {
  for (int n = 1; n <= kBlcAreaBoxes; ++n) c[blcCheckName(n)].setEnabled(on);
}

}  // namespace z3u70
