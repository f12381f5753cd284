/*
 * Names, packs and unpacks the 48 check boxes of a grid that travels as six bytes.
 */
#include "status/cell_grid.h"

#include <cstdio>

namespace z3u70 {

std::string gridBoxName(const char* prefix, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%02d", prefix, n);
  return name;
}

GridBytes packGrid(const ControlModel& c, const char* prefix) {
  GridBytes bytes{};
  // Box n lands in byte (n-1)/8, bit (n-1)%8: box 10 is bit 1 of byte 1.
  for (int n = 1; n <= kGridBoxes; ++n)
    if (c[gridBoxName(prefix, n)].checked())
      bytes[static_cast<std::size_t>((n - 1) / kGridColumns)] |=
          static_cast<std::uint8_t>(1u << ((n - 1) % kGridColumns));
  return bytes;
}

void unpackGrid(ControlModel& c, const char* prefix, const GridBytes& bytes) {
  // Every box is set, checked or not, so one call rewrites the whole grid.
  for (int n = 1; n <= kGridBoxes; ++n)
    c[gridBoxName(prefix, n)].setChecked(
        (bytes[static_cast<std::size_t>((n - 1) / kGridColumns)] >> ((n - 1) % kGridColumns)) & 1);
}

}  // namespace z3u70
