// The common decoder: the entry test and the table of read answers by group.
#include "status/status_decoder.h"

#include "link/hex.h"
#include "link/protocol.h"
#include "status/blc_area.h"
#include "status/text_format.h"
#include "ui/tables.h"

namespace z3u70 {

namespace {
using namespace proto;
}  // namespace

// Only references are kept, so every collaborator has to outlive the decoder.
StatusDecoder::StatusDecoder(ControlModel& controls, Link& link, Chains& chains, SharedValues& shared,
                             Dialogs& dialogs)
    : c_(controls), link_(link), chains_(chains), shared_(shared), dialogs_(dialogs) {}

// A page index outside the eight slots is ignored; passing an empty function empties that slot.
void StatusDecoder::setPageDecoder(int page, std::function<void()> decoder) {
  if (page >= 0 && page < static_cast<int>(otherPageDecoders_.size()))
    otherPageDecoders_[static_cast<std::size_t>(page)] = std::move(decoder);
}

// Only an accepted answer is decoded; among write answers only those of the mask group are
// decoded, and any other write answer changes nothing here.
void StatusDecoder::Trans_end_common() {
  if (R(0) != kAccepted) return;
  if (P(0) == kWrite && R(1) == group::Mask) {
    decodeMaskRow();
    return;
  }
  if (P(0) == kRead) decodeReadAnswer();
}

// Dispatches on the group echoed in R1; in the single-value groups (BlcArea, TimingWord, DcLens,
// Initial, BlcSensitivity, AlarmNumber, IrisBias) R2 already holds the value, so those cases read
// from R2 instead of R3.
void StatusDecoder::decodeReadAnswer() {
  const int item = R(2);
  switch (R(1)) {
    case group::DspRegister:
    case group::DspRegisterNoStore: decodeRegister(); break;
    case group::EepromWord:
      // EEPROM word 0x0151: a value of 0x0100 or more marks a camera without
      // white-balance controls.
      if (R(2) == 0x01 && R(3) == 0x51 && word(4) >= 0x0100)
        for (const char* n : {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"}) c(n).setEnabled(false);
      break;
    case group::Title:
      if (item == 1) DecodeTitleChunk(R(3), 4);
      if (item == 3) c("Ctitlepos").setItemIndex(R(3));
      break;
    case group::Blc:
      if (item == 0) ConfirmOrAdopt("BLC", "PEAK", R(3));
      break;
    // With no item byte the area starts at R2; item 4 of the status block feeds the same unpacker
    // from R3.
    case group::BlcArea: UnpackBlcArea(c_, {R(2), R(3), R(4), R(5), R(6), R(7)}); break;
    case group::Exposure:
      if (item == 1) c("AGCBar").setPosition(R(3));
      if (item == 2) c("SENSBar").setPosition(R(3));
      if (item == 3) {
        decodeFreeze(R(3));
        UpdateLensControls();
      }
      if (item == 4) c("Select").setItemIndex(R(3));
      break;
    case group::WhiteBalance:
      if (item == 0) decodeWhiteBalanceMode(R(3));
      if (item == 2) c("Rgain").setPosition(R(3));
      if (item == 3) c("BGain").setPosition(R(3));
      // Item 4 reading 0 while the selector is on item 1 counts as the end of an AWB run.
      if (item == 4 && R(3) == 0 && c("wb_select").itemIndex() == 1) awbFinished();
      if (item == 5) c("ATWBar").setPosition(R(3));
      if (item == 6) c("AWBBar").setPosition(R(3));
      break;
    case group::Sync:
      // Item 0 carries the sync state and the signed limits, maximum first; item 1 carries the
      // signed phase alone.
      if (item == 0) applyPhaseRange(R(3), signedWord(4), signedWord(6));
      if (item == 1) applyPhase(signedWord(3));
      break;
    case group::Reverse:
      if (item == 4) c("VRev").setChecked(R(3) != 0);
      if (item == 5) c("HRev").setChecked(R(3) != 0);
      if (item == 7) c("PosiNega").setItemIndex(R(3));
      break;
    case group::Preset: decodePreset(R(3)); break;
    // Item 0 goes to shut_disp_sel and item 1 to sync_disp_sel; any other item, or a selector that
    // is not present, changes nothing.
    case group::TimingUse:
      // CCD timing selectors: their panel belongs to the timing subsystem.
      if (auto* s = c_.find(item == 0 ? "shut_disp_sel" : "sync_disp_sel"); s && item <= 1)
        s->setItemIndex(R(3));
      break;
    case group::TimingWord: {
      // CCD timing word: one hex digit per edit, most significant first.
      const std::string digits = hex_word(word(2));
      const char* edits[] = {"rg_width", "shd_delay", "shp_delay", "rg_delay"};
      for (int i = 0; i < 4; ++i)
        if (auto* e = c_.find(edits[i])) e->setText(digits.substr(static_cast<std::size_t>(i), 1));
      break;
    }
    case group::DcLens:
      if (auto* e = c_.find("pwm_ref")) e->setText(hex_byte(R(2)));
      break;
    case group::Lens: DecodeLensReply(item, LensLayout::Group); break;
    case group::Aperture:
      if (item == 0) c("HGainBar").setPosition(R(3));
      if (item == 1) c("VGainBar").setPosition(R(3));
      break;
    // R3 selects what the answer holds: 0 a mode at R4, checked against the partner; 1 a level,
    // where for ALC and AES R4 names the mode that the level at R5 belongs to. Items above 2 are
    // ignored.
    case group::PeakAlcAes: {
      static const char* const groups[][3] = {
          {"PEAK", "BLC", "PeakOnBar"}, {"ALC", "AES", "ALCAutoBar"}, {"AES", "ALC", "AESAutoBar"}};
      if (item > 2) break;
      const auto& g = groups[item];
      if (R(3) == 0) {
        ConfirmOrAdopt(g[0], g[1], R(4));
      } else if (R(3) == 1) {
        if (item == 0) c("PeakOnBar").setPosition(R(4));
        if (item == 1) c(R(4) == 0 ? "ALCAutoBar" : "ALCFixBar").setPosition(R(5));
        if (item == 2 && R(4) == 0) c("AESAutoBar").setPosition(R(5));
        if (item == 2 && R(4) == 1) c("AESFixBox").setItemIndex(R(5));
      }
      break;
    }
    // The value sits at R2, and the lens controls are refreshed after it, as item 11 of the status
    // block does.
    case group::Initial:
      c("Initial").setItemIndex(R(2));
      UpdateLensControls();
      break;
    case group::BlcSensitivity: c("BLCSensBar").setPosition(R(2)); break;
    case group::AlarmNumber: c("AlarmNo").setText(decimal2(R(2))); break;
    case group::Position:
      if (item == 0) {
        c("PositionNo").setText(decimal2(R(3)));
        c("MASK_POS").setText(decimal2(R(3)));
      }
      if (item == kStoredPosition) {
        // A stored position was recalled.
        if (!c("PosLoad").enabled()) link_.followUp({kRead, group::Lens, 0x00});
        // The masks of the recalled position: the rest of the "Easy2"
        // page's read, when a click on that page asked for the recall. The
        // read is no step of the recall: it starts once the recall's answer
        // has been decoded.
        if (senderPage() == tables::Easy2 && recallReadsMasks) chains_.afterAnswer(recallReadsMasks);
      }
      if (item == 2) decodePushSwitch(R(3));
      break;
    case group::IrisBias: c("BiasNum").setText(hex_byte(R(2))); break;
    case group::Mark:
      if (item == 0) decodeMark(R(3));
      if (item == 1) {
        shared_.MarkX = static_cast<std::uint16_t>(word(3));
        shared_.MarkY = static_cast<std::uint16_t>(word(5));
      }
      break;
    case group::Mask: decodeMaskRow(); break;
    case group::Language: c("langu_sel").setItemIndex(R(3)); break;
    case group::Motion:
      if (MotionSet) MotionSet();
      break;
    case group::PowerOn: PowerOnSet(); break;
    case group::Comm:
      if (CommIDSet) CommIDSet();
      break;
    case group::StatusBlock: decodeStatusBlock(); break;
    default: break;  // decoded by the page decoders, or not at all
  }
}

// The answered request's context is used when there is a request and its context is zero or more;
// otherwise PageControl1's active page.
int StatusDecoder::senderPage() const {
  const Request* r = link_.answered();
  return r && r->context >= 0 ? r->context : c_["PageControl1"].activePage();
}

void StatusDecoder::decodeRegister() {
  const int reg = R(2);
  // Every register answer stores its raw 16-bit value at the register's index before any control
  // changes; only registers 0x01, kChromaRegister and 0x40 also drive controls.
  shared_.AdjustImage[static_cast<std::size_t>(reg)] = static_cast<std::int32_t>(word(3));
  switch (reg) {
    case 0x01: applyResolution(word(3), 767, 511); break;
    case kChromaRegister:  // B-Y gain high byte, R-Y gain low byte
      c("CromaBY").setPosition(R(3));
      c("CromaRY").setPosition(R(4));
      break;
    // Bit 0 of the TV-system word's low byte (R4) picks PAL.
    case 0x40: applyTvSystem(R(4) & 0x01); break;
    default: break;
  }
}

// Mask rows 0..3 take the mode from R5, the control from R6 and the four edges as decimal text
// from R7..R10.
void StatusDecoder::decodeMaskRow() {
  const int mask = R(2);
  // A write answer for the motion block goes to the motion handler instead of filling a mask row.
  if (P(0) == kWrite && mask == kMaskMotionBlock) {
    if (MotionSet) MotionSet();
    return;
  }
  if (mask > 3) return;
  // For example mask 2 fills MASK_Mode3, MASK3_Con and MASK_HS3 through MASK_VE3.
  const std::string n = std::to_string(mask + 1);
  c("MASK_Mode" + n).setItemIndex(R(5));
  c("MASK" + n + "_Con").setItemIndex(R(6));
  const char* edges[] = {"MASK_HS", "MASK_HE", "MASK_VS", "MASK_VE"};
  for (int i = 0; i < 4; ++i) c(edges[i] + n).setText(std::to_string(R(7 + i)));
}

void StatusDecoder::PowerOnSet() {
  c("BlueBack").setItemIndex(R(3));
  c("P_ON_POS").setItemIndex(R(4));
  c("P_ON_P_UpDown").setPosition(R(5));
  c("P_ON_MASK").setItemIndex(R(6));
  c("P_ON_M_UpDown").setPosition(R(7));
  c("ColorBar").setItemIndex(R(8));
}

// Mode 0 enables only the ATW bar; mode 1 enables the AWB button and disables the ATW bar but
// leaves the AWB bar as it was; any other mode only moves the selector.
void StatusDecoder::decodeWhiteBalanceMode(int mode) {
  if (auto* atw = c_.find("wb_sel")) atw->setChecked(mode == 0);
  c("wb_select").setItemIndex(mode);
  if (mode == 0) {
    c("AWB").setEnabled(false);
    c("ATWBar").setEnabled(true);
    c("AWBBar").setEnabled(false);
  } else if (mode == 1) {
    c("AWB").setEnabled(true);
    c("ATWBar").setEnabled(false);
  }
}

// State 0 enables the reverse boxes and state 1 disables them; any other state only moves the
// selector.
void StatusDecoder::decodeFreeze(int state) {
  c("Freeze").setItemIndex(state);
  if (state == 0 || state == 1)
    for (const char* n : {"HRev", "VRev"}) c(n).setEnabled(state == 0);
}

// Mode 1 disables the alarm number and its spin button; every other mode enables them.
void StatusDecoder::decodePushSwitch(int mode) {
  c("PushSW").setItemIndex(mode);
  for (const char* n : {"AlarmNo", "AlarmSpinButton"}) c(n).setEnabled(mode != 1);
}

// State 1 enables the four mark arrows and state 0 disables them; other states leave them as they
// were.
void StatusDecoder::decodeMark(int state) {
  c("Mark").setItemIndex(state);
  if (state == 0 || state == 1)
    for (const char* n : {"Mark_up", "Mark_down", "Mark_left", "Mark_right"}) c(n).setEnabled(state == 1);
}

// Only states 0 and 1 touch PresetSet, enabling it for 1.
void StatusDecoder::decodePreset(int state) {
  c("Preset").setItemIndex(state);
  if (state == 0 || state == 1) c("PresetSet").setEnabled(state == 1);
}

}  // namespace z3u70
