#pragma once
// The page and control table of the main window, one function per area. The
// window's table is their concatenation, in this order, so that each row's
// parent comes before it.
#include <string>
#include <vector>

#include "ui/control_def.h"

namespace z3u70::tables {

// Menus, top panel, status bar, the page control with its eight sheets and
// the page panels.
std::vector<ControlDef> window();

// The separate windows beside the main one: the push switches and the
// Adjust Parameter window.
std::vector<ControlDef> forms();

// Everything: window(), the contents of every page, then forms(), each row
// with its tip (addTips).
std::vector<ControlDef> all();

// Puts into each row that has one its tip from the table of tips
// (table_tips.cpp), with the range or items the row gives. Returns the
// names of the table that no row has (a misspelt name).
std::vector<std::string> addTips(std::vector<ControlDef>& defs);

// Page indices of PageControl1, in tab order.
enum Page : int { CcdDefect = 0, Debug = 1, Kizu = 2, Copy = 3, Easy = 4, Line = 5, Easy2 = 6, Af = 7 };

}  // namespace z3u70::tables
