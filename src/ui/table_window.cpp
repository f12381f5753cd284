// The window frame: menus, top panel, page control, page panels, status bar.
#include "ui/tables.h"

namespace z3u70::tables {

// The rows are laid out by hand, a control to a line or two, so that a page reads as its grid.
// clang-format off

std::vector<ControlDef> window() {
  using K = Kind;
  return {
      // Main menu.
      {.kind = K::MenuItem, .name = "Camera", .caption = "&Camera"},
      {.kind = K::MenuItem, .name = "ReLoad", .parent = "Camera", .caption = "&Load"},
      {.kind = K::MenuItem, .name = "Reconnect1", .parent = "Camera", .caption = "Re&connect"},
      {.kind = K::MenuItem, .name = "Reset1", .parent = "Camera", .caption = "&Reset"},
      {.kind = K::MenuItem, .name = "FindCameras1", .parent = "Camera", .caption = "&Find cameras..."},
      {.kind = K::MenuItem, .name = "Exit", .parent = "Camera", .caption = "&Exit"},
      {.kind = K::MenuItem, .name = "Option1", .caption = "&Option"},
      {.kind = K::MenuItem, .name = "SW1", .parent = "Option1", .caption = "&SW"},
      {.kind = K::MenuItem, .name = "Port1", .parent = "Option1", .caption = "&Port..."},
      {.kind = K::MenuItem, .name = "Monitor1", .parent = "Option1", .caption = "&Monitor"},
      {.kind = K::MenuItem, .name = "OnePush1", .parent = "Option1", .caption = "OnePush", .visible = false},
      {.kind = K::MenuItem, .name = "Help", .caption = "&Help", .visible = false},
      {.kind = K::MenuItem, .name = "Version1", .parent = "Help", .caption = "&Camera Version"},
      {.kind = K::MenuItem, .name = "PCVersion1", .parent = "Help", .caption = "&PC Version"},

      // Top panel.
      {.kind = K::Panel, .name = "Panel1"},
      {.kind = K::Label, .name = "Title", .parent = "Panel1", .caption = "Camera", .row = 0, .col = 0},
      {.kind = K::Label, .name = "TV", .parent = "Panel1", .caption = "TV", .row = 0, .col = 1},
      {.kind = K::Label, .name = "Resolution", .parent = "Panel1", .caption = "Resolution", .row = 0, .col = 2},
      {.kind = K::Label, .name = "Label89", .parent = "Panel1", .caption = "Transmit Comm ID", .row = 0, .col = 3},
      {.kind = K::Edit, .name = "IDEdit", .parent = "Panel1", .row = 0, .col = 4, .width = 40},
      {.kind = K::UpDown, .name = "IDUpDown", .parent = "Panel1", .min = 0, .max = 255, .position = 1,
       .wrap = true, .associate = "IDEdit", .row = 0, .col = 5},
      {.kind = K::Edit, .name = "pwl", .parent = "Panel1", .text = "****", .passwordChar = '*',
       .visible = false, .row = 0, .col = 6, .width = 60},
      {.kind = K::Label, .name = "Order", .parent = "Panel1", .caption = "Order", .visible = false,
       .row = 0, .col = 7},
      {.kind = K::Button, .name = "CancelPush", .parent = "Panel1", .caption = "Cancel", .row = 0, .col = 8},
      {.kind = K::Button, .name = "ResetButton", .parent = "Panel1", .caption = "Reset", .row = 0, .col = 9},
      {.kind = K::Button, .name = "ExitButton", .parent = "Panel1", .caption = "Exit", .row = 0, .col = 10},

      // The eight pages, in index order.
      {.kind = K::PageControl, .name = "PageControl1"},
      {.kind = K::TabSheet, .name = "TabSheet1", .parent = "PageControl1", .caption = "CCD Defect"},
      {.kind = K::TabSheet, .name = "TabSheet2", .parent = "PageControl1", .caption = "Debug"},
      {.kind = K::TabSheet, .name = "TabSheet5", .parent = "PageControl1", .caption = "Kizu"},
      {.kind = K::TabSheet, .name = "CopySheet", .parent = "PageControl1", .caption = "Copy"},
      {.kind = K::TabSheet, .name = "TabSheet3", .parent = "PageControl1", .caption = "Easy"},
      {.kind = K::TabSheet, .name = "TabSheet4", .parent = "PageControl1", .caption = "Line"},
      {.kind = K::TabSheet, .name = "TabSheet6", .parent = "PageControl1", .caption = "Easy2"},
      {.kind = K::TabSheet, .name = "TabSheet7", .parent = "PageControl1", .caption = "AF"},

      // Page panels: disabled while a page is being read.
      // The CCD timing and colour controls: never shown, but they hold values
      // the decoders write and their handlers still send.
      {.kind = K::Panel, .name = "Panel3", .parent = "TabSheet1", .visible = false},
      {.kind = K::Panel, .name = "Panel2", .parent = "TabSheet2"},
      {.kind = K::Panel, .name = "Panel6", .parent = "TabSheet5"},
      {.kind = K::Panel, .name = "Panel7", .parent = "CopySheet"},
      // The Easy and Line controls wait for a full read before the first action.
      {.kind = K::Panel, .name = "Panel4", .parent = "TabSheet3", .enabled = false},
      {.kind = K::Panel, .name = "Panel5", .parent = "TabSheet4", .enabled = false},

      // Panel 0 tells the port and its state, panel 3 names an operation
      // that did not finish (a lens that never arrived, an AWB run that
      // never reported its end, a RAM dump that lost an answer) or why a
      // typed value was not sent.
      {.kind = K::StatusBar, .name = "StatusBar1", .panelWidths = {280, 200, 200, 360}},
  };
}

// clang-format on

}  // namespace z3u70::tables
