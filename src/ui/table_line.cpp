// "Line" page: IRIS bias adjustment and the automatic lens adjustment.
#include "ui/tables.h"
#include "ui/tables_pages.h"

namespace z3u70::tables {

// The rows are laid out by hand, a control to a line or two, so that a page reads as its grid.
// clang-format off

std::vector<ControlDef> linePage() {
  using K = Kind;
  return {
      {.kind = K::GroupBox, .name = "IRISAdjustBox", .parent = "Panel5", .caption = "IRIS Adjust", .row = 0,
       .col = 0},
      // Bias steps are accepted only inside the IRIS adjustment mode.
      {.kind = K::GroupBox, .name = "BiasBox", .parent = "IRISAdjustBox", .caption = "Bias", .row = 0, .col = 0,
       .colSpan = 2},
      {.kind = K::Edit, .name = "BiasNum", .parent = "BiasBox", .maxLength = 2, .enabled = false, .row = 0, .col = 0,
       .width = 30},
      {.kind = K::SpinButton, .name = "BiasSpinButton", .parent = "BiasBox", .enabled = false, .row = 0, .col = 1},
      {.kind = K::Button, .name = "IRISAdjustSet", .parent = "IRISAdjustBox", .caption = "Set", .row = 1, .col = 0},
      {.kind = K::Button, .name = "IRISAdjustExit", .parent = "IRISAdjustBox", .caption = "Exit", .enabled = false,
       .row = 1, .col = 1},
      {.kind = K::GroupBox, .name = "LensAdjustBox", .parent = "Panel5", .caption = "Lens Adjust", .row = 0,
       .col = 1},
      {.kind = K::Button, .name = "AdjustGo", .parent = "LensAdjustBox", .caption = "Adjust Go", .row = 0, .col = 0},
  };
}

// clang-format on

}  // namespace z3u70::tables
