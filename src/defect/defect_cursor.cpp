// The "CCD Defect" page's cursor: moved by the four buttons (or their keys)
// and by clicks on the picture, sent once per burst of moves.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "defect/defect_bytes.h"
#include "defect/defect_map.h"
#include "defect/defect_page.h"
#include "defect/defect_row.h"
#include "link/hex.h"
#include "link/protocol.h"

namespace z3u70 {

using namespace defect_bytes;
using namespace proto;

namespace {
constexpr std::uint8_t kNoRow = 0xFF;
constexpr long kColumns = 1024, kLines = 512;  // the cursor's range when moved by the buttons
constexpr int kLastRow = 14;                   // row O: its cursor move also sets the display (s1 s2)
}  // namespace

int DefectPage::step() const {
  // The spin edit's value, within its range; text that is no number counts
  // as its minimum.
  const Control& arrows = c_["SpinEdit1_UpDown"];
  const std::string& text = c_["SpinEdit1"].text();
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return arrows.min();
  return std::clamp(v, arrows.min(), arrows.max());
}

void DefectPage::moveCursor(Move m) {
  const long s = step();
  Control& ax = c_["kizu_ax"];
  Control& ay = c_["kizu_ay"];
  const long x = hex_value(ax.text()), y = hex_value(ay.text());
  switch (m) {
    case Move::Up: ay.setText(hex_word(static_cast<unsigned>(y - s <= 0 ? 0 : y - s))); break;
    case Move::Left: ax.setText(hex_word(static_cast<unsigned>(x - s <= 0 ? 0 : x - s))); break;
    case Move::Right:
      ax.setText(hex_word(static_cast<unsigned>(x + s >= kColumns ? kColumns - 1 : x + s)));
      break;
    case Move::Down: ay.setText(hex_word(static_cast<unsigned>(y + s >= kLines ? kLines - 1 : y + s))); break;
  }
  autoTimer_->setEnabled(true);
}

void DefectPage::kizuKeyPress(char key) {
  // The number pad's arrows and the letters around K: the adjuster keeps a
  // hand on the keys while watching the picture.
  static constexpr struct {
    std::string_view keys;
    Move move;
  } kMoveKeys[] = {{"8Ii", Move::Up}, {"2Kk", Move::Down}, {"4Jj", Move::Left}, {"6Ll", Move::Right}};
  for (const auto& k : kMoveKeys)
    if (k.keys.find(key) != std::string_view::npos) return moveCursor(k.move);
  if (std::string_view("5Oo").find(key) == std::string_view::npos) return;
  Control& display = c_["kizu_sel"];
  display.setChecked(!display.checked());
}

void DefectPage::Shape1MouseUp() {
  const Control& picture = c_["Shape1"];
  if (picture.width() <= 0 || picture.height() <= 0) return;
  // The point in sensor positions; no clamping.
  const long long x = static_cast<long long>(picture.mouseX()) * shared_.PictureWidth / picture.width();
  const long long y = static_cast<long long>(picture.mouseY()) * shared_.PictureHeight / picture.height();
  c_["kizu_ax"].setText(hex_word(static_cast<unsigned>(x)));
  c_["kizu_ay"].setText(hex_word(static_cast<unsigned>(y)));
  autoTimer_->setEnabled(true);
}

void DefectPage::kizu_auto_timerTimer() {
  // A move whose moment comes while the link is busy is not lost: the
  // timer runs on and the move goes out once the link is free, so that
  // the camera, the row and the cursor fields agree.
  if (!link_.gateOpen()) return;
  autoTimer_->setEnabled(false);
  kizu_xy_set();
}

void DefectPage::kizu_xy_set() {
  if (!link_.Trans_chk()) return;
  Control& ax = c_["kizu_ax"];
  Control& ay = c_["kizu_ay"];
  const int row = c_["Kizu_abc"].itemIndex();
  const bool rowSelected = row >= 0 && row < kDefectRows;
  if (rowSelected) {
    // The row's edits take the position; the move itself goes below.
    const auto quiet = link_.hold("the cursor's position is entered in its row");
    c_[defectRowLower(row) + "_x"].setText(ax.text());
    c_[defectRowLower(row) + "_y"].setText(ay.text());
  }
  const auto x = static_cast<unsigned>(hex_value(ax.text()));
  const auto y = static_cast<unsigned>(hex_value(ay.text()));
  const bool display = row == kLastRow && c_["kizu_sel"].checked();
  note_.takeBack();
  link_.send({kWrite, group::DefectWork, kDefectCursorPosition,
              rowSelected ? static_cast<std::uint8_t>(row) : kNoRow, highByte(x), lowByte(x), highByte(y),
              lowByte(y), display ? std::uint8_t{0x01} : std::uint8_t{0x00},
              display ? std::uint8_t{0x0F} : std::uint8_t{0x00}, kApply});
}

void DefectPage::kizu_selClick() {
  if (!link_.Trans_chk()) return;
  const int row = c_["Kizu_abc"].itemIndex();
  const bool rowSelected = row >= 0 && row < kDefectRows;
  const auto code = static_cast<std::uint8_t>(c_["kizu_sel"].checked() && rowSelected ? row + 1 : 0);
  note_.takeBack();
  link_.send({kWrite, group::DefectWork, kDefectCursorDisplay, code, 0x00});
  if (!rowSelected) return;
  // The cursor jumps to the row's position; the marker follows the answer.
  const auto quiet = link_.hold("the cursor takes the row's position");
  c_["kizu_ax"].setText(c_[defectRowLower(row) + "_x"].text());
  c_["kizu_ay"].setText(c_[defectRowLower(row) + "_y"].text());
}

}  // namespace z3u70
