// Motion detection on the "Easy2" page: detection on/off, level, time, the
// OSD indication and the detection area, a grid of 8 x 6 cells that always
// goes to the camera whole, as six bytes. Level, time and the OSD position
// are rows of the command table; the controls that enable others, and the
// area, are here. MotionSet writes the camera's settings back.
//
//   !  5C  item  value...      item 0 detection, 1 level, 2 area (six
//                              bytes), 3 time, 4 OSD, 5 OSD position
#include "controls/function_controls.h"
#include "link/protocol.h"
#include "status/cell_grid.h"

namespace z3u70 {

namespace {
constexpr auto W = proto::kWrite;
namespace group = proto::group;
constexpr const char* kCell = "MoCheck";
}  // namespace

void FunctionControls::bindMotion() {
  c_["MoDetect"].onClick = [this] { MoDetectClick(); };
  c_["MoOSD"].onClick = [this] { MoOSDClick(); };
  for (int k = 1; k <= kGridBoxes; ++k) c_[gridBoxName(kCell, k)].onClick = [this] { MoAreaSend(); };
}

// Level, time and the area only mean something while detection is on.
void FunctionControls::setMotionEnabled(bool on) {
  for (const char* n : {"MoLv", "MoTime", "MoArea2"}) c_[n].setEnabled(on);
}

void FunctionControls::MoDetectClick() {
  if (!gateOpen()) return;
  send({W, group::Motion, 0x00, indexOf("MoDetect")});
  setMotionEnabled(c_["MoDetect"].itemIndex() != 0);
}

void FunctionControls::MoOSDClick() {
  if (!gateOpen()) return;
  const bool on = c_["MoOSD"].checked();
  c_["MoOSDUD"].setEnabled(on);
  send({W, group::Motion, 0x04, static_cast<std::uint8_t>(on ? 1 : 0)});
}

// Every cell's click sends the whole grid.
void FunctionControls::MoAreaSend() {
  if (!gateOpen()) return;
  const GridBytes a = packGrid(c_, kCell);
  send({W, group::Motion, 0x02, a[0], a[1], a[2], a[3], a[4], a[5]});
}

// R3 detection, R4 level, R5..R10 the area rows top first, R11 time, R12
// OSD, R13 OSD position. The fields are written whatever detection says.
void FunctionControls::MotionSet() {
  auto R = [this](int n) { return link_.R(n); };
  c_["MoDetect"].setItemIndex(R(3));
  c_["MoLv"].setItemIndex(R(4));
  unpackGrid(c_, kCell, {R(5), R(6), R(7), R(8), R(9), R(10)});
  c_["MoTime"].setItemIndex(R(11));
  c_["MoOSD"].setChecked(R(12) != 0);
  c_["MoOSDUD"].setItemIndex(R(13));
  setMotionEnabled(R(3) != 0);
  c_["MoOSDUD"].setEnabled(R(12) != 0);
}

}  // namespace z3u70
