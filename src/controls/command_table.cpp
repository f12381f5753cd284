/*
 * Holds the function controls' command tables as function-local static vectors, each built on the
 * first call and returned by const reference for the rest of the program. Rows name controls,
 * timers and edits by string. FunctionControls attaches handlers to those names, and command_tips
 * reads the same rows to write each tip. The tables refer to one another by name: a bar row may
 * write into an edit that has its own text-entry row, a text entry's LensMove picks a lock set
 * from currentCheckLock, and a spin button steps an edit named here.
 */
#include "controls/command_table.h"

#include "link/protocol.h"

namespace z3u70 {

namespace {
// Short names keep each row on its line.
constexpr auto W = proto::kWrite;
namespace group = proto::group;
}  // namespace

// Each row becomes one handler on one event of its control. A control listed twice, as the four
// drive buttons are, gets one handler per event, so pressing starts the drive and releasing sends
// the stop. A value byte, when a row has one, goes after all fixed bytes: HRev checked sends
// kWrite, group::Reverse, 0x05, 1.
const std::vector<ImmediateCommand>& immediateCommands() {
  using S = SendOn;
  using V = ValueFrom;
  // The number of fixed bytes varies by row, so AESFixBox's index follows five bytes while
  // Ctitlepos's follows three. Rows without a ValueFrom, such as RevSet, IRISAdjustExit and
  // PresetSave, send their fixed bytes alone.
  static const std::vector<ImmediateCommand> rows = {
      // ---- "Easy": title position, reverse, picture ---------------------------
      {"Ctitlepos", S::Change, {W, group::Title, 0x03}, V::ItemIndex},
      {"HRev", S::Click, {W, group::Reverse, 0x05}, V::Checked},
      {"VRev", S::Click, {W, group::Reverse, 0x04}, V::Checked},
      {"RevSet", S::Click, {W, group::Reverse, 0x06}},  // stores the reverse setting
      {"PosiNega", S::Click, {W, group::Reverse, 0x07}, V::ItemIndex},
      {"Freeze", S::Click, {W, group::Exposure, 0x03}, V::ItemIndex},
      {"Select", S::Click, {W, group::Exposure, 0x04}, V::ItemIndex},
      {"Priority", S::Click, {W, group::Exposure, 0x05}, V::ItemIndex},
      {"AESFixBox", S::Change, {W, group::PeakAlcAes, 0x02, 0x01, 0x01}, V::ItemIndex},
      {"wb_select", S::Click, {W, group::WhiteBalance, 0x00}, V::ItemIndex},
      {"Color", S::Click, {W, group::WhiteBalance, 0x07}, V::ItemIndex},
      {"Gamma", S::Click, {W, group::Gamma, 0x00}, V::ItemIndex},
      // ---- "Easy": lens ----------------------------------------------------------
      {"AutoFocus", S::Click, {W, group::Lens, 0x02}, V::Checked},
      {"AFSleep", S::Click, {W, group::Lens, 0x08}, V::ItemIndex},
      {"ZoomMag", S::Click, {W, group::Lens, 0x09}, V::ItemIndex},
      {"ZOOMTR", S::Click, {W, group::ZoomAf, 0x00}, V::ItemIndex},
      {"PushSW", S::Click, {W, group::Position, 0x02}, V::ItemIndex},
      // ---- "Easy": OSD ---------------------------------------------------------
      {"PoOSD", S::Click, {W, group::Position, 0x03}, V::ItemIndex},
      {"PoOSDUD", S::Click, {W, group::Position, 0x04}, V::ItemIndex},
      {"Mark", S::Click, {W, group::Mark, 0x00}, V::ItemIndex},
      {"langu_sel", S::Click, {W, group::Language, 0x00}, V::ItemIndex},
      // ---- "Line": leaving the IRIS adjustment --------------------------------
      {"IRISAdjustExit", S::Click, {W, group::PeakAlcAes, 0x03, 0x01}},
      // ---- "Easy2": power-on settings and colour bar ---------------------------
      {"BlueBack", S::Click, {W, group::PowerOn, 0x00}, V::ItemIndex},
      {"P_ON_POS", S::Click, {W, group::PowerOn, 0x01}, V::ItemIndex},
      {"P_ON_P_UpDown", S::Step, {W, group::PowerOn, 0x02}, V::UpDownPosition},
      {"P_ON_MASK", S::Click, {W, group::PowerOn, 0x03}, V::ItemIndex},
      {"P_ON_M_UpDown", S::Step, {W, group::PowerOn, 0x04}, V::UpDownPosition},
      {"ColorBar", S::Click, {W, group::PowerOn, 0x05}, V::ItemIndex},
      // ---- "Easy2": motion detection (detection, OSD and area have handlers) --
      {"MoLv", S::Click, {W, group::Motion, 0x01}, V::ItemIndex},
      {"MoTime", S::Click, {W, group::Motion, 0x03}, V::ItemIndex},
      {"MoOSDUD", S::Click, {W, group::Motion, 0x05}, V::ItemIndex},
      // ---- "Debug": preset save and the manual drive (press to run, release to stop)
      {"PresetSave", S::Click, {W, group::Preset, 0x01}},
      {"mz_wide", S::MouseDown, {W, group::Drive, 0x00, 0x02}},
      {"mz_tele", S::MouseDown, {W, group::Drive, 0x00, 0x01}},
      {"mz_wide", S::MouseUp, {W, group::Drive, 0x00, 0x00}},
      {"mz_tele", S::MouseUp, {W, group::Drive, 0x00, 0x00}},
      {"mz_stop", S::Click, {W, group::Drive, 0x00, 0x00}},
      {"mf_inf", S::MouseDown, {W, group::Drive, 0x01, 0x02}},
      {"mf_near", S::MouseDown, {W, group::Drive, 0x01, 0x01}},
      {"mf_inf", S::MouseUp, {W, group::Drive, 0x01, 0x00}},
      {"mf_near", S::MouseUp, {W, group::Drive, 0x01, 0x00}},
      {"mf_stop", S::Click, {W, group::Drive, 0x01, 0x00}},
      // ---- "Kizu": the same reverse command as VRev ------------------------------
      {"VRevKF", S::Click, {W, group::Reverse, 0x04}, V::Checked},
  };
  return rows;
}

const std::vector<DebouncedBar>& debouncedBars() {
  // On the tick, the low byte of the bar's position follows the fixed bytes, so a position of 300
  // goes out as 0x2C. PhaseBar, ZoomStepBar and FocusStepBar have empty bytes and an edit name
  // instead. They write four hex digits into PhaseLevel, ZoomStep or FocusStep, and those edits'
  // text-entry rows do the sending.
  static const std::vector<DebouncedBar> rows = {
      {"AGCBar", "AGCTimer", {W, group::Exposure, 0x01}},
      {"SENSBar", "SENSTimer", {W, group::Exposure, 0x02}},
      {"Rgain", "RTimer", {W, group::WhiteBalance, 0x02}},
      {"BGain", "BTimer", {W, group::WhiteBalance, 0x03}},
      {"ATWBar", "ATWBarTimer", {W, group::WhiteBalance, 0x05}, nullptr, false},
      {"AWBBar", "AWBBarTimer", {W, group::WhiteBalance, 0x06}, nullptr, false},
      {"PhaseBar", "PhaseTimer", {}, "PhaseLevel"},
      {"HGainBar", "HGainTimer", {W, group::Aperture, 0x00}},
      {"VGainBar", "VGainTimer", {W, group::Aperture, 0x01}},
      {"PeakOnBar", "PeakOnTimer", {W, group::PeakAlcAes, 0x00, 0x01}},
      {"ALCAutoBar", "ALCAutoTimer", {W, group::PeakAlcAes, 0x01, 0x01, 0x00}},
      {"ALCFixBar", "ALCFixTimer", {W, group::PeakAlcAes, 0x01, 0x01, 0x01}},
      {"AESAutoBar", "AESAutoTimer", {W, group::PeakAlcAes, 0x02, 0x01, 0x00}},
      {"BLCSensBar", "BLCSensTimer", {W, group::BlcSensitivity}},
      {"ZoomStepBar", "ZoomStepTimer", {}, "ZoomStep"},
      {"FocusStepBar", "FocusStepTimer", {}, "FocusStep"},
      {"ZoomSpeedBar", "ZoomSpeedTimer", {W, group::Lens, 0x05}},
      {"FocusSpeedBar", "FocusSpeedTimer", {W, group::Lens, 0x07}},
      {"SensKFBar", "SensKFTimer", {W, group::DefectEeprom, 0x06}},
  };
  return rows;
}

const std::vector<TextEntry>& textEntries() {
  using F = TextFormat;
  // A row sends once its edit holds exactly `length` characters, so "1A2B" in a four-digit hex
  // edit adds 0x1A then 0x2B after the fixed bytes. AlarmNo is read as decimal, so "64" adds 0x40.
  // ZoomStep lists itself in needsEnabled, so it does not send while it is disabled.
  static const std::vector<TextEntry> rows = {
      {"PhaseLevel", 4, F::Hex, {W, group::Sync, 0x01}},
      {"ZoomStep", 4, F::Hex, {W, group::Lens, 0x00}, {"ZoomStep"}, LensMove::Zoom},
      {"FocusStep", 4, F::Hex, {W, group::Lens, 0x01}, {"FocusStep", "FocusStepBar"}, LensMove::Focus},
      {"AlarmNo", 2, F::Decimal, {W, group::AlarmNumber}},
      {"BiasNum", 2, F::Hex, {W, group::IrisBias}},
      {"osd8", 2, F::Hex, {W, group::OsdTest, 0x00}},
  };
  return rows;
}

// Each set holds the control that starts its move. Zoom's set covers both zoom and focus controls.
// Focus's set leaves out the zoom step controls and GetZoomCurrent, GetZoom's leaves out AutoFocus
// and OnePushAF, and Recall's is Zoom's plus PosLoad. None, like any value the switch does not
// name, gets the empty set, so a text entry with no move locks nothing.
const std::vector<std::string>& currentCheckLock(LensMove move) {
  // Every set holds CurrentCheck: the mode cannot be left while the lens is
  // on its way, and the lens decoder gives them all back on arrival.
  static const std::vector<std::string> zoom = {
      "ZoomStep",        "ZoomSpinButton", "ZoomStepBar",   "GetZoomCurrent", "FocusStep", "FocusSpinButton",
      "FocusStepBar",    "ZoomSpeedBar",   "FocusSpeedBar", "DigitalZoom",    "PushSW",    "AlarmNo",
      "AlarmSpinButton", "CurrentCheck",   "AutoFocus",     "OnePushAF"};
  static const std::vector<std::string> focus = {
      "FocusStep", "FocusSpinButton", "FocusStepBar",    "ZoomSpeedBar", "FocusSpeedBar", "DigitalZoom",
      "PushSW",    "AlarmNo",         "AlarmSpinButton", "CurrentCheck", "AutoFocus",     "OnePushAF"};
  static const std::vector<std::string> getZoom = {
      "GetZoomCurrent",  "ZoomStep",     "ZoomSpinButton",  "ZoomStepBar",   "FocusStep",
      "FocusSpinButton", "FocusStepBar", "ZoomSpeedBar",    "FocusSpeedBar", "DigitalZoom",
      "PushSW",          "AlarmNo",      "AlarmSpinButton", "CurrentCheck"};
  static const std::vector<std::string> recall = {
      "PosLoad",         "ZoomStep",        "ZoomSpinButton", "ZoomStepBar",   "GetZoomCurrent", "FocusStep",
      "FocusSpinButton", "FocusStepBar",    "ZoomSpeedBar",   "FocusSpeedBar", "DigitalZoom",    "PushSW",
      "AlarmNo",         "AlarmSpinButton", "CurrentCheck",   "AutoFocus",     "OnePushAF"};
  // An empty static gives the None case a reference that stays valid after the call returns.
  static const std::vector<std::string> none;
  switch (move) {
    case LensMove::Zoom: return zoom;
    case LensMove::Focus: return focus;
    case LensMove::GetZoom: return getZoom;
    case LensMove::Recall: return recall;
    case LensMove::None: break;
  }
  return none;
}

const std::vector<SpinButtonRow>& spinButtons() {
  using F = TextFormat;
  // The zoom and focus rows carry 0..0 as min/max but name a track bar in rangeOf, whose range is
  // used instead, so their step limits follow that bar. PositionNo steps 1..64 in two decimal
  // digits and is the number PosSaveClick stores under.
  static const std::vector<SpinButtonRow> rows = {
      {"ZoomSpinButton", "ZoomStep", 4, F::Hex, 0, 0, "ZoomStepBar"},
      {"FocusSpinButton", "FocusStep", 4, F::Hex, 0, 0, "FocusStepBar"},
      {"PositionSpinButton", "PositionNo", 2, F::Decimal, 1, 64},
      {"AlarmSpinButton", "AlarmNo", 2, F::Decimal, 0, 64},
      {"BiasSpinButton", "BiasNum", 2, F::Hex, 0x00, 0xFF, nullptr, true},
  };
  return rows;
}

}  // namespace z3u70
