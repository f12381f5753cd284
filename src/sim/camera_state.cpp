/*
 * Simulates the camera's side of the serial protocol. command() drops commands meant for another
 * ID in 1:N mode, applies any lens stall, then sends reads to answerRead, writes to answerWrite
 * and resets to reset. Both handlers first look a command up in the one-byte settings table and
 * the value-group table, then switch on the group, and finally fall back to a map that stores raw
 * bytes per group and item. The EEPROM words are the lasting store: the DSP registers and the RAM
 * image hold working copies that reset rebuilds from the EEPROM, so most EEPROM writes only show
 * in them after a reset. The constructor fills everything from the xorshift generator and ends
 * with reset(0).
 */
#include "sim/camera_state.h"

#include <algorithm>

namespace z3u70::sim {

namespace {

using namespace proto;

// EEPROM map of the simulated camera (see sim/README.md).
constexpr unsigned kDspStore = 0x200;        // words 0x200..0x2FF: power-on DSP registers
constexpr unsigned kWbMarker = 0x0151;       // >= 0x0100: a camera without white-balance controls
// reset copies 1024 words here, two bytes each, filling RAM 0xF800 through 0xFFFF.
constexpr unsigned kRamEepromCopy = 0xF800;  // RAM copy of EEPROM word a at 0xF800 + 2a (high first)

// Echoes the command's group and item with the accepted code; every other answer byte is zero.
Body accepted(const Payload& p) {
  Body b{};
  b[0] = kAccepted;
  b[1] = p[1];
  b[2] = p[2];
  return b;
}

Body refused(const Payload& p) {
  Body b = accepted(p);
  b[0] = kRefused;
  return b;
}

// Settings of one byte that a group item reads and writes at P3 / R3.
struct ByteSetting {
  std::uint8_t group, item;
  // A member pointer, so one table lookup serves both reads and writes; the first matching entry
  // wins.
  std::uint8_t CameraState::*field;
};
// Written values are stored from P3 as they come, with no range check. A group item listed here
// never reaches the switches in answerRead and answerWrite.
constexpr ByteSetting kByteSettings[] = {
    {group::Title, 0x03, &CameraState::titlePos},
    {group::Blc, 0x00, &CameraState::blc},
    {group::Exposure, 0x01, &CameraState::agc},
    {group::Exposure, 0x02, &CameraState::sens},
    {group::Exposure, 0x03, &CameraState::freeze},
    {group::Exposure, 0x04, &CameraState::select},
    {group::Exposure, 0x05, &CameraState::priority},
    {group::WhiteBalance, 0x00, &CameraState::wbMode},
    {group::WhiteBalance, 0x02, &CameraState::rGain},
    {group::WhiteBalance, 0x03, &CameraState::bGain},
    {group::WhiteBalance, 0x05, &CameraState::atwLevel},
    {group::WhiteBalance, 0x06, &CameraState::awbLevel},
    {group::WhiteBalance, 0x07, &CameraState::colorMode},
    {group::Reverse, 0x04, &CameraState::vRev},
    {group::Reverse, 0x05, &CameraState::hRev},
    {group::Reverse, 0x07, &CameraState::posiNega},
    {group::Preset, 0x02, &CameraState::preset},
    {group::DefectEeprom, kDefectAdjustSet, &CameraState::adjustSet},
    {group::DefectEeprom, 0x06, &CameraState::defectSens},
    {group::TimingUse, 0x00, &CameraState::shutterUse},
    {group::TimingUse, 0x01, &CameraState::extSyncUse},
    {group::Aperture, 0x00, &CameraState::hGain},
    {group::Aperture, 0x01, &CameraState::vGain},
    {group::Position, 0x02, &CameraState::pushSw},
    {group::Position, 0x03, &CameraState::poOsd},
    {group::Position, 0x04, &CameraState::poOsdUd},
    {group::Mark, 0x00, &CameraState::mark},
    {group::Gamma, 0x00, &CameraState::gamma},
    {group::ZoomAf, 0x00, &CameraState::zoomTr},
    {group::Language, 0x00, &CameraState::language},
};

// Groups without items: the value travels in P2 and comes back in R2.
struct ValueGroup {
  std::uint8_t group;
  std::uint8_t CameraState::*field;
};
// A write stores the P2 byte (the item position of the payload); a read returns it in R2.
constexpr ValueGroup kValueGroups[] = {
    {group::DcLens, &CameraState::pwmRef},          {group::Initial, &CameraState::initial},
    {group::BlcSensitivity, &CameraState::blcSens}, {group::AlarmNumber, &CameraState::alarmNo},
    {group::IrisBias, &CameraState::irisBias},
};

// On-screen-display codes of the characters the default title uses.
std::uint16_t osdCode(char c) {
  // Digits map to 0x00..0x09 and capital letters to 0x0A..0x23, so 'Z' gives 0x23; lowercase
  // letters and any other character also give 0x00FD.
  if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(0x0A + (c - 'A'));
  return 0x00FD;  // space
}

void put16(Body& b, int at, unsigned v) {
  b[static_cast<std::size_t>(at)] = hi(v);
  b[static_cast<std::size_t>(at) + 1] = lo(v);
}

}  // namespace

// A zero seed becomes 1 because an all-zero xorshift state would stay zero forever.
CameraState::CameraState(std::uint32_t seed, CameraModel model) : rng_(seed ? seed : 1) {
  // Adjustment words: seeded, except the ones with a meaning of their own.
  for (auto& w : eeprom) w = static_cast<std::uint16_t>(noise());
  // Below 0x0100, so the camera keeps its white-balance controls.
  eeprom[kWbMarker] = 0x0000;
  // The DSP store words keep only 14 bits, so bit 14 of word 0x01 carries nothing but the
  // resolution flag set next.
  for (unsigned a = 0; a < 256; ++a) eeprom[kDspStore + a] = static_cast<std::uint16_t>(noise() & 0x3FFF);
  auto& resolution = eeprom[kDspStore + 0x01];
  resolution = static_cast<std::uint16_t>((resolution & ~0x4000u) | (model.hiResolution ? 0x4000u : 0u));
  auto& tv = eeprom[kDspStore + 0x40];
  // Bit 0 of DSP word 0x40 carries the PAL flag; statusItem item 11 reports words 0x01 and 0x40
  // from the working copy.
  tv = static_cast<std::uint16_t>((tv & ~1u) | (model.pal ? 1u : 0u));
  // The region from 0xF800 up is overwritten by reset with the EEPROM copy.
  for (std::size_t i = 0; i < ram.size(); ++i) ram[i] = static_cast<std::uint8_t>(noise());

  // The sensor's defective pixels, inside the picture; the first one is
  // already in the stored table (row A), the others wait for a search.
  const unsigned width = model.hiResolution ? 760 : 500, height = model.pal ? 280 : 240;
  // Three to five defects.
  const int count = 3 + static_cast<int>(noise() % 3);
  for (int i = 0; i < count; ++i)
    sensorDefects.push_back(
        {static_cast<std::uint16_t>(8 + noise() % width), static_cast<std::uint16_t>(8 + noise() % height)});
  // Clears the table words 0xC0..0xDD, then stores the first defect as its x word and 0x0200 ORed
  // with its y.
  for (unsigned a = 0xC0; a <= 0xDD; ++a) eeprom[a] = 0;
  eeprom[0xC0] = sensorDefects[0].x;
  eeprom[0xC1] = static_cast<std::uint16_t>(0x0200 | sensorDefects[0].y);

  // Text shorter than the title is padded with spaces.
  setTitleText("Z3U70 SIM");
  // Settings start in the middle of the ranges the tool offers.
  agc = 4;
  sens = 2;
  rGain = bGain = 4;
  atwLevel = awbLevel = 4;
  phaseMax = 0x0180;
  phaseMin = -0x0180;
  peakLevel = 4;
  alcAuto = alcFix = aesAuto = 4;
  aes = 1;  // FIX: ALC runs AUTO
  hGain = vGain = 6;
  blcSens = 3;
  blcArea = {0x00, 0x3C, 0x7E, 0x7E, 0x3C, 0x00};  // the middle of the picture
  motion.area = {0x00, 0x00, 0x18, 0x18, 0x00, 0x00};
  alarmNo = 1;
  irisBias = 0x80;
  focusUpper = 0x0B00;
  focusLower = 0x0100;
  focusUpperTele = 0x0745;
  focusLowerTele = 0x0145;
  zoomSpeed = focusSpeed = 2;
  // Matches unitsPerMs(2) = 3, the rate that speed 2 gives.
  zoom.unitsPerMs = focus.unitsPerMs = 3;
  markX = 0x10;
  markY = 0x08;
  for (auto& pos : storedPositions) pos = {0x1000, 0x0600};
  // Mask m of every position starts at cells 4+16m..12+16m across and 4..12 down, e.g. mask 1
  // spans 20..28.
  for (auto& position : masks)
    for (std::size_t m = 0; m < position.size(); ++m)
      position[m] =
          Mask{0, 0, static_cast<std::uint8_t>(4 + 16 * m), static_cast<std::uint8_t>(12 + 16 * m), 4, 12};
  // With powerOn[1] set and powerOn[2] = 1, reset starts the lens at stored position 1.
  powerOn = {0, 0, 1, 0, 1, 0};
  reset(0);
}

std::uint32_t CameraState::noise() {
  // xorshift32: small, deterministic from the seed.
  rng_ ^= rng_ << 13;
  // Never returns zero while the state is nonzero.
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return rng_;
}

// Also clears the AWB run, any lens adjustment and the defect search, and turns iris adjust on;
// the axes keep their rates, so speed settings survive a reset.
void CameraState::reset(std::int64_t nowMs) {
  for (unsigned a = 0; a < 256; ++a) dsp[a] = eeprom[kDspStore + a];
  for (unsigned a = 0; a < 1024; ++a) {
    ram[kRamEepromCopy + 2 * a] = hi(eeprom[a]);
    ram[kRamEepromCopy + 2 * a + 1] = lo(eeprom[a]);
  }
  loadDefectsFromEeprom();
  awbBusyPolls = 0;
  lensAdjustEndMs = -1;
  irisAdjust = 1;
  searchIndex = -1;
  // Power-on position: the stored position when "position on" is set,
  // the wide end and a middle focus otherwise.
  std::uint16_t z = 0x1000, f = 0x0600;
  // Position numbers 1..64 index storedPositions[n - 1]; any other number falls back to the
  // defaults above.
  if (powerOn[1] && powerOn[2] >= 1 && powerOn[2] <= 64) {
    z = storedPositions[powerOn[2] - 1u][0];
    f = storedPositions[powerOn[2] - 1u][1];
  }
  // The axis rests at z with no move pending; sinceMs becomes nowMs.
  zoom = LensAxis{z, z, nowMs, zoom.unitsPerMs};
  focus = LensAxis{f, f, nowMs, focus.unitsPerMs};
}

void CameraState::setTitleText(const std::string& text) {
  // Every slot is written: longer text is cut off at the title's size.
  for (std::size_t i = 0; i < title.size(); ++i) title[i] = osdCode(i < text.size() ? text[i] : ' ');
}

Answer CameraState::command(const Payload& p, std::uint8_t id, std::int64_t nowMs) {
  // In 1:N mode the camera only listens to its own ID.
  if (commMode == 1 && id != commId) return {};
  // Runs before dispatch so that any rate change is rebased before the command reads or moves the
  // lens.
  applyLensStall(nowMs);
  Answer a;
  if (p[0] == kRead)
    a.body = answerRead(p, nowMs, &a.delayMs);
  else if (p[0] == kWrite)
    a.body = answerWrite(p, nowMs, &a.delayMs);
  else if (p[0] == kReset) {
    // Clears the transient state and reloads the working copies from the EEPROM before the answer
    // is built.
    reset(nowMs);
    a.body = accepted(p);
  } else
    a.body = refused(p);
  return a;
}

Body CameraState::block(std::uint8_t type, const std::uint8_t* data, std::size_t len) {
  // Loads the EEPROM low byte first, unlike the high-first RAM copy; it stops at the shorter of
  // the data's byte pairs and the EEPROM, ignoring an odd trailing byte. The DSP and RAM copies
  // change only at the next reset.
  for (std::size_t a = 0; 2 * a + 1 < len && a < eeprom.size(); ++a)
    eeprom[a] = static_cast<std::uint16_t>(data[2 * a] | data[2 * a + 1] << 8);
  Body b{};
  b[0] = kAccepted;
  b[1] = type;
  return b;
}

Body CameraState::answerRead(const Payload& p, std::int64_t nowMs, int* delayMs) {
  const std::uint8_t g = p[1], item = p[2];
  for (const auto& s : kByteSettings)
    if (s.group == g && s.item == item) {
      Body b = accepted(p);
      b[3] = this->*s.field;
      return b;
    }
  for (const auto& v : kValueGroups)
    if (v.group == g) {
      Body b = accepted(p);
      b[2] = this->*v.field;
      return b;
    }
  Body b = accepted(p);
  switch (g) {
    case group::DspRegister:
    // The 8-bit item indexes all 256 DSP registers.
    case group::DspRegisterNoStore: put16(b, 3, dsp[item]); return b;
    case group::EepromWord:
    case group::EepromWordAndRam:
    case group::EepromWord2: {
      // The item is the high byte and P3 the low byte of the word address, which is refused past
      // the end of the EEPROM.
      const unsigned a = item << 8 | p[3];
      if (a >= eeprom.size()) return refused(p);
      b[3] = p[3];
      put16(b, 4, eeprom[a]);
      return b;
    }
    case group::Ram: {
      const unsigned a = item << 8 | p[3];
      b[3] = p[3];
      b[4] = ram[a];
      // The second byte wraps from 0xFFFF to 0x0000.
      b[5] = ram[(a + 1) & 0xFFFF];
      return b;
    }
    case group::OsdTest: put16(b, 3, osdTest); return b;
    case group::Title:
      if (item != 0x01 || p[3] > 3) return refused(p);
      b[3] = p[3];
      for (int k = 0; k < 5; ++k) put16(b, 4 + 2 * k, title[p[3] * 5u + static_cast<unsigned>(k)]);
      return b;
    case group::BlcArea: std::copy(blcArea.begin(), blcArea.end(), b.begin() + 2); return b;
    case group::WhiteBalance:
      if (item == 0x04) {  // AWB status: busy while the run lasts
        b[3] = awbBusyPolls > 0 ? 1 : 0;
        // Each status poll counts the run down, so a started run reads busy for awbRunPolls polls.
        if (awbBusyPolls > 0) --awbBusyPolls;
        return b;
      }
      break;
    case group::Sync:
      if (item == 0x00) {
        b[3] = syncState;
        // The signed phases go out as 16-bit two's complement, so -0x0180 reads 0xFE80.
        put16(b, 4, static_cast<std::uint16_t>(phaseMax));
        put16(b, 6, static_cast<std::uint16_t>(phaseMin));
        return b;
      }
      if (item == 0x01) {
        put16(b, 3, static_cast<std::uint16_t>(phase));
        return b;
      }
      break;
    case group::Preset: b[3] = preset; return b;
    case group::AreaSample:
      if (item > 47) return refused(p);
      // A synthetic level from the item and the low byte of DSP register 0x39, plus 0..15 of
      // noise, always within 0x0100..0x030F.
      put16(b, 3, 0x0100 + ((item * 37u + (dsp[0x39] & 0xFF)) % 0x200) + (noise() & 0x0F));
      return b;
    case group::DefectEeprom: return defectService(p, false);
    case group::AfSample:
    case group::AfSampleFocus: return afSample(g, nowMs);
    case group::DefectWork: return defectWork(p, false);
    case group::TimingWord: put16(b, 2, timingWord); return b;
    case group::Lens:
    case group::LensAdjustWait:
    case group::Drive: return lens(p, false, nowMs, delayMs);
    case group::PeakAlcAes:
      switch (item) {
        case 0x00:
          // P3 = 1 asks for the level, P3 = 0 for the mode; for ALC and AES, P4 then picks the fix
          // or the auto level.
          b[3] = p[3] ? 1 : 0;
          b[4] = p[3] ? peakLevel : peak;
          return b;
        case 0x01:
        case 0x02: {
          const bool alcItem = item == 0x01;
          b[3] = p[3] ? 1 : 0;
          if (!p[3]) {
            b[4] = alcItem ? alc : aes;
          } else {
            b[4] = p[4] ? 1 : 0;
            b[5] = alcItem ? (p[4] ? alcFix : alcAuto) : (p[4] ? aesFix : aesAuto);
          }
          return b;
        }
        case 0x03: b[3] = irisAdjust; return b;
      }
      break;
    case group::Position:
      if (item == 0x00) {
        b[3] = positionNo;
        return b;
      }
      if (item == kStoredPosition) {  // recall a stored position: the lens moves there
        // A read, not a write, recalls the position, so polling this item sets positionNo and
        // restarts the lens moves.
        if (p[3] < 1 || p[3] > 64) return refused(p);
        positionNo = p[3];
        zoom.moveTo(storedPositions[p[3] - 1u][0], nowMs);
        focus.moveTo(storedPositions[p[3] - 1u][1], nowMs);
        b[3] = p[3];
        return b;
      }
      break;
    case group::Mark:
      if (item == 0x01) {
        put16(b, 3, markX);
        put16(b, 5, markY);
        return b;
      }
      break;
    case group::Mask: return mask(p, false);
    case group::Motion:
      b[3] = motion.detect;
      b[4] = motion.level;
      std::copy(motion.area.begin(), motion.area.end(), b.begin() + 5);
      b[11] = motion.time;
      b[12] = motion.osd;
      b[13] = motion.osdUd;
      return b;
    case group::PowerOn: std::copy(powerOn.begin(), powerOn.end(), b.begin() + 3); return b;
    case group::Comm:
      b[4] = commId;
      b[5] = commMode;
      return b;
    case group::StatusBlock:
      // Only items 0..11 have a layout.
      if (item > 11) return refused(p);
      return statusItem(item, nowMs);
  }
  // Anything else reads back what was last written to it.
  if (auto it = registers.find(static_cast<std::uint16_t>(g << 8 | item)); it != registers.end())
    std::copy(it->second.begin(), it->second.end(), b.begin() + 3);
  return b;
}

Body CameraState::answerWrite(const Payload& p, std::int64_t nowMs, int* delayMs) {
  const std::uint8_t g = p[1], item = p[2];
  for (const auto& s : kByteSettings)
    if (s.group == g && s.item == item) {
      // Stored without a range check and echoed in R3.
      this->*s.field = p[3];
      if (g == group::WhiteBalance && item == 0x00 && p[3] == 0) awbBusyPolls = 0;  // ATW ends a running AWB
      if (g == group::Blc && item == 0x00 && blc == 1) peak = 0;  // BLC and PEAK: one at a time
      Body b = accepted(p);
      b[3] = p[3];
      return b;
    }
  for (const auto& v : kValueGroups)
    if (v.group == g) {
      this->*v.field = item;
      return accepted(p);
    }
  Body b = accepted(p);
  switch (g) {
    case group::DspRegister:
    case group::DspRegisterNoStore: {
      const auto v = static_cast<std::uint16_t>(p[3] << 8 | p[4]);
      dsp[item] = v;
      // Only DspRegister also updates the EEPROM store, so DspRegisterNoStore changes are lost at
      // the next reset.
      if (g == group::DspRegister) eeprom[kDspStore + item] = v;
      put16(b, 3, v);
      return b;
    }
    case group::EepromWord:
    case group::EepromWordAndRam:
    case group::EepromWord2: {
      const unsigned a = item << 8 | p[3];
      if (a >= eeprom.size()) return refused(p);
      eeprom[a] = static_cast<std::uint16_t>(p[4] << 8 | p[5]);
      // Only this group refreshes the RAM copy at once; the other two update it only at the next
      // reset.
      if (g == group::EepromWordAndRam) {
        ram[kRamEepromCopy + 2 * a] = p[4];
        ram[kRamEepromCopy + 2 * a + 1] = p[5];
      }
      b[3] = p[3];
      put16(b, 4, eeprom[a]);
      return b;
    }
    case group::Ram: {
      const unsigned a = item << 8 | p[3];
      // Writes one byte but answers with it and the byte after it, as a read does.
      ram[a] = p[4];
      b[3] = p[3];
      b[4] = ram[a];
      b[5] = ram[(a + 1) & 0xFFFF];
      return b;
    }
    case group::OsdTest:
      // Item 0 sets a single byte from P3; any other item sets a 16-bit value from P3 and P4.
      osdTest = item == 0x00 ? p[3] : static_cast<std::uint16_t>(p[3] << 8 | p[4]);
      put16(b, 3, osdTest);
      return b;
    case group::Title:
      if (item != 0x01 || p[3] > 3) return refused(p);
      // Five 16-bit codes come from P4..P13, high byte first.
      for (int k = 0; k < 5; ++k)
        title[p[3] * 5u + static_cast<unsigned>(k)] =
            static_cast<std::uint16_t>(p[4 + 2 * k] << 8 | p[5 + 2 * k]);
      b[3] = p[3];
      for (int k = 0; k < 5; ++k) put16(b, 4 + 2 * k, title[p[3] * 5u + static_cast<unsigned>(k)]);
      return b;
    case group::BlcArea:
      // The six area bytes start at P2, the item position of the payload.
      std::copy(p.begin() + 2, p.begin() + 8, blcArea.begin());
      std::copy(blcArea.begin(), blcArea.end(), b.begin() + 2);
      return b;
    case group::WhiteBalance:
      if (item == 0x04) {  // AWB run: gains settle on the scene's white
        awbBusyPolls = awbRunPolls;
        // Each gain lands on 2..6.
        rGain = static_cast<std::uint8_t>(2 + noise() % 5);
        bGain = static_cast<std::uint8_t>(2 + noise() % 5);
        b[3] = 1;
        return b;
      }
      break;
    case group::Sync:
      if (item == 0x00) {
        syncState = p[3];
        b[3] = syncState;
        put16(b, 4, static_cast<std::uint16_t>(phaseMax));
        put16(b, 6, static_cast<std::uint16_t>(phaseMin));
        return b;
      }
      if (item == 0x01) {
        const auto v = static_cast<std::int16_t>(p[3] << 8 | p[4]);
        // Kept within phaseMin..phaseMax, by default -0x0180..0x0180.
        phase = std::clamp(v, phaseMin, phaseMax);
        put16(b, 3, static_cast<std::uint16_t>(phase));
        return b;
      }
      break;
    case group::Save:
    case group::AdjustSave:
      // Save stores the running adjustment; the adjustment save's item 1
      // (cancel) reloads it.
      if (g == group::AdjustSave && item == 0x01)
        for (unsigned a = 0; a < 256; ++a) dsp[a] = eeprom[kDspStore + a];
      else
        for (unsigned a = 0; a < 256; ++a) eeprom[kDspStore + a] = dsp[a];
      return b;
    case group::Preset:
      // Item 0x02 sets the preset through the byte-settings table; any other item here only reads
      // back.
      if (item == 0x00) preset = 0;  // "Enter" applies the preset and leaves preset mode
      b[3] = preset;
      return b;
    case group::DefectEeprom: return defectService(p, true);
    case group::DefectWork: return defectWork(p, true);
    case group::TimingWord:
      // The item byte is the high byte of the word and P3 the low byte.
      timingWord = static_cast<std::uint16_t>(p[2] << 8 | p[3]);
      put16(b, 2, timingWord);
      return b;
    case group::Lens:
    case group::LensAdjustWait:
    case group::Drive: return lens(p, true, nowMs, delayMs);
    case group::PeakAlcAes:
      switch (item) {
        case 0x00:
          (p[3] ? peakLevel : peak) = p[4];
          if (!p[3] && peak == 1) blc = 0;  // BLC and PEAK: one at a time
          b[3] = p[3];
          b[4] = p[4];
          return b;
        case 0x01:
        case 0x02: {
          const bool alcItem = item == 0x01;
          b[3] = p[3];
          if (!p[3]) {
            (alcItem ? alc : aes) = p[4];
            // ALC and AES: only one of them runs AUTO (0) at a time.
            if (p[4] == 0) (alcItem ? aes : alc) = 1;
            b[4] = p[4];
          } else {
            (alcItem ? (p[4] ? alcFix : alcAuto) : (p[4] ? aesFix : aesAuto)) = p[5];
            b[4] = p[4];
            b[5] = p[5];
          }
          return b;
        }
        case 0x03:
          irisAdjust = p[3] ? 1 : 0;
          b[3] = irisAdjust;
          return b;
      }
      break;
    case group::Position:
      if (item == kStoredPosition) {  // store the lens position under a number
        if (p[3] < 1 || p[3] > 64) return refused(p);
        // Stores where the lens is now, which is a mid-travel value if it is still moving.
        storedPositions[p[3] - 1u] = {zoom.current(nowMs), focus.current(nowMs)};
        positionNo = p[3];
        b[3] = p[3];
        return b;
      }
      break;
    case group::Mark:
      if (item == 0x01) {  // the mark stays on its grid
        // X is capped at 0x1F and Y at 0x0F.
        markX = std::min<std::uint16_t>(static_cast<std::uint16_t>(p[3] << 8 | p[4]), 0x1F);
        markY = std::min<std::uint16_t>(static_cast<std::uint16_t>(p[5] << 8 | p[6]), 0x0F);
        put16(b, 3, markX);
        put16(b, 5, markY);
        return b;
      }
      break;
    case group::Mask: return mask(p, true);
    case group::Motion:
      switch (item) {
        case 0x00: motion.detect = p[3]; break;
        case 0x01: motion.level = p[3]; break;
        case 0x02: std::copy(p.begin() + 3, p.begin() + 9, motion.area.begin()); break;
        case 0x03: motion.time = p[3]; break;
        case 0x04: motion.osd = p[3]; break;
        case 0x05: motion.osdUd = p[3]; break;
        default: return refused(p);
      }
      // Answers as a read would; the motion read reports every motion field whatever the item.
      return answerRead(Payload{kRead, group::Motion, item}, nowMs, delayMs);
    case group::PowerOn:
      if (item > 5) return refused(p);
      powerOn[item] = p[3];
      // Items 0..5 index the six power-on bytes; the answer carries all six from R3.
      return answerRead(Payload{kRead, group::PowerOn, item}, nowMs, delayMs);
    case group::Comm:
      // Mode 1 makes command() ignore commands for any other ID from the next command on.
      if (item == 0x00)
        commId = p[3];
      else if (item == 0x01)
        commMode = p[3] ? 1 : 0;
      else
        return refused(p);
      b[4] = commId;
      b[5] = commMode;
      return b;
  }
  auto& stored = registers[static_cast<std::uint16_t>(g << 8 | item)];
  // Stores everything from P3 to the end of the payload under group << 8 | item, creating the
  // entry on first write, and echoes it from R3.
  std::copy(p.begin() + 3, p.end(), stored.begin());
  std::copy(stored.begin(), stored.end(), b.begin() + 3);
  return b;
}

// Fixed answer layouts: items 0..3 are title lines (item 3 adds titlePos in R13), and item 7
// repeats the lens zoom read.
Body CameraState::statusItem(std::uint8_t item, std::int64_t nowMs) {
  Body b{};
  b[0] = kAccepted;
  b[1] = group::StatusBlock;
  b[2] = item;
  switch (item) {
    case 0:
    case 1:
    case 2:
    case 3:
      for (int k = 0; k < 5; ++k) put16(b, 3 + 2 * k, title[item * 5u + static_cast<unsigned>(k)]);
      if (item == 3) b[13] = titlePos;
      break;
    case 4:
      std::copy(blcArea.begin(), blcArea.end(), b.begin() + 3);
      b[9] = wbMode;
      b[10] = atwLevel;
      b[11] = awbLevel;
      b[12] = rGain;
      b[13] = bGain;
      break;
    case 5:
      b[3] = syncState;
      put16(b, 4, static_cast<std::uint16_t>(phaseMax));
      put16(b, 6, static_cast<std::uint16_t>(phaseMin));
      put16(b, 8, static_cast<std::uint16_t>(phase));
      b[10] = blcSens;
      b[11] = agc;
      b[12] = sens;
      b[13] = freeze;
      break;
    case 6:
      b[3] = peak;
      b[4] = peakLevel;
      b[5] = alc;
      b[6] = alcAuto;
      b[7] = alcFix;
      b[8] = aes;
      b[9] = aesAuto;
      b[10] = aesFix;
      b[11] = hGain;
      b[12] = vGain;
      b[13] = alarmNo;
      break;
    case 7: {
      const FocusRange range = focusRange(nowMs);
      put16(b, 3, zoom.target);
      put16(b, 5, zoom.current(nowMs));
      put16(b, 7, range.upper);
      put16(b, 9, range.lower);
      break;
    }
    case 8:
      b[3] = autoFocus;
      b[4] = zoomSpeed;
      b[5] = focusSpeed;
      b[6] = positionNo;
      b[7] = preset;
      b[8] = pushSw;
      b[9] = select;
      b[10] = posiNega;
      b[11] = priority;
      b[12] = zoomTr;
      break;
    case 9:
      b[3] = mark;
      put16(b, 4, markX);
      put16(b, 6, markY);
      b[10] = gamma;
      b[11] = language;
      break;
    case 10:
      b[3] = colorMode;
      b[4] = poOsd;
      b[5] = zoomMag;
      b[6] = digitalZoom;
      put16(b, 7, focus.target);
      put16(b, 9, focus.current(nowMs));
      b[11] = afSleep;
      break;
    case 11:
      put16(b, 3, dsp[0x01]);
      put16(b, 5, dsp[0x40]);
      b[7] = vRev;
      b[8] = hRev;
      b[9] = blc;
      // Reports the AWB run without counting it down, unlike the white-balance status read.
      b[10] = awbBusyPolls > 0 ? 1 : 0;
      b[11] = initial;
      break;
  }
  return b;
}

Body CameraState::mask(const Payload& p, bool write) {
  const std::uint8_t m = p[2];
  // Writing the motion block answers with the motion read, relabelled with the mask group and
  // item.
  if (m == kMaskMotionBlock && write) {  // the motion block answers through the mask group
    Body b = answerRead(Payload{kRead, group::Motion, 0x00}, 0, nullptr);
    b[1] = group::Mask;
    b[2] = kMaskMotionBlock;
    return b;
  }
  // Four masks, 0..3, for each position.
  if (m > 3) return refused(p);
  // Reads carry the position in P3; writes carry the function there and
  // the position after the function's own bytes.
  const std::uint8_t fn = write ? p[3] : 0xFF;
  // Function 0 carries its six bytes in P5..P10 and the position in P11, functions 1 and 2 in P6,
  // functions 3..6 in P7; any other function is refused.
  std::uint8_t position = 0;
  if (!write)
    position = p[3];
  else if (fn == 0)
    position = p[11];
  else if (fn == 1 || fn == 2)
    position = p[6];
  else if (fn <= 6)
    position = p[7];
  else
    return refused(p);
  if (position < 1 || position > 64) return refused(p);
  Mask& k = masks[position - 1u][m];
  // Rectangles count in cells of a 64 x 48 grid.
  constexpr int kCols = 63, kRows = 47;
  auto clampTo = [](int v, int max) { return static_cast<std::uint8_t>(std::clamp(v, 0, max)); };
  // P6 is the step for functions 3..6, at least 1.
  const int step = std::max<int>(1, p[6]);
  switch (fn) {
    case 0:
      k.mode = p[5];
      k.connect = p[6];
      // Corners are sorted, so hs <= he and vs <= ve whatever order they arrive in.
      k.hs = clampTo(std::min(p[7], p[8]), kCols);
      k.he = clampTo(std::max(p[7], p[8]), kCols);
      k.vs = clampTo(std::min(p[9], p[10]), kRows);
      k.ve = clampTo(std::max(p[9], p[10]), kRows);
      break;
    case 1: k.mode = p[5]; break;
    case 2: k.connect = p[5]; break;
    case 3: {  // left / right: the whole rectangle moves, as far as the grid allows
      // The move is cut short so the size stays: with he 60 and step 5 to the right, d is 3.
      const int d = p[5] ? std::min(step, kCols - k.he) : -std::min(step, static_cast<int>(k.hs));
      k.hs = static_cast<std::uint8_t>(k.hs + d);
      k.he = static_cast<std::uint8_t>(k.he + d);
      break;
    }
    case 4: {  // up / down
      const int d = p[5] ? std::min(step, kRows - k.ve) : -std::min(step, static_cast<int>(k.vs));
      k.vs = static_cast<std::uint8_t>(k.vs + d);
      k.ve = static_cast<std::uint8_t>(k.ve + d);
      break;
    }
    case 5:
      // Moves only the right edge, never left of hs: hs 4, he 5 shrunk by 3 gives 2, raised back
      // to 4.
      k.he = clampTo(p[5] ? k.he + step : k.he - step, kCols);
      k.he = std::max(k.he, k.hs);
      break;
    case 6:
      k.ve = clampTo(p[5] ? k.ve + step : k.ve - step, kRows);
      k.ve = std::max(k.ve, k.vs);
      break;
  }
  Body b = accepted(p);
  // Reads report function 0.
  b[3] = write ? fn : 0;
  b[4] = position;
  b[5] = k.mode;
  b[6] = k.connect;
  b[7] = k.hs;
  b[8] = k.he;
  b[9] = k.vs;
  b[10] = k.ve;
  return b;
}

}  // namespace z3u70::sim
