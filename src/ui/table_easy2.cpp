// "Easy2" page: power-on settings, colour bar, communication settings, the
// privacy masks of a preset position and motion detection.
//
// The page has no page panel; its sheet holds four columns: power-on, COMM
// and the mask position; masks 1 and 2; masks 3 and 4; motion.
#include <cstdio>

#include "ui/tables.h"
#include "ui/tables_pages.h"

namespace z3u70::tables {

// The rows are laid out by hand, a control to a line or two, so that a page reads as its grid.
// clang-format off

namespace {

std::string named(const char* format, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

// The controls of privacy mask n (1..4) in its group box.
void addMask(std::vector<ControlDef>& rows, int n, const char* box, const char* column, int row) {
  using K = Kind;
  const std::vector<std::string> offOn = {"OFF", "ON"};
  const std::string b = box;
  rows.push_back({.kind = K::GroupBox, .name = b, .parent = column, .caption = named("MASK%d", n), .row = row});
  rows.push_back({.kind = K::RadioGroup, .name = named("MASK_Mode%d", n), .parent = b, .caption = named("MASK%d", n),
                  .items = offOn, .columns = 2, .row = 0, .col = 0, .colSpan = 2});
  rows.push_back({.kind = K::RadioGroup, .name = named("MASK%d_Con", n), .parent = b, .caption = "Connect",
                  .items = offOn, .columns = 2, .row = 0, .col = 2, .colSpan = 2});
  rows.push_back({.kind = K::Edit, .name = named("MASK_HS%d", n), .parent = b, .caption = "H Start", .maxLength = 2,
                  .row = 1, .col = 0, .colSpan = 2, .width = 30});
  rows.push_back({.kind = K::Edit, .name = named("MASK_HE%d", n), .parent = b, .caption = "H End", .maxLength = 2,
                  .row = 1, .col = 2, .colSpan = 2, .width = 30});
  rows.push_back({.kind = K::Edit, .name = named("MASK_VS%d", n), .parent = b, .caption = "V Start", .maxLength = 2,
                  .row = 2, .col = 0, .colSpan = 2, .width = 30});
  rows.push_back({.kind = K::Edit, .name = named("MASK_VE%d", n), .parent = b, .caption = "V End", .maxLength = 2,
                  .row = 2, .col = 2, .colSpan = 2, .width = 30});
  const struct {
    const char* format;
    const char* caption;
    int row, col;
  } buttons[] = {
      {"MASK_U%d", "U", 3, 0}, {"MASK_D%d", "D", 3, 1}, {"MASK_L%d", "L", 3, 2}, {"MASK_R%d", "R", 3, 3},
      {"HS_MASK%d", "HS", 4, 0}, {"HL_MASK%d", "HL", 4, 1}, {"VS_MASK%d", "VS", 4, 2}, {"VL_MASK%d", "VL", 4, 3},
  };
  for (const auto& btn : buttons)
    rows.push_back({.kind = K::Button, .name = named(btn.format, n), .parent = b, .caption = btn.caption,
                    .row = btn.row, .col = btn.col, .width = 36});
  // Step of the move and size buttons.
  rows.push_back({.kind = K::Edit, .name = named("MASK_un%d", n), .parent = b, .caption = "Step", .maxLength = 1,
                  .row = 5, .col = 0, .colSpan = 2, .width = 24});
  rows.push_back({.kind = K::UpDown, .name = named("MASK_SP%d", n), .parent = b, .min = 1, .max = 8, .position = 1,
                  .associate = named("MASK_un%d", n), .row = 5, .col = 2});
  rows.push_back({.kind = K::Button, .name = named("MASK_ON%d", n), .parent = b, .caption = "SAVE", .row = 5, .col = 3});
  rows.push_back({.kind = K::CheckBox, .name = named("MASK_EEP%d", n), .parent = b, .caption = "EEPROM Write",
                  .visible = false, .enabled = false, .row = 6, .col = 0, .colSpan = 4});
}

}  // namespace

std::vector<ControlDef> easy2Page() {
  using K = Kind;
  const std::vector<std::string> offOn = {"OFF", "ON"};
  std::vector<ControlDef> rows = {
      {.kind = K::Panel, .name = "Easy2Column1", .parent = "TabSheet6", .row = 0, .col = 0},
      {.kind = K::Panel, .name = "Easy2Column2", .parent = "TabSheet6", .row = 0, .col = 1},
      {.kind = K::Panel, .name = "Easy2Column3", .parent = "TabSheet6", .row = 0, .col = 2},
      {.kind = K::Panel, .name = "Easy2Column4", .parent = "TabSheet6", .row = 0, .col = 3},

      // ---- power-on settings and colour bar -----------------------------------
      {.kind = K::GroupBox, .name = "PowerOnBox", .parent = "Easy2Column1", .caption = "POWER ON", .row = 0},
      {.kind = K::RadioGroup, .name = "BlueBack", .parent = "PowerOnBox", .caption = "BLUE BACK", .items = offOn,
       .columns = 2, .row = 0, .colSpan = 2},
      {.kind = K::GroupBox, .name = "PowerOnPosBox", .parent = "PowerOnBox", .caption = "POSITION", .row = 1,
       .col = 0, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "P_ON_POS", .parent = "PowerOnPosBox", .items = offOn, .columns = 2, .row = 0,
       .col = 0, .colSpan = 2},
      {.kind = K::Edit, .name = "P_ON_POS_E", .parent = "PowerOnPosBox", .maxLength = 2, .readOnly = true, .row = 1,
       .col = 0, .width = 30},
      {.kind = K::UpDown, .name = "P_ON_P_UpDown", .parent = "PowerOnPosBox", .min = 1, .max = 64, .position = 1,
       .wrap = true, .associate = "P_ON_POS_E", .row = 1, .col = 1},
      // The power-on mask is not offered on this camera: the box and its
      // controls stay hidden.
      {.kind = K::GroupBox, .name = "PowerOnMaskBox", .parent = "PowerOnBox", .caption = "MASK", .visible = false,
       .row = 2, .col = 0, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "P_ON_MASK", .parent = "PowerOnMaskBox", .items = offOn, .visible = false,
       .enabled = false, .columns = 2, .row = 0, .col = 0, .colSpan = 2},
      {.kind = K::Edit, .name = "P_ON_MASK_E", .parent = "PowerOnMaskBox", .maxLength = 2, .visible = false,
       .enabled = false, .readOnly = true, .row = 1, .col = 0, .width = 30},
      {.kind = K::UpDown, .name = "P_ON_M_UpDown", .parent = "PowerOnMaskBox", .min = 1, .max = 64, .position = 1,
       .visible = false, .enabled = false, .wrap = true, .associate = "P_ON_MASK_E", .row = 1, .col = 1},
      {.kind = K::RadioGroup, .name = "ColorBar", .parent = "Easy2Column1", .caption = "COLOR BAR", .items = offOn,
       .columns = 2, .row = 1},

      // ---- communication settings ---------------------------------------------
      {.kind = K::GroupBox, .name = "GroupBox32", .parent = "Easy2Column1", .caption = "COMM", .row = 2},
      {.kind = K::Edit, .name = "CommID", .parent = "GroupBox32", .maxLength = 3, .row = 0, .col = 0, .width = 40},
      {.kind = K::UpDown, .name = "CommUpDown", .parent = "GroupBox32", .min = 1, .max = 239, .position = 1,
       .wrap = true, .associate = "CommID", .row = 0, .col = 1},
      {.kind = K::Button, .name = "IDset", .parent = "GroupBox32", .caption = "Set", .row = 0, .col = 2},
      {.kind = K::RadioGroup, .name = "CommMode", .parent = "GroupBox32", .caption = "COMM Mode",
       .items = {"1:1", "1:N"}, .columns = 2, .row = 1, .col = 0, .colSpan = 3},

      // ---- mask position: every mask command addresses it ---------------------
      {.kind = K::GroupBox, .name = "GroupBox19", .parent = "Easy2Column1", .caption = "POSITION MASK", .row = 3},
      // Mask position whose masks the page reads (1..64), in two digits as
      // the camera's answer shows it.
      {.kind = K::Edit, .name = "MASK_POS", .parent = "GroupBox19", .caption = "Position", .text = "64",
       .maxLength = 2, .row = 0, .col = 0, .width = 30},
      {.kind = K::UpDown, .name = "MASK_POS_UpDown", .parent = "GroupBox19", .min = 1, .max = 64, .position = 64,
       .wrap = true, .associate = "MASK_POS", .digits = 2, .row = 0, .col = 1},
      {.kind = K::Button, .name = "MASK_POS_LOAD", .parent = "GroupBox19", .caption = "LOAD", .row = 1, .col = 0},
      {.kind = K::Button, .name = "MASK_POS_SAVE", .parent = "GroupBox19", .caption = "SAVE", .row = 1, .col = 1},
  };

  addMask(rows, 1, "GroupBox2", "Easy2Column2", 0);
  addMask(rows, 2, "GroupBox11", "Easy2Column2", 1);
  addMask(rows, 3, "GroupBox17", "Easy2Column3", 0);
  addMask(rows, 4, "GroupBox18", "Easy2Column3", 1);

  // ---- motion detection -------------------------------------------------------
  std::vector<ControlDef> motion = {
      {.kind = K::GroupBox, .name = "GroupBox6", .parent = "Easy2Column4", .caption = "MOTION", .row = 0},
      {.kind = K::RadioGroup, .name = "MoDetect", .parent = "GroupBox6", .caption = "Detection", .items = offOn,
       .columns = 2, .row = 0, .col = 0},
      {.kind = K::CheckBox, .name = "MoOSD", .parent = "GroupBox6", .caption = "OSD", .row = 0, .col = 1},
      {.kind = K::RadioGroup, .name = "MoOSDUD", .parent = "GroupBox6", .caption = "OSD", .items = {"UP", "DOWN"},
       .visible = false, .columns = 2, .row = 1, .col = 0, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "MoLv", .parent = "GroupBox6", .caption = "Motion Level",
       .items = {"MIN", "+1", "+2", "+3", "+4", "+5", "+6", "MAX"}, .columns = 4, .row = 2, .col = 0, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "MoTime", .parent = "GroupBox6", .caption = "Motion Time",
       .items = {"10sec", "30sec", "60sec"}, .columns = 3, .row = 3, .col = 0, .colSpan = 2},
      {.kind = K::GroupBox, .name = "MoArea", .parent = "GroupBox6", .caption = "Motion Area", .row = 4, .col = 0,
       .colSpan = 2},
      // The 48 cells, enabled and disabled as one.
      {.kind = K::Panel, .name = "MoArea2", .parent = "MoArea", .row = 0},
  };
  rows.insert(rows.end(), std::make_move_iterator(motion.begin()), std::make_move_iterator(motion.end()));
  // The masks and the motion area drawn over the picture, from what the
  // controls show (the view draws it).
  rows.push_back({.kind = K::GroupBox, .name = "MaskPreview", .parent = "Easy2Column4", .caption = "PREVIEW",
                  .row = 1, .width = 224, .height = 168});
  // Cell k lies in row (k-1)/8 and column (k-1)%8 of the picture, top left first.
  for (int k = 1; k <= 48; ++k)
    rows.push_back({.kind = K::CheckBox, .name = named("MoCheck%02d", k), .parent = "MoArea2", .row = (k - 1) / 8,
                    .col = (k - 1) % 8, .width = 18});
  return rows;
}

// clang-format on

}  // namespace z3u70::tables
