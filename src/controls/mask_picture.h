#pragma once
// What the "Easy2" page's preview draws, taken from the values its controls
// show (nothing is asked of the camera): the four privacy masks of the
// position shown and the motion-detection area, over the picture.
//
// Mask edges count in cells of the camera's picture grid, which the camera
// does not report; the preview takes 64 x 48 cells (the picture's 4:3) and
// widens the grid to hold any larger number the camera reports. The motion
// area divides the same picture into 8 x 6 cells.
#include <array>
#include <optional>
#include <vector>

#include "ui/control_model.h"

namespace z3u70 {

struct MaskPicture {
  static constexpr int kColumns = 64, kRows = 48;
  int columns = kColumns, rows = kRows;

  struct Mask {
    int n = 0;                  // 1..4
    int left = 0, top = 0;      // first cell covered
    int right = 0, bottom = 0;  // one past the last cell covered
    std::optional<bool> on;     // nothing selected: unknown
  };
  // The masks whose four edges are numbers, in order.
  std::vector<Mask> masks;

  std::array<bool, 48> motionCells{};
  std::optional<bool> detecting;  // MoDetect: nothing selected: unknown
};

MaskPicture maskPicture(const ControlModel& c);

}  // namespace z3u70
