// The lens clicks whose answers the decoders carry on: Initial, digital zoom,
// reading the lens position, one-push AF, recalling a stored position, the
// lens targets in current-check mode, and the IRIS and lens adjustments of
// the "Line" page. Each locks what must not be used until its last answer:
// the clicked control itself, and in current-check mode the lens controls
// until the camera reports the lens at its target.
#include "controls/function_controls.h"
#include "link/protocol.h"

namespace z3u70 {

namespace {
using namespace proto;
constexpr auto W = kWrite;
constexpr auto R = kRead;
}  // namespace

void FunctionControls::bindLens() {
  c_["Initial"].onClick = [this] { InitialClick(); };
  c_["DigitalZoom"].onClick = [this] { DigitalZoomClick(); };
  c_["GetZoomCurrent"].onClick = [this] { GetZoomCurrentClick(); };
  c_["OnePushAF"].onClick = [this] { OnePushAFClick(); };
  c_["PosLoad"].onClick = [this] { PosLoadClick(); };
  c_["IRISAdjustSet"].onClick = [this] { IRISAdjustSetClick(); };
  c_["AdjustGo"].onClick = [this] { AdjustGoClick(); };
}

OwnerRef FunctionControls::lensMove(LensMove move) {
  if (!c_["CurrentCheck"].checked())
    // No lock: the zoom and focus reads that follow its answer end it.
    return chains_.start("Lens target", {"Lens"});
  // CurrentCheck is in every set: the lens decoder enables it on arrival.
  return chains_.start("Lens", {"Lens move", [this] { return c_["CurrentCheck"].enabled(); }, {}, "lens"},
                       currentCheckLock(move));
}

// The answer applies which lens controls Initial allows and gives Initial back.
void FunctionControls::InitialClick() {
  if (!gateOpen()) return;
  auto owner = chains_.start("Initial", {"Initial", [this] { return c_["Initial"].enabled(); }}, {"Initial"});
  chains_.send(owner, {W, group::Initial, indexOf("Initial")});
}

// The answer reads the zoom (the new digital zoom sets a new zoom range),
// then the focus, whose answer gives DigitalZoom back.
void FunctionControls::DigitalZoomClick() {
  if (!gateOpen()) return;
  auto owner = chains_.start("DigitalZoom",
                             {"Digital zoom", [this] { return c_["DigitalZoom"].enabled(); }, {}, "lens"},
                             {"DigitalZoom"});
  chains_.send(owner, {W, group::Lens, 0x06, indexOf("DigitalZoom")});
}

// Zoom read, then the decoder reads the focus, whose answer gives the button
// back; in current-check mode both are polled until the lens stands still.
void FunctionControls::GetZoomCurrentClick() {
  if (!gateOpen()) return;
  OwnerRef owner;
  if (c_["CurrentCheck"].checked())
    owner = lensMove(LensMove::GetZoom);
  else  // polls only if current-check mode is chosen before the answer comes
    owner = chains_.start("GetZoomCurrent",
                          {"Get", [this] { return c_["GetZoomCurrent"].enabled(); }, {}, "lens"},
                          {"GetZoomCurrent"});
  chains_.send(owner, {R, group::Lens, 0x00});
}

// In current-check mode the answer (one-push AF finished) starts the focus
// polling.
void FunctionControls::OnePushAFClick() {
  if (!gateOpen()) return;
  chains_.send(lensMove(LensMove::Focus), {W, group::Lens, kLensOnePushAf});
}

// Recalling moves the lens; in current-check mode the answer starts the zoom
// polling, and only the lens's arrival gives the controls back.
void FunctionControls::PosLoadClick() {
  if (!gateOpen()) return;
  int n = 0;
  if (!positionNumber(n)) return;
  chains_.send(lensMove(LensMove::Recall),
               {R, group::Position, kStoredPosition, static_cast<std::uint8_t>(n & 0xFF)});
}

// Digital zoom off first; its answer enters the IRIS adjustment mode, whose
// answer enables the bias controls and Exit.
void FunctionControls::IRISAdjustSetClick() {
  if (!gateOpen()) return;
  auto owner = chains_.start(
      "IRISAdjustSet",
      {"IRIS adjustment", [this] { return c_["IRISAdjustSet"].enabled() || c_["IRISAdjustExit"].enabled(); }},
      {"IRISAdjustSet"});
  chains_.send(owner, {W, group::Lens, 0x06, 0x00});
}

// Digital zoom off, start, wait for the end (the camera answers the wait
// when the adjustment is done), stop; the last answer gives both buttons
// back. The decoder locks IRISAdjustSet on the way.
void FunctionControls::AdjustGoClick() {
  if (!gateOpen()) return;
  auto owner = chains_.start(
      "AdjustGo", {"Lens adjustment", [this] { return c_["AdjustGo"].enabled(); }, {"IRISAdjustSet"}},
      {"AdjustGo"});
  chains_.send(owner, {W, group::Lens, 0x06, 0x00});
}

}  // namespace z3u70
