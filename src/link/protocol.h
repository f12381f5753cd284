#pragma once
// The camera's command set as data: command codes, status bytes, the groups
// with their names, which bytes of a command an answer echoes, and which
// commands may be sent a second time. The command table, the decoders, the
// simulated camera, the monitor and the link all read it from here.
//
//   command  P0 code (31 read, 21 write, F1 reset) | P1 group | P2 item | values
//   answer   R0 status (A0 accepted)               | R1 group | R2 item | values
//
// R1 echoes the group of every command. R2 echoes the item in the groups
// that have items; in a group of one value (the IRIS bias, the BLC area, an
// AF sample) R2 is already the value. Where a group addresses memory
// (EEPROM and RAM words, defect rows, title chunks) the answer also echoes
// the address, so that the answers to two reads of the same group and item
// can be told apart.
#include <array>
#include <cstdint>
#include <vector>

#include "link/codec.h"

namespace z3u70::proto {

// P0, the command code.
inline constexpr std::uint8_t kRead = 0x31;   // "1"
inline constexpr std::uint8_t kWrite = 0x21;  // "!"
inline constexpr std::uint8_t kReset = 0xF1;  // camera reset: a command without group

// R0, the status of an answer.
inline constexpr std::uint8_t kAccepted = 0xA0;

// P1, the groups (the same byte comes back in R1).
namespace group {
inline constexpr std::uint8_t DspRegister = 0x0A;  // read; write with EEPROM store
inline constexpr std::uint8_t DspRegisterNoStore = 0x0B;
inline constexpr std::uint8_t EepromWord = 0x0C;
inline constexpr std::uint8_t Ram = 0x0D;
inline constexpr std::uint8_t OsdTest = 0x0E;
inline constexpr std::uint8_t EepromWordAndRam = 0x0F;
inline constexpr std::uint8_t Title = 0x10;
inline constexpr std::uint8_t Blc = 0x18;
inline constexpr std::uint8_t BlcArea = 0x19;
inline constexpr std::uint8_t Exposure = 0x1A;  // AGC, sensitivity, freeze, field/frame, priority
inline constexpr std::uint8_t WhiteBalance = 0x1B;
inline constexpr std::uint8_t Sync = 0x1C;
inline constexpr std::uint8_t Reverse = 0x1D;
inline constexpr std::uint8_t Save = 0x1E;
inline constexpr std::uint8_t Preset = 0x20;
inline constexpr std::uint8_t WbPreset = 0x30;
inline constexpr std::uint8_t PushSwitch = 0x32;
inline constexpr std::uint8_t AreaSample = 0x35;
inline constexpr std::uint8_t DefectEeprom = 0x36;
inline constexpr std::uint8_t TimingUse = 0x37;
inline constexpr std::uint8_t AfSample = 0x38;
inline constexpr std::uint8_t AfSampleFocus = 0x39;
inline constexpr std::uint8_t DefectWork = 0x3A;
inline constexpr std::uint8_t AdjustSave = 0x41;
inline constexpr std::uint8_t TimingWord = 0x42;
inline constexpr std::uint8_t DcLens = 0x43;
inline constexpr std::uint8_t Lens = 0x45;
inline constexpr std::uint8_t LensAdjustWait = 0x46;
inline constexpr std::uint8_t Aperture = 0x47;
inline constexpr std::uint8_t PeakAlcAes = 0x48;
inline constexpr std::uint8_t Initial = 0x49;
inline constexpr std::uint8_t BlcSensitivity = 0x50;
inline constexpr std::uint8_t AlarmNumber = 0x51;
inline constexpr std::uint8_t Position = 0x52;
inline constexpr std::uint8_t IrisBias = 0x53;
inline constexpr std::uint8_t Drive = 0x55;
inline constexpr std::uint8_t Mark = 0x56;
inline constexpr std::uint8_t Mask = 0x57;
inline constexpr std::uint8_t Gamma = 0x59;
inline constexpr std::uint8_t ZoomAf = 0x5A;
inline constexpr std::uint8_t Language = 0x5B;
inline constexpr std::uint8_t Motion = 0x5C;
inline constexpr std::uint8_t PowerOn = 0x5D;
inline constexpr std::uint8_t EepromWord2 = 0x5E;
inline constexpr std::uint8_t Comm = 0x5F;
inline constexpr std::uint8_t StatusBlock = 0x60;
}  // namespace group

// Items of the lens group that the link treats apart.
inline constexpr std::uint8_t kLensOnePushAf = 0x03;
inline constexpr std::uint8_t kLensAdjust = 0x04;
// Position item: the lens position, and the four masks with it, stored
// (write) or recalled (read) under the number in P3.
inline constexpr std::uint8_t kStoredPosition = 0x01;
// Mask group, P2 4: not a mask but the motion-detection block; the answer to
// its write carries the motion settings.
inline constexpr std::uint8_t kMaskMotionBlock = 0x04;
// DSP register of the chroma: B-Y gain high byte, R-Y gain low byte.
inline constexpr std::uint8_t kChromaRegister = 0x2B;
// Items of the defect table group (DefectEeprom): the stored rows in EEPROM,
// the camera's own detection and the adjust set.
inline constexpr std::uint8_t kDefectDetect = 0x02;  // the camera's results on an even and an odd line
inline constexpr std::uint8_t kDefectAdjustSet = 0x05;
inline constexpr std::uint8_t kDefectRowRead = 0x12;  // one row, at the EEPROM address in P3 P4
inline constexpr std::uint8_t kDefectRowWrite = 0x17;
inline constexpr std::uint8_t kDefectCursorWrite = 0x18;  // the cursor code, kept with the last row
// Items of the defect search and cursor group (DefectWork): the camera's
// search, the cursor and the working table.
inline constexpr std::uint8_t kDefectCursorDisplay = 0x01;
inline constexpr std::uint8_t kDefectCursorPosition = 0x02;
inline constexpr std::uint8_t kDefectRowOn = 0x03, kDefectRowFix = 0x10, kDefectRowRev = 0x11;
inline constexpr std::uint8_t kDefectSave = 0x20;  // the working table into the EEPROM rows
inline constexpr std::uint8_t kDefectSearchStart = 0x30, kDefectSearchNext = 0x31, kDefectSearchRetry = 0x32;
inline constexpr std::uint8_t kDefectFirstChunk = 0x40;  // chunks 0..5 of the working table: 0x40..0x45

// Which bytes of a command its answer repeats.
enum class Echo : std::uint8_t {
  Group,        // R1 only: R2 is a value (groups of one value)
  Item,         // R1, and R2 = P2
  ItemAndNext,  // R1, R2 = P2 and R3 = P3 (an EEPROM or RAM address, a title chunk)
};

struct GroupInfo {
  std::uint8_t group;
  const char* name;  // as the adjuster knows it, for the monitor and messages
  Echo echo;
};

// Every group the tool sends, in order of the group byte.
const std::vector<GroupInfo>& groups();
// The group's row; nullptr for a group the tool does not know (a raw command).
const GroupInfo* groupInfo(std::uint8_t group);

using PayloadBytes = std::array<std::uint8_t, kPayloadSize>;
using AnswerBytes = std::array<std::uint8_t, kReplyBodySize>;

// What the answer to a command must carry to be that command's.
struct Expectation {
  std::uint8_t group = 0;  // R1 (a block's answer names the block type)
  int item = -1;           // R2, or -1: not echoed
  int next = -1;           // R3, or -1
  int afterNext = -1;      // R4, or -1 (a defect row's address low byte)
  // R4 R5 of an accepted answer to a word written: the camera answers with
  // the word as it now holds it, so the answer to a read of the same word
  // (a doubled one, say) is not taken for the write. -1: not echoed.
  int value = -1;
  bool operator==(const Expectation&) const = default;
};

Expectation expectationOf(const PayloadBytes& payload);
// The adjustment block is answered with an ordinary reply whose R1 is the
// block's type: nothing else the camera sends can end it.
inline Expectation blockExpectation() {
  return {.group = kBlockType};
}

// Whether an answer fits. A refusal (R0 other than A0) is the camera's
// answer to the command whatever else it carries, as long as it names the
// group and item: a camera that refuses may not fill in the rest.
bool fits(const Expectation& e, const AnswerBytes& answer);

// Whether a command may be sent again when its answer is overdue. A lost
// answer does not tell whether the camera carried the command out: a read,
// or a write of an absolute value, lands where the adjuster wanted it either
// way; a command that moves, steps or starts something would be done twice.
struct Unrepeatable {
  std::uint8_t p0;
  std::uint8_t group;
  int p2From = 0, p2To = 0xFF;
  int p3From = 0, p3To = 0xFF;
  const char* what;  // for the adjuster: "a privacy mask move or resize"
};
const std::vector<Unrepeatable>& unrepeatableCommands();
// What the command does when it must not be repeated; nullptr when it may be.
const char* unrepeatable(const PayloadBytes& payload);

}  // namespace z3u70::proto
