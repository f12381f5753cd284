/*
 * Turns edits and clicks on the panel's controls into camera write commands. The constructor binds
 * each control's handler once. A handler that reads an edit checks its text, marks a
 * non-hexadecimal entry and reports it through note_. Otherwise it hands the payload to send(),
 * the only member that talks to the link. The spin-button handlers only rewrite an edit's text
 * within its range and never call send() themselves.
 */
#include "transfer/ccd_timing_panel.h"

#include <algorithm>

#include "link/hex.h"
#include "link/protocol.h"

namespace z3u70 {

namespace {
constexpr auto W = proto::kWrite;
namespace group = proto::group;
constexpr std::uint8_t kApply = 0x01;  // the trailing byte of the timing, offset and use writes
// The trailing byte of both adjustment-save commands.
constexpr std::uint8_t kAdjustAll = 0xFF;
// Inclusive bounds that the offset spin button keeps the text within.
constexpr long kPwmLowest = 0x50, kPwmHighest = 0xB0;
// Most significant digit first.
constexpr const char* kTimingDigits[] = {"rg_width", "shd_delay", "shp_delay", "rg_delay"};
}  // namespace

CcdTimingPanel::CcdTimingPanel(ControlModel& controls, Link& link)
    : c_(controls), link_(link), note_(controls) {
  const char* spins[] = {"CSpinButton1", "CSpinButton2", "CSpinButton3", "CSpinButton4"};
  // Spin button n steps the n-th name here, an order unlike kTimingDigits: CSpinButton1 moves
  // rg_delay, the least significant digit.
  const char* steps[] = {"rg_delay", "rg_width", "shp_delay", "shd_delay"};
  for (int i = 0; i < 4; ++i)
    c_[spins[i]].onStep = [this, edit = std::string(steps[i])](int d) { timingDigitStep(edit, d); };
  // Each digit sends the whole word, since the command carries all four digits together.
  for (const char* digit : kTimingDigits) c_[digit].onChange = [this] { rg_delayChange(); };
  c_["pwm_ref"].onChange = [this] { pwm_refChange(); };
  c_["CSpinButton5"].onStep = [this](int d) { pwmRefStep(d); };
  c_["shut_disp_sel"].onClick = [this] { shut_disp_selClick(); };
  c_["sync_disp_sel"].onClick = [this] { sync_disp_selClick(); };
  c_["wb_sel"].onClick = [this] { wb_selClick(); };
  c_["pre_32"].onClick = [this] { pre_32Click(); };
  c_["pre_56"].onClick = [this] { pre_56Click(); };
  c_["SaveAdjust"].onClick = [this] { SaveAdjustClick(); };
  c_["CanAdjust"].onClick = [this] { CanAdjustClick(); };
}

void CcdTimingPanel::send(std::initializer_list<std::uint8_t> payload) {
  if (!link_.Trans_chk()) return;  // shut while an answer is decoded: the camera's value is not sent back
  note_.takeBack();
  link_.send(payload);
}

void CcdTimingPanel::rg_delayChange() {
  int digits[4];
  for (int i = 0; i < 4; ++i) {
    Control& edit = c_[kTimingDigits[i]];
    // A text that is not exactly one character, such as an empty box while typing, clears the mark
    // and sends nothing, without a note.
    if (utf8Length(edit.text()) != 1) return edit.setMarked(false);
    digits[i] = hex_digit(edit.text()[0]);
    edit.setMarked(digits[i] < 0);
    if (digits[i] < 0)
      return note_.say(edit.caption() + " \"" + edit.text() + "\" is not hexadecimal: nothing sent");
  }
  // Two digits per byte, most significant first: rg_width 3, shd_delay A, shp_delay 5 and rg_delay
  // C send 21 42 3A 5C 01.
  send({W, group::TimingWord, static_cast<std::uint8_t>(digits[0] << 4 | digits[1]),
        static_cast<std::uint8_t>(digits[2] << 4 | digits[3]), kApply});
}

void CcdTimingPanel::pwm_refChange() {
  Control& edit = c_["pwm_ref"];
  // Only a full two-character entry is decoded; a shorter or longer one is left unmarked and
  // unsent.
  if (utf8Length(edit.text()) != 2) return edit.setMarked(false);
  const long v = hex_value(edit.text());
  edit.setMarked(v < 0);
  if (v < 0) return note_.say("Offset \"" + edit.text() + "\" is not hexadecimal: nothing sent");
  send({W, group::DcLens, static_cast<std::uint8_t>(v), kApply});
}

void CcdTimingPanel::shut_disp_selClick() {
  // The selected item's index is the value byte after selector 00, the shutter; sync_disp_sel
  // sends the same command with selector 01.
  send({W, group::TimingUse, 0x00, static_cast<std::uint8_t>(c_["shut_disp_sel"].itemIndex()), kApply});
}

void CcdTimingPanel::sync_disp_selClick() {
  send({W, group::TimingUse, 0x01, static_cast<std::uint8_t>(c_["sync_disp_sel"].itemIndex()), kApply});
}

void CcdTimingPanel::wb_selClick() {
  // Checked is ATW, the camera's white-balance mode 0.
  send({W, group::WhiteBalance, 0x00, static_cast<std::uint8_t>(c_["wb_sel"].checked() ? 0 : 1)});
}

void CcdTimingPanel::pre_32Click() {
  send({W, group::WbPreset, 0x00, kApply});
}

void CcdTimingPanel::pre_56Click() {
  send({W, group::WbPreset, 0x01, kApply});
}

void CcdTimingPanel::SaveAdjustClick() {
  // SaveAdjust sends 00 and CanAdjust sends 01 in the same command, both closed by FF.
  send({W, group::AdjustSave, 0x00, kAdjustAll});
}

void CcdTimingPanel::CanAdjustClick() {
  send({W, group::AdjustSave, 0x01, kAdjustAll});
}

void CcdTimingPanel::timingDigitStep(const std::string& name, int direction) {
  Control& edit = c_[name];
  const long v = hex_value(edit.text());
  edit.setMarked(v < 0);
  if (v < 0) return note_.say(edit.caption() + " \"" + edit.text() + "\" is not hexadecimal: nothing sent");
  // One step up or down, held to 0..15: F stepped up stays F. The new digit is the last character
  // of hex_word's text, so 10 gives the single digit for A.
  const long next = std::clamp(v + (direction > 0 ? 1 : -1), 0L, 15L);
  // At either end the text stays as it is, and nothing is sent.
  edit.setText(std::string(1, hex_word(static_cast<unsigned>(next)).back()));
}

void CcdTimingPanel::pwmRefStep(int direction) {
  Control& edit = c_["pwm_ref"];
  const long v = hex_value(edit.text());
  edit.setMarked(v < 0);
  if (v < 0) return note_.say("Offset \"" + edit.text() + "\" is not hexadecimal: nothing sent");
  // Both arrows keep the offset within the range the lens takes, whatever
  // the text held before.
  const long next = std::clamp(v + (direction > 0 ? 1 : -1), kPwmLowest, kPwmHighest);
  // The clamp pulls an outside value straight to the nearer bound: text 20 stepped up becomes 50,
  // and FF stepped down becomes B0. hex_byte writes the result as two digits.
  edit.setText(hex_byte(static_cast<unsigned>(next)));
}

}  // namespace z3u70
