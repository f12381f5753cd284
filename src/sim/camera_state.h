#pragma once
// What the simulated camera knows and how it answers one command: a register
// map with a little behaviour where the tool relies on it (a lens that moves,
// an AWB run that takes a while, a defect search). No I/O here: SimCamera
// feeds it commands and puts its answers on the line. The camera's inner
// working is described in sim/README.md.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/codec.h"
#include "link/protocol.h"

namespace z3u70::sim {

using Body = std::array<std::uint8_t, kReplyBodySize>;   // R0..R14
using Payload = std::array<std::uint8_t, kPayloadSize>;  // P0..P13

// Status of a command the camera understood but refused (an address, position
// or item out of its range, an unknown command code); it accepts with
// proto::kAccepted.
inline constexpr std::uint8_t kRefused = 0xA1;

// The camera's answer to one command. No body: the camera keeps silent (a
// frame for another camera ID in 1:N mode).
struct Answer {
  std::optional<Body> body;
  // The camera answers this much later (the lens adjustment's wait command).
  int delayMs = 0;
};

// A 16-bit lens axis that moves from where it was toward its target.
struct LensAxis {
  std::uint16_t from = 0;
  std::uint16_t target = 0;
  std::int64_t sinceMs = 0;
  int unitsPerMs = 1;
  std::uint16_t current(std::int64_t nowMs) const;
  void moveTo(std::uint16_t t, std::int64_t nowMs);
};

struct Mask {
  std::uint8_t mode = 0, connect = 0;
  std::uint8_t hs = 0, he = 0, vs = 0, ve = 0;
};

struct DefectEntry {
  std::uint16_t h = 0, v = 0;
  bool on = false, fix = false, rev = false;
};

struct Pixel {
  std::uint16_t x = 0, y = 0;
};

// Build options of the camera (what differs between camera variants).
struct CameraModel {
  bool hiResolution = true;
  bool pal = false;
};

class CameraState {
 public:
  explicit CameraState(std::uint32_t seed = 1, CameraModel model = {});

  Answer command(const Payload& p, std::uint8_t id, std::int64_t nowMs);
  // A block frame of `len` data bytes: EEPROM word a = byte 2a (low), 2a+1 (high).
  Body block(std::uint8_t type, const std::uint8_t* data, std::size_t len);
  // Restart: DSP registers, RAM copy and working defect table from EEPROM,
  // the lens to its power-on position, running operations abandoned.
  void reset(std::int64_t nowMs);

  // Adjustment data file (text records of 30 hex digits and CR LF). load
  // returns an error text, empty on success; on error nothing is changed.
  std::string loadAdjustFile(const std::string& text);
  std::string adjustFileText() const;
  // The title as on-screen-display codes: digits, capitals and blanks (any
  // other character becomes a blank), filled with blanks to its 20.
  void setTitleText(const std::string& text);

  // ---- state (open for tests and for the program's dump) ----
  std::array<std::uint16_t, 256> dsp{};
  std::array<std::uint16_t, 1024> eeprom{};
  std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);

  std::array<std::uint16_t, 20> title{};  // OSD codes
  std::uint8_t titlePos = 0;
  std::uint8_t blc = 0, blcSens = 0;
  std::array<std::uint8_t, 6> blcArea{};
  std::uint8_t wbMode = 0, rGain = 0, bGain = 0, atwLevel = 0, awbLevel = 0, colorMode = 0;
  int awbBusyPolls = 0;  // status polls still answered "busy"
  int awbRunPolls = 3;   // how many polls an AWB run answers "busy" (a stuck run: INT_MAX)
  std::uint8_t syncState = 0;
  std::int16_t phaseMax = 0, phaseMin = 0, phase = 0;
  std::uint8_t agc = 0, sens = 0, freeze = 0, select = 0, priority = 0;
  std::uint8_t vRev = 0, hRev = 0, posiNega = 0;
  std::uint8_t peak = 0, peakLevel = 0, alc = 0, alcAuto = 0, alcFix = 0, aes = 0, aesAuto = 0, aesFix = 0;
  std::uint8_t hGain = 0, vGain = 0, irisAdjust = 1, irisBias = 0;
  std::uint8_t alarmNo = 0, initial = 1;
  LensAxis zoom, focus;
  // A lens whose motor does not move: targets are taken, positions stay.
  bool lensStalled = false;
  // The focus range at the wide end. It narrows as the optics zoom in, to
  // focusLowerTele..focusUpperTele at the optical tele end (the digital
  // zoom moves no optics): a focus set at wide may lie beyond the range
  // the camera reports at tele.
  std::uint16_t focusUpper = 0, focusLower = 0;
  std::uint16_t focusUpperTele = 0, focusLowerTele = 0;
  std::uint8_t autoFocus = 0, zoomSpeed = 0, focusSpeed = 0, digitalZoom = 0, afSleep = 0, zoomMag = 0,
               zoomTr = 0;
  std::int64_t lensAdjustEndMs = -1;  // -1: no lens adjustment running
  std::uint8_t positionNo = 1, pushSw = 0, poOsd = 0, poOsdUd = 0, preset = 0;
  std::array<std::array<std::uint16_t, 2>, 64> storedPositions{};  // zoom, focus
  std::uint8_t mark = 0;
  std::uint16_t markX = 0, markY = 0;
  std::uint8_t gamma = 0, language = 0;
  std::array<std::array<Mask, 4>, 64> masks{};
  struct Motion {
    std::uint8_t detect = 0, level = 0, time = 0, osd = 0, osdUd = 0;
    std::array<std::uint8_t, 6> area{};
  } motion;
  std::array<std::uint8_t, 6> powerOn{};  // blue back, pos on, pos, mask on, mask pos, colour bar
  std::uint8_t commId = 1, commMode = 0;  // mode 0 = 1:1, 1 = 1:N
  std::uint16_t osdTest = 0;
  std::uint8_t shutterUse = 0, extSyncUse = 0, pwmRef = 0x80, adjustSet = 0, defectSens = 0;
  std::uint16_t timingWord = 0;
  std::array<DefectEntry, 15> defects{};  // the working table
  std::uint8_t cursorDisplay = 0;
  Pixel cursor;
  std::vector<Pixel> sensorDefects;  // what the camera's own search finds
  int searchIndex = -1;
  // Everything without behaviour of its own: (group << 8 | item) -> P3..P13.
  std::map<std::uint16_t, std::array<std::uint8_t, 11>> registers;

  // Derived values the replies report.
  std::uint16_t zoomMax() const;
  std::uint16_t bestFocus(std::int64_t nowMs) const;
  struct FocusRange {
    std::uint16_t lower, upper;
  };
  FocusRange focusRange(std::int64_t nowMs) const;

 private:
  Body answerRead(const Payload& p, std::int64_t nowMs, int* delayMs);
  Body answerWrite(const Payload& p, std::int64_t nowMs, int* delayMs);
  Body statusItem(std::uint8_t item, std::int64_t nowMs);
  Body lens(const Payload& p, bool write, std::int64_t nowMs, int* delayMs);
  // Stops or restarts the lens's travel as lensStalled says.
  void applyLensStall(std::int64_t nowMs);
  Body mask(const Payload& p, bool write);
  Body defectService(const Payload& p, bool write);  // proto::group::DefectEeprom
  Body defectWork(const Payload& p, bool write);     // proto::group::DefectWork
  Body afSample(std::uint8_t group, std::int64_t nowMs);
  void loadDefectsFromEeprom();
  void storeDefectsToEeprom();
  std::uint32_t noise();
  std::uint32_t rng_;
};

// Two bytes of a 16-bit value, high first.
inline std::uint8_t hi(unsigned v) {
  return static_cast<std::uint8_t>(v >> 8 & 0xFF);
}
inline std::uint8_t lo(unsigned v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace z3u70::sim
