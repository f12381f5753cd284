#pragma once
// The commands of the function controls as rows: which control, on which
// event, sends which payload. Behaviour that does not fit a row (title,
// stored positions, mark nudging, presets, the one-push menu, BLC area,
// chroma and hue, the interlocked pairs and every click that starts an
// operation of several exchanges) lives in the handlers beside these tables.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/durations.h"

namespace z3u70 {

// The event of a control that sends.
enum class SendOn {
  Click,      // buttons, check boxes, radio groups, menu items
  Change,     // combo boxes (a user's choice only)
  Step,       // up-downs: after the position moved
  MouseDown,  // press-and-hold drive buttons
  MouseUp,    // their release
};

// Where the value byte after the fixed bytes comes from.
enum class ValueFrom {
  None,
  ItemIndex,       // radio group or combo box; nothing selected goes out as 0xFF
  Checked,         // check box: 1 or 0
  UpDownPosition,  // up-down: its position
};

// Pattern 1: the gate, then P0.. = bytes (+ value), count = their number.
struct ImmediateCommand {
  const char* control;
  SendOn on;
  std::vector<std::uint8_t> bytes;
  ValueFrom value = ValueFrom::None;
};
const std::vector<ImmediateCommand>& immediateCommands();

// Pattern 2: a user's move of the bar starts its timer; the tick sends bytes +
// the low byte of the position, or writes the position as four hex digits
// into `edit`, whose own handler sends.
struct DebouncedBar {
  const char* bar;
  const char* timer;
  std::vector<std::uint8_t> bytes;
  const char* edit = nullptr;
  // The white-balance fine levels go out even while a page is being read.
  bool gated = true;
};
inline constexpr int kBarDebounceMs = durations::kBarDebounceMs;
const std::vector<DebouncedBar>& debouncedBars();

// The lens-moving actions. In current-check mode each first locks a set of
// lens controls, which stay locked until the camera reports the lens at its
// target (or the move is given up).
enum class LensMove {
  None,
  Zoom,     // ZoomStep sends a zoom target
  Focus,    // FocusStep sends a focus target; OnePushAF
  GetZoom,  // GetZoomCurrent reads zoom and focus
  Recall,   // PosLoad recalls a stored position
};
const std::vector<std::string>& currentCheckLock(LensMove move);

// Pattern 3: an edit sends once its text reaches `length` characters.
enum class TextFormat { Hex, Decimal };
struct TextEntry {
  const char* edit;
  int length;  // 2 or 4 characters: one byte or a 16-bit value, high byte first
  TextFormat format;
  std::vector<std::uint8_t> bytes;
  // Controls that must be enabled for the edit to send.
  std::vector<const char*> needsEnabled = {};
  // A lens target: locks its controls in current-check mode before sending.
  LensMove move = LensMove::None;
};
const std::vector<TextEntry>& textEntries();

// Pattern 4: a spin button only steps its edit's text, within limits; the
// edit's change handler then sends.
struct SpinButtonRow {
  const char* spin;
  const char* edit;
  int length;  // digits written: "%02d"/"%02X" or "%04X"
  TextFormat format;
  int min, max;
  // Limits taken from this track bar's range instead of min/max.
  const char* rangeOf = nullptr;
  // The bias steps the other way round: its down arrow raises the value.
  bool reversed = false;
};
const std::vector<SpinButtonRow>& spinButtons();

}  // namespace z3u70
