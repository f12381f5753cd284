// The decoders of the "Easy", "Line" and "Easy2" pages: answers to writes,
// and the follow-up commands that carry multi-step operations on (title
// chunks, partner reads of the interlocked pairs, AWB polling, the sync
// range, the IRIS and lens adjustment steps). A follow-up goes out only for
// an answer to the operation's own command (Link::followUp).
#include "link/hex.h"
#include "link/protocol.h"
#include "status/blc_area.h"
#include "status/osd_text.h"
#include "status/status_decoder.h"
#include "ui/tables.h"

namespace z3u70 {

namespace {
using namespace proto;
}  // namespace

void StatusDecoder::pageDecoder(int page) {
  switch (page) {
    case tables::Easy: Trans_end_easy(); break;
    case tables::Line: Trans_end_line(); break;
    case tables::Easy2: Trans_end_mask(); break;
    default:
      if (page >= 0 && page < static_cast<int>(otherPageDecoders_.size()) &&
          otherPageDecoders_[static_cast<std::size_t>(page)])
        otherPageDecoders_[static_cast<std::size_t>(page)]();
      break;
  }
}

void StatusDecoder::Trans_end_easy() {
  if (R(0) != kAccepted) {
    dialogs_.messageBox(" Error ", "ERR", Buttons::AbortRetryIgnore);
    return;
  }
  const int item = R(2);
  switch (R(1)) {
    case group::Title: {
      if (item != 1) break;
      DecodeTitleChunk(R(3), 4);
      // Only the answer to a chunk the title write sent carries the write on.
      const bool chunkWrite = P(0) == kWrite && P(1) == group::Title && P(2) == 0x01;
      const int next = R(3) + 1;
      if (chunkWrite && P(3) != 3 && next >= 1 && next <= 3) {
        std::vector<std::uint8_t> chunk = {kWrite, group::Title, 0x01, static_cast<std::uint8_t>(next)};
        for (std::uint16_t code : EncodeTitleChunk(c("CName").text(), next)) {
          chunk.push_back(static_cast<std::uint8_t>(code >> 8));
          chunk.push_back(static_cast<std::uint8_t>(code & 0xFF));
        }
        link_.followUp(chunk);
      }
      break;
    }
    case group::Blc:
      if (item != 0) break;
      if (const int blc = c("BLC").itemIndex(); blc == 0 || blc == 1) {
        SetBlcAreaEnabled(c_, blc == 1);
        c("BLCSensBar").setEnabled(blc == 1);
      }
      // BLC's own change is being confirmed: read its partner.
      if (!c("BLC").enabled()) link_.followUp({kRead, group::PeakAlcAes, 0x00, 0x00});
      break;
    case group::Exposure:
      if (item != 3) break;
      if (R(3) == 0 || R(3) == 1)
        for (const char* n : {"HRev", "VRev"}) c(n).setEnabled(R(3) == 0);
      UpdateLensControls();
      break;
    case group::WhiteBalance:
      if (item == 0 && R(3) == 0) {
        c("AWB").setEnabled(false);
        c("ATWBar").setEnabled(true);
        c("AWBBar").setEnabled(false);
      } else if (item == 0 && R(3) == 1) {
        c("AWB").setEnabled(true);
        c("ATWBar").setEnabled(false);
        c("AWBBar").setEnabled(true);
      } else if (item == 4 && c("wb_select").itemIndex() == 1 && !c("AWB").enabled()) {
        // AWB still running: poll its status, unless it has been polled too long.
        if (chains_.poll("AWB")) link_.followUp({kRead, group::WhiteBalance, 0x04});
      }
      break;
    case group::Sync:
      if (item == 0 && !c("Sync").enabled()) link_.followUp({kRead, group::Sync, 0x00});
      if (item == 1) applyPhase(signedWord(3));
      break;
    case group::Preset:
      if (R(3) == 0 || R(3) == 1) c("PresetSet").setEnabled(R(3) == 1);
      break;
    case group::Lens:
      if (P(0) == kWrite) DecodeLensReply(item, LensLayout::Group);
      break;
    case group::PeakAlcAes:
      if (item == 0) {
        c("PeakOnBar").setEnabled(c("PEAK").itemIndex() != 0);
        if (!c("PEAK").enabled()) link_.followUp({kRead, group::Blc, 0x00});
      } else if (item == 1) {
        const int alc = c("ALC").itemIndex();
        if (alc == 0 || alc == 1) {
          c("ALCAutoBar").setEnabled(alc == 0);
          c("ALCFixBar").setEnabled(alc == 1);
        }
        if (!c("ALC").enabled()) link_.followUp({kRead, group::PeakAlcAes, 0x02, 0x00});
      } else if (item == 2) {
        const int aes = c("AES").itemIndex();
        if (aes == 0 || aes == 1) {
          c("AESAutoBar").setEnabled(aes == 0);
          c("AESFixBox").setEnabled(aes == 1);
        }
        if (!c("AES").enabled()) link_.followUp({kRead, group::PeakAlcAes, 0x01, 0x00});
      }
      break;
    case group::Initial:
      UpdateLensControls();
      c("Initial").setEnabled(true);
      break;
    case group::Position:
      if (item == 2)
        for (const char* n : {"AlarmNo", "AlarmSpinButton"}) c(n).setEnabled(R(3) != 1);
      break;
    case group::Mark:
      if (item == 0 && (R(3) == 0 || R(3) == 1))
        for (const char* n : {"Mark_up", "Mark_down", "Mark_left", "Mark_right"}) c(n).setEnabled(R(3) == 1);
      if (item == 1) {
        shared_.MarkX = static_cast<std::uint16_t>(word(3));
        shared_.MarkY = static_cast<std::uint16_t>(word(5));
      }
      break;
    default: break;
  }
}

void StatusDecoder::Trans_end_line() {
  if (R(0) != kAccepted || P(0) != kWrite) return;
  switch (R(1)) {
    case group::Lens: DecodeLensReply(R(2), LensLayout::Group); break;
    case group::LensAdjustWait:  // the lens adjustment has ended
      link_.followUp({kWrite, group::Lens, kLensAdjust, 0x01});
      break;
    case group::PeakAlcAes:
      if (R(2) != 3) break;
      if (R(3) == 0) {  // IRIS adjustment mode entered
        for (const char* n : {"BiasNum", "BiasSpinButton", "IRISAdjustExit"}) c(n).setEnabled(true);
        c("AdjustGo").setEnabled(false);
      } else if (R(3) == 1) {  // left
        c("IRISAdjustSet").setEnabled(true);
        for (const char* n : {"BiasNum", "BiasSpinButton", "IRISAdjustExit"}) c(n).setEnabled(false);
        c("AdjustGo").setEnabled(true);
      }
      break;
    default: break;
  }
}

// Everything the "Easy2" page shows comes from the common decoder.
void StatusDecoder::Trans_end_mask() {}

void StatusDecoder::Trans_cstm_hidden() {
  const auto* atw = c_.find("wb_sel");
  if (!atw) return;  // the white-balance preset buttons come with the "CCD Defect" page
  for (const char* n : {"pre_32", "pre_56"})
    if (auto* b = c_.find(n)) b->setEnabled(atw->checked());
}

}  // namespace z3u70
