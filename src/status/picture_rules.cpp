// Rules that several answers share: the interlocked pairs, white balance,
// external-sync phase, resolution and TV system, and the title.
#include "link/hex.h"
#include "link/protocol.h"
#include "status/blc_area.h"
#include "status/osd_text.h"
#include "status/status_decoder.h"

namespace z3u70 {

namespace {
// Where the AWB fine level (0..8) stands after a run: the middle.
constexpr int kAwbLevelAfterRun = 4;
}  // namespace

void StatusDecoder::ConfirmOrAdopt(const std::string& group, const std::string& partner, int v) {
  auto& g = c(group);
  if (g.itemIndex() == v)
    c(partner).setEnabled(true);  // the partner's own change is confirmed
  else
    g.setItemIndex(v);  // its click handler finds the partner disabled and enables it
  const int index = g.itemIndex();
  if (group == "BLC") {
    SetBlcAreaEnabled(c_, index == 1);
    c("BLCSensBar").setEnabled(index == 1);
  } else if (group == "PEAK") {
    c("PeakOnBar").setEnabled(index == 1);
  } else if (group == "ALC") {
    c("ALCAutoBar").setEnabled(index == 0);
    c("ALCFixBar").setEnabled(index == 1);
  } else if (group == "AES") {
    c("AESAutoBar").setEnabled(index == 0);
    c("AESFixBox").setEnabled(index == 1);
  }
}

void StatusDecoder::awbFinished() {
  auto& level = c("AWBBar");
  // The bar goes back to the middle after a run. The camera is told so as
  // the run's last step, or it would keep the level the bar showed before
  // and the bar would show a level the camera does not have. A bar already
  // there needs nothing; an answer that is not the run's own (a page read)
  // only shows the camera's state.
  if (level.position() != kAwbLevelAfterRun)
    chains_.followUp("AWB", {proto::kWrite, proto::group::WhiteBalance, 0x06, kAwbLevelAfterRun});
  for (const char* n : {"wb_select", "AWB", "AWBBar"}) c(n).setEnabled(true);
  level.setPosition(kAwbLevelAfterRun);
}

void StatusDecoder::applyPhaseRange(int state, int maximum, int minimum) {
  c("Sync").setItemIndex(state);
  auto& bar = c("PhaseBar");
  bar.setMax(maximum);
  bar.setMin(minimum);
  bar.setTickFrequency((maximum - minimum) / 10);
  bar.setPageSize((maximum - minimum) / 50);
  bar.setEnabled(state != 0);
  c("PhaseLevel").setEnabled(state != 0);
  c("Sync").setEnabled(true);
}

void StatusDecoder::applyPhase(int phase) {
  c("PhaseLevel").setText(hex_word(static_cast<unsigned>(phase)));
  c("PhaseBar").setPosition(phase);
}

void StatusDecoder::applyResolution(unsigned resolutionWord, int hiWidth, int loWidth) {
  const bool hi = resolutionWord & 0x4000;  // bit 6 of the high byte
  c("Resolution").setCaption(hi ? "Hi-Resolution" : "Lo-Resolution");
  shared_.PictureWidth = hi ? hiWidth : loWidth;
}

void StatusDecoder::applyTvSystem(bool pal) {
  c("TV").setCaption(pal ? "PAL" : "NTSC");
  shared_.PictureHeight = pal ? 312 : 256;
  // Item 1 of the fixed shutter speeds is the field rate's own speed.
  auto& box = c("AESFixBox");
  const int shown = box.itemIndex();
  box.deleteItem(1);
  if (box.items().size() == 7) {
    box.insertItem(1, pal ? "1/120" : "1/100");
    // The speed shown stays shown when its text is the one replaced.
    box.setItemIndex(shown);
  }
  shared_.TvSystemNtsc = pal ? 0 : 1;
}

void StatusDecoder::DecodeTitleChunk(int chunk, int first) {
  if (chunk < 0 || chunk >= kTitleChunks) return;  // no such chunk: nothing to place
  TitleCodes codes{};
  for (int i = 0; i < kTitleChunkChars; ++i)
    codes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(word(first + 2 * i));
  auto& name = c("CName");
  name.setText(z3u70::DecodeTitleChunk(name.text(), chunk, codes));
  if (chunk == kTitleChunks - 1) c("SetTitle").setEnabled(true);
}

}  // namespace z3u70
