#pragma once
// Controls as a script sees them: a value as text (and as JSON), the value a
// script gives turned into the user action a widget would perform, and a
// line of description for the listing of controls.
#include <optional>
#include <string>

#include "cli/json_text.h"
#include "ui/control.h"

namespace z3u70::cli {

// The value shown for NAME=VALUE: a position or index as a number, a check
// state as 0/1, the selected item's caption, an edit's text, a label's or
// button's caption. Unprintable characters are escaped (\n, \r, \t, \xNN).
std::string valueText(const Control& c);
// The same value as a JSON value (number, true/false or string).
Json valueJson(const Control& c);

// Kinds whose value a script may read as data (not frames or containers).
bool carriesValue(Kind k);

// The index of the tab sheet that holds the control in PageControl1, or -1
// for the window's own controls (menus, top panel, status bar).
int pageOf(const Control& c);

// What `set NAME=VALUE` does to a control, worked out from the value as
// typed. The action is one call on the control's user-input side.
struct SetAction {
  enum class Do { Check, Select, Position, Text, TypeIntoEdit, StepTo, Page } what;
  int number = 0;    // Check: 0/1; Select: index; Position, StepTo: position; Page: index
  std::string text;  // Text, TypeIntoEdit
};
// The action, or an error message (a value of the wrong form, out of range,
// no such item, a control that cannot be set).
struct SetPlan {
  std::optional<SetAction> action;
  std::string error;
};
SetPlan planSet(const Control& c, const std::string& value);

// One row of the listing of controls: what a script writer needs to use it.
struct ControlListing {
  std::string name, kind;
  std::string page;   // the tab's or small window's caption, or "window"
  std::string takes;  // range, items, text limit, or how it is clicked
};
ControlListing listing(const Control& c);
// The name of kind k as the listing shows it.
std::string kindText(Kind k);

}  // namespace z3u70::cli
