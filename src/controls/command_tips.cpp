/*
 * Turns the command tables into one tip sentence per control, built into a name-keyed map on the
 * first call to commandTip. build walks the immediate, bar, text-entry and spin-button tables in
 * that order. Rows that share a control name are joined with a space, so a drive button reads
 * "Pressed, it sends … Released, …". withCommandTips then appends each control's sentence to the
 * tip its definition already has.
 */
#include "controls/command_tips.h"

#include <cstdio>
#include <map>

#include "controls/command_table.h"

namespace z3u70 {

namespace {

// Writes two uppercase hex digits per byte, separated by spaces: {0x05, 0xFF} gives "05 FF", and
// an empty vector gives an empty string.
std::string bytes(const std::vector<std::uint8_t>& b) {
  std::string s;
  for (auto v : b) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", v);
    s += (s.empty() ? "" : " ") + std::string(buf);
  }
  return s;
}

std::string valueText(ValueFrom v) {
  switch (v) {
    case ValueFrom::ItemIndex: return " nn (nn: the item's index)";
    case ValueFrom::Checked: return " nn (nn: 1 checked, 0 not)";
    case ValueFrom::UpDownPosition: return " nn (nn: the position)";
    case ValueFrom::None: break;
  }
  return {};
}

std::map<std::string, std::string> build() {
  std::map<std::string, std::string> tips;
  auto add = [&tips](const std::string& name, const std::string& text) {
    auto& t = tips[name];
    t += (t.empty() ? "" : " ") + text;
  };
  for (const auto& c : immediateCommands()) {
    const std::string sent = bytes(c.bytes) + valueText(c.value);
    switch (c.on) {
      case SendOn::MouseDown: add(c.control, "Pressed, it sends " + sent + "."); break;
      case SendOn::MouseUp: add(c.control, "Released, " + sent + "."); break;
      default: add(c.control, "Sends " + sent + "."); break;
    }
  }
  // A bar that writes into an edit is described through that edit, since its own bytes are empty.
  for (const auto& b : debouncedBars()) {
    if (b.edit)
      add(b.bar, std::string("Writes its position into ") + b.edit + " as four hex digits, which sends it.");
    else
      add(b.bar, "Sends " + bytes(b.bytes) + " nn " + std::to_string(kBarDebounceMs) +
                     " ms after the bar stops (nn: the position).");
  }
  for (const auto& e : textEntries()) {
    const bool hex = e.format == TextFormat::Hex;
    // Any length other than 4 is described as two digits.
    const std::string digits = std::string(e.length == 4 ? "Four " : "Two ") + (hex ? "hex" : "decimal");
    add(e.edit, digits + " digits typed send " + bytes(e.bytes) + (e.length == 4 ? " hh ll." : " nn."));
  }
  for (const auto& s : spinButtons()) {
    const std::string within = s.rangeOf ? std::string("within the range of ") + s.rangeOf
                                         : "within " + std::to_string(s.min) + ".." + std::to_string(s.max);
    add(s.spin, std::string("Steps ") + s.edit + " by one " + within +
                    (s.reversed ? " (down raises it)" : "") + "; the edit then sends.");
  }
  return tips;
}

}  // namespace

std::string commandTip(const std::string& control) {
  static const std::map<std::string, std::string> tips = build();
  const auto it = tips.find(control);
  return it == tips.end() ? std::string() : it->second;
}

std::vector<ControlDef> withCommandTips(std::vector<ControlDef> defs) {
  for (auto& d : defs) {
    const std::string sent = commandTip(d.name);
    // Controls with no table row keep their tip unchanged.
    if (!sent.empty()) d.tip += (d.tip.empty() ? "" : " ") + sent;
  }
  return defs;
}

}  // namespace z3u70
