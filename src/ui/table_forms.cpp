// The two small windows beside the main one, each a Form row with its
// controls: the push switches that work the camera's on-screen menu, and
// the Adjust Parameter window of the defect correction.
#include "ui/tables.h"

namespace z3u70::tables {

// The rows are laid out by hand, a control to a line or two, so that a page reads as its grid.
// clang-format off

std::vector<ControlDef> forms() {
  using K = Kind;
  return {
      // ---- "Z3K7-SW": the camera's four push switches, laid out as a cross.
      // Names and captions do not match: push_left is "Enter", push_right "Pre".
      {.kind = K::Form, .name = "FSZ3K7", .caption = "Z3K7-SW"},
      {.kind = K::GroupBox, .name = "push_sw", .parent = "FSZ3K7", .caption = "Push SW", .row = 0},
      {.kind = K::Button, .name = "push_up", .parent = "push_sw", .caption = "Up", .row = 0, .col = 1, .width = 56},
      {.kind = K::Button, .name = "push_left", .parent = "push_sw", .caption = "Enter", .row = 1, .col = 0,
       .width = 56},
      {.kind = K::Button, .name = "push_right", .parent = "push_sw", .caption = "Pre", .row = 1, .col = 2,
       .width = 56},
      {.kind = K::Button, .name = "push_down", .parent = "push_sw", .caption = "Down", .row = 2, .col = 1,
       .width = 56},

      // ---- "Adjust Parameter": three fixed values, filled once at creation.
      {.kind = K::Form, .name = "KizuInfo", .caption = "Adjust Parameter"},
      {.kind = K::Label, .name = "Adjust_X", .parent = "KizuInfo", .caption = "X", .row = 0, .col = 0},
      {.kind = K::Edit, .name = "AdjustX", .parent = "KizuInfo", .readOnly = true, .row = 0, .col = 1, .width = 40},
      {.kind = K::Label, .name = "Adjust_Y", .parent = "KizuInfo", .caption = "Y", .row = 1, .col = 0},
      {.kind = K::Edit, .name = "AdjustY", .parent = "KizuInfo", .readOnly = true, .row = 1, .col = 1, .width = 40},
      {.kind = K::Label, .name = "Adjust_Pk", .parent = "KizuInfo", .caption = "Pk", .row = 2, .col = 0},
      {.kind = K::Edit, .name = "AdjustPk", .parent = "KizuInfo", .readOnly = true, .row = 2, .col = 1,
       .width = 40},
  };
}

// clang-format on

}  // namespace z3u70::tables
