#pragma once
// The command a control sends, as its tip says it: taken from the command
// table (command_table.h), so that the tip and what goes out cannot differ.
#include <string>
#include <vector>

#include "ui/control_def.h"

namespace z3u70 {

// "Sends 21 1A 01 nn 300 ms after the bar stops (nn: the position)." for a
// control of the command table; empty for any other.
std::string commandTip(const std::string& control);

// The rows with commandTip() added to each row's tip.
std::vector<ControlDef> withCommandTips(std::vector<ControlDef> defs);

}  // namespace z3u70
