#pragma once
// One row of the page and control table. Rows are written with designated
// initialisers, naming only what differs from the defaults:
//
//   {.kind = Kind::TrackBar, .name = "AGCBar", .parent = "AGCGroup",
//    .caption = "AGC", .max = 255}
#include <string>
#include <vector>

#include "ui/control.h"

namespace z3u70 {

struct ControlDef {
  Kind kind = Kind::Label;
  std::string name;
  // Containing control (tab sheet, panel, group box, menu item); empty for
  // the window itself (the top-level menus, the page control, panels).
  std::string parent = {};
  // Caption of labels, buttons, boxes, tabs and menu items; for edits, track
  // bars, combo boxes and up-downs a short label the view shows beside them.
  std::string caption = {};
  std::vector<std::string> items = {};
  int itemIndex = -1;
  int min = 0;
  int max = 0;
  int position = 0;
  // Track bars: distance between tick marks (0 = the toolkit's default).
  int tickFrequency = 0;
  // Track bars: the value beside the bar as four hex digits (of its low 16
  // bits), the form of the edit the bar writes, instead of decimal.
  bool hexValue = false;
  std::string text = {};
  // Edits: a grey hint the view shows while the edit is empty (what the
  // edit takes); never a value.
  std::string placeholder = {};
  int maxLength = 0;
  char passwordChar = 0;
  bool checked = false;
  bool visible = true;
  bool enabled = true;
  int columns = 1;
  bool wrap = false;
  // Up-down: the edit it writes to, and the least number of digits it
  // writes there, zero padded (0: as many as the number has).
  std::string associate = {};
  int digits = 0;
  bool readOnly = false;
  // Edits and memos: a fixed-pitch font, so that columns of hex digits line up.
  bool fixedPitch = false;
  // Status bar panel widths.
  std::vector<int> panelWidths = {};

  // Layout hints for the view: cell in the parent's grid. row = -1 places the
  // control on the next free row of its parent.
  int row = -1;
  int col = 0;
  int rowSpan = 1;
  int colSpan = 1;
  // Size hints in pixels (0 = let the view choose); shapes use them as bounds.
  int width = 0;
  int height = 0;

  // What the control does, its range and the command it sends, for a tool
  // tip and `z3u70 describe`. Rows leave it empty: tables::all() fills it
  // from the table of tips (table_tips.cpp).
  std::string tip = {};
};

}  // namespace z3u70
