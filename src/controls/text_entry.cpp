// Fixed-length edits that send once complete, and the spin buttons that step
// their text.
#include <algorithm>
#include <cstdio>

#include "controls/command_table.h"
#include "controls/function_controls.h"
#include "link/hex.h"

namespace z3u70 {

namespace {

// Characters, not bytes: a typed non-ASCII character counts once.
int characters(const std::string& text) {
  return static_cast<int>(std::count_if(
      text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

std::string formatted(long v, int length, TextFormat format) {
  char buf[16];
  if (format == TextFormat::Hex)
    std::snprintf(buf, sizeof buf, length == 4 ? "%04lX" : "%02lX", static_cast<unsigned long>(v));
  else
    std::snprintf(buf, sizeof buf, "%02ld", v);
  return buf;
}

}  // namespace

void FunctionControls::bindTextEntries() {
  for (const auto& row : textEntries()) {
    Control& edit = c_[row.edit];
    edit.onChange = [this, &row, &edit] {
      if (!gateOpen()) return;
      for (const char* n : row.needsEnabled)
        if (!c_[n].enabled()) return;
      const std::string& text = edit.text();
      if (characters(text) != row.length) return;
      long v = 0;
      if (row.format == TextFormat::Hex) {
        v = hex_value(text);  // -1 for a character that is no hex digit: goes out as all ones
      } else {
        int d = 0;
        if (!decimal(text, d)) return;
        v = d;
      }
      auto payload = row.bytes;
      if (row.length == 4) payload.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
      payload.push_back(static_cast<std::uint8_t>(v & 0xFF));
      if (row.move != LensMove::None)
        chains_.send(lensMove(row.move), payload);
      else
        send(payload);
    };
  }
}

void FunctionControls::bindSpinButtons() {
  for (const auto& row : spinButtons()) {
    c_[row.spin].onStep = [this, &row](int direction) {
      if (row.reversed) direction = -direction;
      long lo = row.min, hi = row.max;
      if (row.rangeOf) {
        lo = c_[row.rangeOf].min();
        hi = c_[row.rangeOf].max();
      }
      Control& edit = c_[row.edit];
      long v = 0;
      if (row.format == TextFormat::Hex) {
        v = hex_value(edit.text());
      } else {
        int d = 0;
        if (!decimal(edit.text(), d)) return;
        v = d;
      }
      // A text outside the limits (or no number at all) steps to the nearest limit.
      edit.setText(formatted(std::clamp(v + direction, lo, hi), row.length, row.format));
    };
  }
}

}  // namespace z3u70
