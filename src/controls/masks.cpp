// The privacy masks of the "Easy2" page. The camera keeps four masks for each
// position 1..64; every mask command addresses the position chosen in
// MASK_POS. A mask is switched, saved whole ("SAVE"), moved and resized on
// the camera by its step; the camera answers with the mask's resulting state,
// which the status decoder writes back into the mask's controls.
//
//   !  57  m  function   then                                  m: mask 0..3
//              0 SAVE     1, mode, connect, hs, he, vs, ve, position
//              1 mode     eep, mode, position
//              2 connect  eep, connect, position
//              3 L / R    eep, 0 / 1, step, position   (4 U / D, 5 HS / HL,
//                                                       6 VS / VL alike)
#include "controls/function_controls.h"
#include "link/protocol.h"

namespace z3u70 {

namespace {
constexpr auto W = proto::kWrite;
constexpr auto R = proto::kRead;
using proto::kStoredPosition;

enum MaskFunction : std::uint8_t {
  Save = 0,
  Mode = 1,
  Connect = 2,
  LeftRight = 3,
  UpDown = 4,
  Width = 5,
  Height = 6
};

// A typed edge has two characters; the camera's answers may show up to 255.
constexpr int kEdgeMax = 255;
}  // namespace

void FunctionControls::bindMasks() {
  for (int n = 1; n <= 4; ++n) {
    const std::string k = std::to_string(n);
    c_["MASK_ON" + k].onClick = [this, n] { MASK_ONClick(n); };
    c_["MASK_Mode" + k].onClick = [this, n, k] { maskSwitchClick(n, Mode, "MASK_Mode" + k); };
    c_["MASK" + k + "_Con"].onClick = [this, n, k] { maskSwitchClick(n, Connect, "MASK" + k + "_Con"); };
    const struct {
      std::string name;
      MaskFunction function;
      std::uint8_t direction;
    } moves[] = {
        {"MASK_L" + k, LeftRight, 0}, {"MASK_R" + k, LeftRight, 1}, {"MASK_U" + k, UpDown, 0},
        {"MASK_D" + k, UpDown, 1},    {"HS_MASK" + k, Width, 0},    {"HL_MASK" + k, Width, 1},
        {"VS_MASK" + k, Height, 0},   {"VL_MASK" + k, Height, 1},
    };
    for (const auto& m : moves)
      c_[m.name].onClick = [this, n, fn = m.function, dir = m.direction] { maskMoveClick(n, fn, dir); };
  }
  c_["MASK_POS_LOAD"].onClick = [this] { MASK_POS_LOADClick(); };
  c_["MASK_POS_SAVE"].onClick = [this] { MASK_POS_SAVEClick(); };
}

bool FunctionControls::maskEdge(int n, const char* edit, const char* label, std::uint8_t& value) {
  const std::string& text = c_[edit + std::to_string(n)].text();
  int v = -1;
  if (!text.empty() && decimalNumber(text, v) && v >= 0 && v <= kEdgeMax) {
    value = static_cast<std::uint8_t>(v);
    return true;
  }
  const std::string field = "MASK" + std::to_string(n) + " \"" + label + "\"";
  const std::string what = text.empty()
                               ? field + " is empty"
                               : field + " holds \"" + text + "\", which is not a number from 0 to 99";
  dialogs_.showError(what + "; nothing was sent. Type the number, then press SAVE again.");
  return false;
}

// "SAVE": the switches and the rectangle as the controls show them.
void FunctionControls::MASK_ONClick(int n) {
  if (!gateOpen()) return;
  const std::string k = std::to_string(n);
  std::uint8_t hs = 0, he = 0, vs = 0, ve = 0;
  if (!maskEdge(n, "MASK_HS", "H Start", hs) || !maskEdge(n, "MASK_HE", "H End", he) ||
      !maskEdge(n, "MASK_VS", "V Start", vs) || !maskEdge(n, "MASK_VE", "V End", ve))
    return;
  send({W, proto::group::Mask, static_cast<std::uint8_t>(n - 1), Save, 0x01, indexOf("MASK_Mode" + k),
        indexOf("MASK" + k + "_Con"), hs, he, vs, ve, positionByte("MASK_POS_UpDown")});
}

void FunctionControls::maskSwitchClick(int n, std::uint8_t function, const std::string& group) {
  if (!gateOpen()) return;
  send({W, proto::group::Mask, static_cast<std::uint8_t>(n - 1), function,
        static_cast<std::uint8_t>(c_["MASK_EEP" + std::to_string(n)].checked() ? 1 : 0), indexOf(group),
        positionByte("MASK_POS_UpDown")});
}

void FunctionControls::maskMoveClick(int n, std::uint8_t function, std::uint8_t direction) {
  if (!gateOpen()) return;
  const std::string k = std::to_string(n);
  send({W, proto::group::Mask, static_cast<std::uint8_t>(n - 1), function,
        static_cast<std::uint8_t>(c_["MASK_EEP" + k].checked() ? 1 : 0), direction,
        positionByte("MASK_SP" + k), positionByte("MASK_POS_UpDown")});
}

// The answer to "LOAD" reads the four masks of the position again when the
// "Easy2" page is shown (status decoder).
void FunctionControls::MASK_POS_LOADClick() {
  if (!gateOpen()) return;
  const std::uint8_t position = positionByte("MASK_POS_UpDown");
  // Its answer reads the position's masks again (the "Easy2" page's read).
  if (position != 0)
    chains_.send(chains_.start("MASK_POS_LOAD", {"Mask LOAD"}),
                 {R, proto::group::Position, kStoredPosition, position});
}

void FunctionControls::MASK_POS_SAVEClick() {
  if (!gateOpen()) return;
  const std::uint8_t position = positionByte("MASK_POS_UpDown");
  if (position != 0) send({W, proto::group::Position, kStoredPosition, position});
}

}  // namespace z3u70
