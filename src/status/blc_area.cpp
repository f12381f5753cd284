#include "status/blc_area.h"

#include <cstdio>

namespace z3u70 {

std::string blcCheckName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "BLCCheck%02d", n);
  return name;
}

BlcAreaBytes PackBlcArea(const ControlModel& c) {
  BlcAreaBytes bytes{};
  for (int n = 1; n <= kBlcAreaBoxes; ++n)
    if (c[blcCheckName(n)].checked()) bytes[(n - 1) / 8] |= static_cast<std::uint8_t>(1u << ((n - 1) % 8));
  return bytes;
}

void UnpackBlcArea(ControlModel& c, const BlcAreaBytes& bytes) {
  for (int n = 1; n <= kBlcAreaBoxes; ++n)
    c[blcCheckName(n)].setChecked((bytes[(n - 1) / 8] >> ((n - 1) % 8)) & 1);
}

void SetBlcAreaEnabled(ControlModel& c, bool on) {
  for (int n = 1; n <= kBlcAreaBoxes; ++n) c[blcCheckName(n)].setEnabled(on);
}

}  // namespace z3u70
