// "Easy" page: exposure, backlight compensation, aperture, white balance,
// phase, reverse, title and OSD, presets, and the lens controls.
//
// The page panel Panel4 holds four columns, each a plain panel stacking its
// boxes from the top, so that the whole page reads at a glance:
//   1 exposure (AGC/Sens, ALC, AES, PEAK, Freeze, Select)
//   2 BLC with its area, APC, phase, reverse, posi/nega
//   3 white balance, colour, gamma, title, mark, OSD, preset
//   4 Initial and the lens controls
#include <cstdio>

#include "ui/tables.h"
#include "ui/tables_pages.h"

namespace z3u70::tables {

// The rows are laid out by hand, a control to a line or two, so that a page reads as its grid.
// clang-format off

namespace {

// Builds a control name from a stem and a number padded to at least two digits, so generated names
// line up with each other: numbered("BLCCheck", 7) gives "BLCCheck07", and numbered("BLCCheck",
// 48) gives "BLCCheck48". The BLC loop below passes 1..48, so every name it makes has exactly two
// digits.
std::string numbered(const char* stem, int n) {
  // Thirty-two bytes hold a stem of up to 29 characters plus two digits and the terminator.
  // snprintf cuts any longer result to 31 characters rather than writing past the buffer, so a
  // longer stem would give a shortened name.
  char buf[32];
  // The width in %02d is a minimum, not a limit: 5 becomes "05", but 100 or more keeps all of its
  // digits. Returning the char buffer builds a std::string from it, so the caller gets its own
  // string after the buffer goes out of scope.
  std::snprintf(buf, sizeof buf, "%s%02d", stem, n);
  return buf;
}

}  // namespace

// Describes the Easy page as a flat list of control rows and creates no widgets itself. Each row
// names its parent by string, and row, col, rowSpan and colSpan place it in that parent's grid. In
// this list every parent row comes before the rows that name it. The four column panels hang off
// Panel4, which this function does not define. pageParts lists this function third, after
// servicePages and defectPages.
std::vector<ControlDef> easyPage() {
  using K = Kind;
  // Item 0 is OFF and item 1 is ON, so a selected index of 1 means on for every radio group built
  // from this list, from PEAK and Freeze in column 1 to the lens switches in column 4.
  const std::vector<std::string> offOn = {"OFF", "ON"};
  // Item 0 is AUTO and item 1 is FIX for both ALC and AES. The level rows under each group follow
  // the same order, the AUTO control first and the FIX control after it. For AES the FIX control
  // is the shutter combo box rather than a bar.
  const std::vector<std::string> autoFix = {"AUTO", "FIX"};
  // The first list stops at the BLC area label because the 48 area check boxes have to come next
  // in the same order. The loop appends them, and the second list picks up with the Sens bar. In
  // column 1, Freeze and Select share row 9 side by side in grid columns 0 and 1, while every
  // other row there spans both grid columns.
  std::vector<ControlDef> rows = {
      {.kind = K::Panel, .name = "EasyColumn1", .parent = "Panel4", .row = 0, .col = 0},
      {.kind = K::Panel, .name = "EasyColumn2", .parent = "Panel4", .row = 0, .col = 1},
      {.kind = K::Panel, .name = "EasyColumn3", .parent = "Panel4", .row = 0, .col = 2},
      {.kind = K::Panel, .name = "EasyColumn4", .parent = "Panel4", .row = 0, .col = 3},

      // ---- column 1: exposure -------------------------------------------------
      {.kind = K::GroupBox, .name = "AGC", .parent = "EasyColumn1", .caption = "AGC / Sens", .row = 0, .colSpan = 2},
      {.kind = K::TrackBar, .name = "AGCBar", .parent = "AGC", .caption = "AGC", .min = 0, .max = 8, .row = 0},
      {.kind = K::TrackBar, .name = "SENSBar", .parent = "AGC", .caption = "Sens", .min = 0, .max = 8, .row = 1},
      {.kind = K::RadioGroup, .name = "Priority", .parent = "AGC", .caption = "Priority", .items = {"AGC", "SENS"},
       .columns = 2, .row = 2},
      // The level bars carry the name of the mode they belong to.
      {.kind = K::RadioGroup, .name = "ALC", .parent = "EasyColumn1", .caption = "ALC", .items = autoFix,
       .columns = 2, .row = 1, .colSpan = 2},
      {.kind = K::TrackBar, .name = "ALCAutoBar", .parent = "EasyColumn1", .caption = "AUTO", .min = 0, .max = 8,
       .row = 2, .colSpan = 2},
      {.kind = K::TrackBar, .name = "ALCFixBar", .parent = "EasyColumn1", .caption = "FIX", .min = 0, .max = 8,
       .row = 3, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "AES", .parent = "EasyColumn1", .caption = "AES", .items = autoFix,
       .columns = 2, .row = 4, .colSpan = 2},
      {.kind = K::TrackBar, .name = "AESAutoBar", .parent = "EasyColumn1", .caption = "AUTO", .min = 0, .max = 8,
       .row = 5, .colSpan = 2},
      // Item 1 names both mains frequencies until the camera reports its TV system.
      {.kind = K::ComboBox, .name = "AESFixBox", .parent = "EasyColumn1", .caption = "FIX",
       .items = {"OFF", "1/100 or 1/120", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/10000"}, .row = 6,
       .colSpan = 2},
      {.kind = K::RadioGroup, .name = "PEAK", .parent = "EasyColumn1", .caption = "PEAK", .items = offOn,
       .columns = 2, .row = 7, .colSpan = 2},
      {.kind = K::TrackBar, .name = "PeakOnBar", .parent = "EasyColumn1", .caption = "ON", .min = 0, .max = 8,
       .row = 8, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "Freeze", .parent = "EasyColumn1", .caption = "Freeze", .items = offOn,
       .columns = 2, .row = 9, .col = 0},
      {.kind = K::RadioGroup, .name = "Select", .parent = "EasyColumn1", .caption = "Select",
       .items = {"Field", "Frame"}, .columns = 2, .row = 9, .col = 1},

      // ---- column 2: BLC, APC, phase, reverse ----------------------------------
      {.kind = K::GroupBox, .name = "BLCBox", .parent = "EasyColumn2", .caption = "BLC", .row = 0, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "BLC", .parent = "BLCBox", .caption = "Select", .items = offOn, .columns = 2,
       .row = 0, .col = 0, .colSpan = 8},
      {.kind = K::Label, .name = "BLCAreaLabel", .parent = "BLCBox", .caption = "Area", .row = 1, .col = 0,
       .colSpan = 8},
  };
  // The 48 area boxes as the picture's 8 x 6 grid: byte b of the area is row
  // b, its bit i column i. Their captions are their names, as the camera tool
  // always had them; the narrow cells show the boxes only.
  for (int n = 1; n <= 48; ++n)
    rows.push_back({.kind = K::CheckBox, .name = numbered("BLCCheck", n), .parent = "BLCBox",
                    .caption = numbered("BLCCheck", n), .row = 2 + (n - 1) / 8, .col = (n - 1) % 8, .width = 18});
  // Continues column 2 after the area boxes. The last box, n = 48, lands at row 2 + 47 / 8 = 7 and
  // column 47 % 8 = 7, so the Sens bar takes row 8 and spans all eight box columns, as the BLC
  // select row does. The zoom bar's tick spacing is (0x145B - 0x1000) / 10 = 0x45B / 10 = 111
  // after integer division, which gives ten ticks with 5 left over before the end. Digital Zoom
  // spans rows 10 and 11, so ZOOM+AF and Zoom MAG stack beside it in column 2. The Position and
  // Alarm boxes share row 13.
  std::vector<ControlDef> more = {
      {.kind = K::TrackBar, .name = "BLCSensBar", .parent = "BLCBox", .caption = "Sens", .min = 0, .max = 7,
       .row = 8, .col = 0, .colSpan = 8},
      {.kind = K::GroupBox, .name = "APC", .parent = "EasyColumn2", .caption = "APC", .row = 1, .colSpan = 2},
      {.kind = K::TrackBar, .name = "HGainBar", .parent = "APC", .caption = "H-GAIN", .min = 0, .max = 12, .row = 0},
      {.kind = K::TrackBar, .name = "VGainBar", .parent = "APC", .caption = "V-GAIN", .min = 0, .max = 12, .row = 1},
      {.kind = K::RadioGroup, .name = "Sync", .parent = "EasyColumn2", .caption = "Phase", .items = offOn,
       .columns = 2, .row = 2, .colSpan = 2},
      // The phase range comes from the camera (range read after Sync).
      {.kind = K::TrackBar, .name = "PhaseBar", .parent = "EasyColumn2", .min = 0, .max = 10, .hexValue = true,
       .row = 3, .col = 0},
      {.kind = K::Edit, .name = "PhaseLevel", .parent = "EasyColumn2", .maxLength = 4, .row = 3, .col = 1,
       .width = 50},
      {.kind = K::GroupBox, .name = "RevBox", .parent = "EasyColumn2", .caption = "Rev", .row = 4, .col = 0},
      {.kind = K::CheckBox, .name = "HRev", .parent = "RevBox", .caption = "HRev", .row = 0, .col = 0},
      {.kind = K::CheckBox, .name = "VRev", .parent = "RevBox", .caption = "VRev", .row = 0, .col = 1},
      {.kind = K::Button, .name = "RevSet", .parent = "RevBox", .caption = "Save", .row = 1, .col = 0, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "PosiNega", .parent = "EasyColumn2", .caption = "Posi / Nega",
       .items = {"Posi", "Nega"}, .columns = 2, .row = 4, .col = 1},

      // ---- column 3: white balance, colour, title, OSD, preset ----------------
      {.kind = K::RadioGroup, .name = "wb_select", .parent = "EasyColumn3", .caption = "WB", .items = {"ATW", "AWB"},
       .columns = 2, .row = 0, .col = 0},
      {.kind = K::Button, .name = "AWB", .parent = "EasyColumn3", .caption = "Enter", .row = 0, .col = 1},
      // The fine-level bars carry the name of their white-balance mode.
      {.kind = K::TrackBar, .name = "ATWBar", .parent = "EasyColumn3", .caption = "ATW", .min = 0, .max = 8, .row = 1,
       .colSpan = 2},
      {.kind = K::TrackBar, .name = "AWBBar", .parent = "EasyColumn3", .caption = "AWB", .min = 0, .max = 8, .row = 2,
       .colSpan = 2},
      {.kind = K::GroupBox, .name = "WB", .parent = "EasyColumn3", .caption = "Gain", .row = 3, .colSpan = 2},
      {.kind = K::TrackBar, .name = "Rgain", .parent = "WB", .caption = "R-Y", .min = 0, .max = 8, .row = 0},
      {.kind = K::TrackBar, .name = "BGain", .parent = "WB", .caption = "B-Y", .min = 0, .max = 8, .row = 1},
      {.kind = K::RadioGroup, .name = "Color", .parent = "EasyColumn3", .caption = "Color",
       .items = {"OFF", "ON", "AUTO"}, .columns = 3, .row = 4, .col = 0},
      {.kind = K::RadioGroup, .name = "Gamma", .parent = "EasyColumn3", .caption = "Gamma",
       .items = {"TYPE A", "TYPE B"}, .columns = 2, .row = 4, .col = 1},
      {.kind = K::GroupBox, .name = "TitleBox", .parent = "EasyColumn3", .caption = "Title", .row = 5, .colSpan = 2},
      {.kind = K::Edit, .name = "CName", .parent = "TitleBox", .maxLength = 20, .row = 0, .col = 0, .colSpan = 2},
      {.kind = K::ComboBox, .name = "Ctitlepos", .parent = "TitleBox", .items = {"Up", "Down"}, .row = 1, .col = 0},
      {.kind = K::Button, .name = "SetTitle", .parent = "TitleBox", .caption = "Set", .row = 1, .col = 1},
      {.kind = K::RadioGroup, .name = "Mark", .parent = "EasyColumn3", .caption = "Mark", .items = offOn, .columns = 2,
       .row = 6, .col = 0},
      // The four mark buttons as a cross.
      {.kind = K::Panel, .name = "MarkPad", .parent = "EasyColumn3", .row = 6, .col = 1},
      {.kind = K::Button, .name = "Mark_up", .parent = "MarkPad", .caption = "up", .row = 0, .col = 1, .width = 44},
      {.kind = K::Button, .name = "Mark_left", .parent = "MarkPad", .caption = "left", .row = 1, .col = 0,
       .width = 44},
      {.kind = K::Button, .name = "Mark_right", .parent = "MarkPad", .caption = "right", .row = 1, .col = 2,
       .width = 44},
      {.kind = K::Button, .name = "Mark_down", .parent = "MarkPad", .caption = "down", .row = 2, .col = 1,
       .width = 44},
      {.kind = K::RadioGroup, .name = "PoOSD", .parent = "EasyColumn3", .caption = "Position OSD", .items = offOn,
       .columns = 2, .row = 7, .col = 0},
      {.kind = K::RadioGroup, .name = "PoOSDUD", .parent = "EasyColumn3", .items = {"UP", "DOWN"}, .visible = false,
       .columns = 2, .row = 7, .col = 1},
      {.kind = K::RadioGroup, .name = "langu_sel", .parent = "EasyColumn3", .caption = "Language",
       .items = {"English", "Chinese", "Japanese"}, .columns = 3, .row = 8, .col = 0, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "Preset", .parent = "EasyColumn3", .caption = "Preset", .items = offOn,
       .columns = 2, .row = 9, .col = 0},
      {.kind = K::Button, .name = "PresetSet", .parent = "EasyColumn3", .caption = "Enter", .row = 9, .col = 1},

      // ---- column 4: Initial and the lens -------------------------------------
      {.kind = K::RadioGroup, .name = "Initial", .parent = "EasyColumn4", .caption = "Initial", .items = offOn,
       .columns = 2, .row = 0},
      {.kind = K::GroupBox, .name = "LensControlBox", .parent = "EasyColumn4", .caption = "Lens Control", .row = 1},
      {.kind = K::Label, .name = "LensDirectLabel", .parent = "LensControlBox", .caption = "Direct", .row = 0,
       .col = 1},
      {.kind = K::Label, .name = "LensCurrentLabel", .parent = "LensControlBox", .caption = "Current", .row = 0,
       .col = 3},
      {.kind = K::Label, .name = "LensZoomLabel", .parent = "LensControlBox", .caption = "Zoom", .row = 1, .col = 0},
      {.kind = K::Edit, .name = "ZoomStep", .parent = "LensControlBox", .maxLength = 4, .row = 1, .col = 1,
       .width = 50},
      {.kind = K::SpinButton, .name = "ZoomSpinButton", .parent = "LensControlBox", .row = 1, .col = 2},
      {.kind = K::Edit, .name = "CurrentZoom", .parent = "LensControlBox", .maxLength = 4, .readOnly = true,
       .row = 1, .col = 3, .width = 50},
      // Zoom range 0x1000 up to the optical end until digital zoom widens it.
      {.kind = K::TrackBar, .name = "ZoomStepBar", .parent = "LensControlBox", .min = 0x1000, .max = 0x145B,
       .position = 0x1000, .tickFrequency = (0x145B - 0x1000) / 10, .hexValue = true, .row = 2, .col = 0,
       .colSpan = 4},
      {.kind = K::Label, .name = "LensFocusLabel", .parent = "LensControlBox", .caption = "Focus", .row = 3,
       .col = 0},
      {.kind = K::Edit, .name = "FocusStep", .parent = "LensControlBox", .maxLength = 4, .row = 3, .col = 1,
       .width = 50},
      {.kind = K::SpinButton, .name = "FocusSpinButton", .parent = "LensControlBox", .row = 3, .col = 2},
      {.kind = K::Edit, .name = "CurrentFocus", .parent = "LensControlBox", .maxLength = 4, .readOnly = true,
       .row = 3, .col = 3, .width = 50},
      // The focus limits come with every zoom answer.
      {.kind = K::TrackBar, .name = "FocusStepBar", .parent = "LensControlBox", .min = 0, .max = 10,
       .hexValue = true, .row = 4, .col = 0, .colSpan = 4},
      {.kind = K::Edit, .name = "FocusStepMin", .parent = "LensControlBox", .caption = "Min", .maxLength = 4,
       .readOnly = true, .row = 5, .col = 0, .colSpan = 2, .width = 50},
      {.kind = K::Edit, .name = "FocusStepMax", .parent = "LensControlBox", .caption = "Max", .maxLength = 4,
       .readOnly = true, .row = 5, .col = 2, .colSpan = 2, .width = 50},
      {.kind = K::CheckBox, .name = "AutoFocus", .parent = "LensControlBox", .caption = "AutoFocus", .row = 6,
       .col = 0, .colSpan = 2},
      {.kind = K::Button, .name = "OnePushAF", .parent = "LensControlBox", .caption = "OnePushAF", .row = 6,
       .col = 2, .colSpan = 2},
      {.kind = K::CheckBox, .name = "CurrentCheck", .parent = "LensControlBox", .caption = "CurrentCheck", .row = 7,
       .col = 0, .colSpan = 2},
      {.kind = K::Button, .name = "GetZoomCurrent", .parent = "LensControlBox", .caption = "Get", .row = 7, .col = 2,
       .colSpan = 2},
      {.kind = K::TrackBar, .name = "ZoomSpeedBar", .parent = "LensControlBox", .caption = "ZoomSpeed", .min = 0,
       .max = 4, .row = 8, .col = 0, .colSpan = 4},
      {.kind = K::TrackBar, .name = "FocusSpeedBar", .parent = "LensControlBox", .caption = "FocusSpeed", .min = 0,
       .max = 4, .row = 9, .col = 0, .colSpan = 4},
      {.kind = K::RadioGroup, .name = "DigitalZoom", .parent = "LensControlBox", .caption = "Digital Zoom",
       .items = {"OFF", "x2", "x4", "x6", "x8", "x10"}, .columns = 2, .row = 10, .col = 0, .rowSpan = 2,
       .colSpan = 2},
      {.kind = K::RadioGroup, .name = "ZOOMTR", .parent = "LensControlBox", .caption = "ZOOM+AF", .items = offOn,
       .columns = 2, .row = 10, .col = 2, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "ZoomMag", .parent = "LensControlBox", .caption = "Zoom MAG", .items = offOn,
       .columns = 2, .row = 11, .col = 2, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "AFSleep", .parent = "LensControlBox", .caption = "AF Sleep", .items = offOn,
       .columns = 2, .row = 12, .col = 0, .colSpan = 2},
      {.kind = K::RadioGroup, .name = "PushSW", .parent = "LensControlBox", .caption = "Push SW",
       .items = {"Alarm", "Freeze"}, .columns = 2, .row = 12, .col = 2, .colSpan = 2},
      {.kind = K::GroupBox, .name = "PositionBox", .parent = "LensControlBox", .caption = "Position", .row = 13,
       .col = 0, .colSpan = 2},
      {.kind = K::Edit, .name = "PositionNo", .parent = "PositionBox", .text = "01", .maxLength = 2, .row = 0,
       .col = 0, .width = 30},
      {.kind = K::SpinButton, .name = "PositionSpinButton", .parent = "PositionBox", .row = 0, .col = 1},
      {.kind = K::Button, .name = "PosLoad", .parent = "PositionBox", .caption = "Load", .row = 1, .col = 0},
      {.kind = K::Button, .name = "PosSave", .parent = "PositionBox", .caption = "Save", .row = 1, .col = 1},
      {.kind = K::GroupBox, .name = "AlarmBox", .parent = "LensControlBox", .caption = "Alarm", .row = 13, .col = 2,
       .colSpan = 2},
      {.kind = K::Edit, .name = "AlarmNo", .parent = "AlarmBox", .text = "00", .maxLength = 2, .row = 0, .col = 0,
       .width = 30},
      {.kind = K::SpinButton, .name = "AlarmSpinButton", .parent = "AlarmBox", .row = 0, .col = 1},
  };
  // Appends the second list after the area boxes, passing each element of more as an rvalue
  // through the move iterators. The order is kept, which leaves the 48 boxes between the area
  // label and the Sens bar in the final list. Whatever is left in more is discarded when the
  // function returns.
  rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  // The page comes out as 140 rows: the 21 of the first list, the 48 area boxes, and the 71 of the
  // second list.
  return rows;
}

// clang-format on

}  // namespace z3u70::tables
