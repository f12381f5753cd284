// Lens answers (the lens group and the lens items of the status block), the zoom
// and focus ranges, and which lens controls may be used.
#include "link/hex.h"
#include "link/protocol.h"
#include "status/status_decoder.h"
#include "ui/tables.h"

namespace z3u70 {

namespace {
using namespace proto;

constexpr int kZoomMin = 0x1000;
constexpr int kZoomOpticalMax = 0x145B;
// Extra zoom range by the DigitalZoom item: OFF, x2, x4, x6, x8, x10.
constexpr int kDigitalZoomExtra[] = {0x0000, 0x0800, 0x0C00, 0x0D80, 0x0E00, 0x0E40};

// Step of the focus bar's ticks and pages: about a tenth of the range,
// rounded down to a power of two.
int focusStep(int width) {
  if (width <= 9) return 1;
  if (width <= 19) return 2;
  if (width <= 39) return 4;
  if (width <= 79) return 8;
  if (width <= 159) return 16;
  return 32;
}

const char* const kLensControls[] = {"ZoomSpeedBar",    "FocusSpeedBar",      "DigitalZoom",    "PushSW",
                                     "AlarmNo",         "AlarmSpinButton",    "CurrentCheck",   "ZoomStep",
                                     "ZoomSpinButton",  "ZoomStepBar",        "GetZoomCurrent", "FocusStep",
                                     "FocusSpinButton", "FocusStepBar",       "AutoFocus",      "OnePushAF",
                                     "PositionNo",      "PositionSpinButton", "PosLoad",        "PosSave"};
}  // namespace

void StatusDecoder::DecodeLensReply(int item, LensLayout layout) {
  const bool block = layout == LensLayout::Block;
  switch (item) {
    case 0: decodeZoom(word(3), word(5), word(7), word(9)); break;
    case 1: block ? decodeFocus(word(7), word(9)) : decodeFocus(word(3), word(5)); break;
    case 2: decodeAutoFocus(R(3)); break;
    case kLensOnePushAf:  // one-push AF finished: in current-check mode the focus is polled
      if (c("CurrentCheck").checked() && chains_.poll("lens")) link_.followUp({kRead, group::Lens, 0x01});
      break;
    case kLensAdjust:
      if (R(3) == 0) link_.followUp({kWrite, group::LensAdjustWait});  // wait for its end
      if (R(3) == 1)
        for (const char* n : {"AdjustGo", "IRISAdjustSet"}) c(n).setEnabled(true);
      break;
    case 5:
      if (P(0) == kRead) c("ZoomSpeedBar").setPosition(R(3));
      break;
    case 6:
      if (P(0) == kRead) {
        c("DigitalZoom").setItemIndex(R(3));
      } else if (P(0) == kWrite) {
        // The page whose click sent the write decides what follows.
        const int page = senderPage();
        if (page == tables::Easy) {
          link_.followUp({kRead, group::Lens, 0x00});  // the zoom read resizes the zoom range
        } else if (page == tables::Line) {
          // Digital zoom is off: the next step of the IRIS or lens adjustment.
          if (!c("IRISAdjustSet").enabled()) {
            link_.followUp({kWrite, group::PeakAlcAes, 0x03, 0x00});
          } else if (!c("AdjustGo").enabled()) {
            c("IRISAdjustSet").setEnabled(false);
            link_.followUp({kWrite, group::Lens, kLensAdjust, 0x00});
          }
        }
      }
      break;
    case 7:
      if (P(0) == kRead) c("FocusSpeedBar").setPosition(R(3));
      break;
    case 8:
      if (!block && P(0) == kRead) c("AFSleep").setItemIndex(R(3));
      break;
    case 9:
      if (!block && P(0) == kRead) c("ZoomMag").setItemIndex(R(3));
      break;
    default: break;
  }
}

void StatusDecoder::decodeZoom(unsigned target, unsigned current, unsigned upper, unsigned lower) {
  const bool currentCheck = c("CurrentCheck").checked();
  if (currentCheck && target != current) {
    // The lens is still moving: ask again, while the move that locked the
    // lens controls still runs and has not polled too long.
    if (chains_.poll("lens")) link_.followUp({kRead, group::Lens, 0x00});
    return;
  }
  auto& focusBar = c("FocusStepBar");
  setZoomRange();
  c("ZoomStep").setText(hex_word(target));
  c("ZoomStepBar").setPosition(static_cast<int>(target));
  c("CurrentZoom").setText(hex_word(current));
  c("FocusStepMax").setText(hex_word(upper));
  focusBar.setMax(static_cast<int>(upper));
  c("FocusStepMin").setText(hex_word(lower));
  focusBar.setMin(static_cast<int>(lower));
  // Once more: setting the minimum above the old maximum moved it.
  focusBar.setMax(static_cast<int>(upper));
  c("FocusStepMax").setText(hex_word(upper));
  const int step = focusStep(static_cast<int>(upper) - static_cast<int>(lower));
  focusBar.setTickFrequency(step);
  focusBar.setPageSize(step);
  // Usable while the focus is set by hand; in current-check mode the lens's
  // arrival gives it back.
  if (!currentCheck) focusBar.setEnabled(!c("AutoFocus").checked());
  link_.followUp({kRead, group::Lens, 0x01});
}

void StatusDecoder::decodeFocus(unsigned target, unsigned current) {
  auto showFocus = [&] {
    c("FocusStep").setText(hex_word(target));
    c("FocusStepBar").setPosition(static_cast<int>(target));
    c("CurrentFocus").setText(hex_word(current));
  };
  const bool manualFocus = !c("AutoFocus").checked();
  if (c("CurrentCheck").checked()) {
    if (target != current) {
      if (chains_.poll("lens")) link_.followUp({kRead, group::Lens, 0x01});
      return;
    }
    // The lens has arrived: release what the lens-moving action locked.
    showFocus();
    for (const char* n : {"PosLoad", "ZoomStep", "ZoomSpinButton", "ZoomStepBar", "GetZoomCurrent"})
      c(n).setEnabled(true);
    if (manualFocus)
      for (const char* n : {"FocusStep", "FocusSpinButton", "FocusStepBar"}) c(n).setEnabled(true);
    for (const char* n : {"ZoomSpeedBar", "FocusSpeedBar"}) c(n).setEnabled(true);
    digitalZoomSet();
    for (const char* n : {"CurrentCheck", "AutoFocus"}) c(n).setEnabled(true);
    if (manualFocus) c("OnePushAF").setEnabled(true);
    return;
  }
  showFocus();
  c("FocusStepBar").setEnabled(manualFocus);
  digitalZoomSet();
  c("GetZoomCurrent").setEnabled(true);
}

void StatusDecoder::decodeAutoFocus(int state) {
  if (state != 0 && state != 1) return;
  c("AutoFocus").setChecked(state == 1);
  for (const char* n : {"OnePushAF", "FocusStep", "FocusSpinButton", "FocusStepBar"})
    c(n).setEnabled(state == 0);
}

void StatusDecoder::setZoomRange() {
  const int index = c("DigitalZoom").itemIndex();
  const int extra =
      index >= 0 && index < static_cast<int>(std::size(kDigitalZoomExtra)) ? kDigitalZoomExtra[index] : 0;
  const int maximum = kZoomOpticalMax + extra;
  auto& bar = c("ZoomStepBar");
  bar.setMax(maximum);
  bar.setMin(kZoomMin);
  bar.setTickFrequency((maximum - kZoomMin) / 10);
  bar.setPageSize((maximum - kZoomMin) / 50);
}

void StatusDecoder::digitalZoomSet() {
  c("DigitalZoom").setEnabled(true);
  if (c("Initial").itemIndex() == 1 && c("Freeze").itemIndex() == 0) c("PushSW").setEnabled(true);
  if (c("PushSW").itemIndex() == 0)
    for (const char* n : {"AlarmNo", "AlarmSpinButton"}) c(n).setEnabled(true);
}

void StatusDecoder::UpdateLensControls() {
  const bool usable = c("Initial").itemIndex() == 1 && c("Freeze").itemIndex() == 0;
  const bool alarm = c("PushSW").itemIndex() == 0;
  const bool manualFocus = !c("AutoFocus").checked();
  for (const char* n : kLensControls) {
    const std::string name = n;
    bool on = usable;
    if (name == "AlarmNo" || name == "AlarmSpinButton") on = on && alarm;
    if (name == "FocusStep" || name == "FocusSpinButton" || name == "FocusStepBar" || name == "OnePushAF")
      on = on && manualFocus;
    c(name).setEnabled(on);
  }
}

}  // namespace z3u70
