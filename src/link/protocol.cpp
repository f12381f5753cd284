#include "link/protocol.h"

namespace z3u70::proto {

const std::vector<GroupInfo>& groups() {
  using E = Echo;
  static const std::vector<GroupInfo> rows = {
      {group::DspRegister, "DSP register", E::Item},
      {group::DspRegisterNoStore, "DSP register, no EEPROM", E::Item},
      {group::EepromWord, "EEPROM word", E::ItemAndNext},
      {group::Ram, "RAM", E::ItemAndNext},
      {group::OsdTest, "OSD test value", E::Item},
      {group::EepromWordAndRam, "EEPROM word and RAM copy", E::ItemAndNext},
      {group::Title, "title", E::Item},
      {group::Blc, "BLC", E::Item},
      {group::BlcArea, "BLC area", E::Group},  // R2..R7: the six area bytes
      {group::Exposure, "AGC, sensitivity, freeze", E::Item},
      {group::WhiteBalance, "white balance", E::Item},
      {group::Sync, "sync phase", E::Item},
      {group::Reverse, "reverse, posi/nega", E::Item},
      {group::Save, "save", E::Group},
      {group::Preset, "presets", E::Item},
      {group::WbPreset, "white-balance presets", E::Item},
      {group::PushSwitch, "push switch", E::Group},  // P2 is the key's code
      {group::AreaSample, "area samples", E::Item},
      {group::DefectEeprom, "defect table, sensitivity", E::Item},
      {group::TimingUse, "shutter and sync use", E::Item},
      {group::AfSample, "AF samples", E::Group},  // R2 on: the sample
      {group::AfSampleFocus, "AF samples", E::Group},
      {group::DefectWork, "defect search and cursor", E::Item},
      {group::AdjustSave, "adjustment save/cancel", E::Item},
      {group::TimingWord, "CCD timing", E::Group},  // R2 R3: the word
      {group::DcLens, "DC lens offset", E::Group},
      {group::Lens, "lens", E::Item},
      {group::LensAdjustWait, "lens adjustment wait", E::Group},
      {group::Aperture, "aperture", E::Item},
      {group::PeakAlcAes, "PEAK, ALC, AES, IRIS mode", E::Item},
      {group::Initial, "initial mode", E::Group},
      {group::BlcSensitivity, "BLC sensitivity", E::Group},
      {group::AlarmNumber, "alarm number", E::Group},
      {group::Position, "lens positions", E::Item},
      {group::IrisBias, "IRIS bias", E::Group},
      {group::Drive, "manual lens drive", E::Item},
      {group::Mark, "mark", E::Item},
      {group::Mask, "privacy masks", E::Item},
      {group::Gamma, "gamma", E::Item},
      {group::ZoomAf, "ZOOM+AF", E::Item},
      {group::Language, "OSD language", E::Item},
      {group::Motion, "motion detection", E::Item},
      {group::PowerOn, "power-on settings", E::Item},
      {group::EepromWord2, "EEPROM word (2)", E::ItemAndNext},
      {group::Comm, "communication ID", E::Item},
      {group::StatusBlock, "status block", E::Item},
  };
  return rows;
}

const GroupInfo* groupInfo(std::uint8_t g) {
  for (const auto& r : groups())
    if (r.group == g) return &r;
  return nullptr;
}

namespace {
// The groups that write one EEPROM word at the address in P2 P3 with the
// value in P4 P5, and answer with the address and the word it now holds.
bool isEepromWordGroup(std::uint8_t g) {
  return g == group::EepromWord || g == group::EepromWordAndRam || g == group::EepromWord2;
}
}  // namespace

Expectation expectationOf(const PayloadBytes& p) {
  Expectation e;
  e.group = p[1];
  if (p[0] == kReset) return e;  // no group: the answer, if any, names none
  const GroupInfo* info = groupInfo(p[1]);
  // A group the tool does not know (a raw command) is held to its group
  // alone: nothing is known of what its answer repeats.
  if (!info || info->echo == Echo::Group) return e;
  e.item = p[2];
  if (info->echo == Echo::ItemAndNext) e.next = p[3];
  // The title chunk's number; a defect row's EEPROM address (high, low).
  if (p[1] == group::Title && p[2] == 0x01) e.next = p[3];
  if (p[1] == group::DefectEeprom && p[2] == kDefectRowRead) {
    e.next = p[3];
    e.afterNext = p[4];
  }
  if (p[0] == kWrite && isEepromWordGroup(p[1])) e.value = p[4] << 8 | p[5];
  return e;
}

bool fits(const Expectation& e, const AnswerBytes& a) {
  if (a[1] != e.group) return false;
  if (e.item >= 0 && a[2] != e.item) return false;
  if (a[0] != kAccepted) return true;
  if (e.next >= 0 && a[3] != e.next) return false;
  if (e.afterNext >= 0 && a[4] != e.afterNext) return false;
  if (e.value >= 0 && (a[4] << 8 | a[5]) != e.value) return false;
  return true;
}

const std::vector<Unrepeatable>& unrepeatableCommands() {
  static const std::vector<Unrepeatable> rows = {
      // Mask m (0..3), function P3: 3 move left/right, 4 up/down, 5 and 6
      // size, each by the mask's step from where the mask is now.
      {kWrite, group::Mask, 0, 3, 3, 6, "a privacy mask move or resize"},
      // Start, next result and retry step the camera's own search.
      {kWrite, group::DefectWork, kDefectSearchStart, kDefectSearchRetry, 0, 0xFF,
       "a step of the camera's defect search"},
      // A drive runs until its stop; the stop (P3 = 0) may go again.
      {kWrite, group::Drive, 0, 0xFF, 1, 0xFF, "a manual lens drive"},
      {kWrite, group::PushSwitch, 0, 0xFF, 0, 0xFF, "a push-switch key (it steps the camera's menu)"},
      {kWrite, group::Preset, 0x00, 0x00, 0, 0xFF, "the preset's Enter"},
      {kWrite, group::WhiteBalance, 0x04, 0x04, 0, 0xFF, "the start of an AWB run"},
      {kWrite, group::Lens, kLensOnePushAf, kLensOnePushAf, 0, 0xFF, "the start of one-push AF"},
      {kWrite, group::Lens, kLensAdjust, kLensAdjust, 0, 0, "the start of the lens adjustment"},
      // Answered when the adjustment is done; asking again would start the wait anew.
      {kWrite, group::LensAdjustWait, 0, 0xFF, 0, 0xFF, "the wait for the lens adjustment"},
      {kReset, 0x00, 0, 0xFF, 0, 0xFF, "the camera reset"},
  };
  return rows;
}

const char* unrepeatable(const PayloadBytes& p) {
  for (const auto& r : unrepeatableCommands())
    if (r.p0 == p[0] && (r.p0 == kReset || r.group == p[1]) && p[2] >= r.p2From && p[2] <= r.p2To &&
        p[3] >= r.p3From && p[3] <= r.p3To)
      return r.what;
  return nullptr;
}

}  // namespace z3u70::proto
