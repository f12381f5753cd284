#pragma once
// The CCD timing panel of the "CCD Defect" page: the CCD drive timing (RG
// delay and width, SHP and SHD delays), the DC-lens offset, the use of the
// shutter and of external sync, the white-balance presets and the camera's
// adjustment save. The window never shows the panel; its controls hold what
// the status decoder reads back, and a script behind the service code works
// them (z3u70 --service set/click).
//
//   rg_width shd_delay shp_delay rg_delay   one hex digit each: the timing word
//   21 42 (rg_width.shd_delay) (shp_delay.rg_delay) 01
//   pwm_ref   21 43 v 01          shut_disp_sel / sync_disp_sel  21 37 0/1 index 01
//   wb_sel    21 1B 00 (0 ATW checked, 1 not)   pre_32 / pre_56  21 30 0/1 01
//   SaveAdjust / CanAdjust  21 41 0/1 FF
//
// The values the decoder writes into the panel are the camera's, shown
// only: sending them back would put the timing word out a digit at a time.
#include <string>

#include "link/link.h"
#include "ui/control_model.h"
#include "ui/status_note.h"

namespace z3u70 {

class CcdTimingPanel {
 public:
  CcdTimingPanel(ControlModel& controls, Link& link);
  CcdTimingPanel(const CcdTimingPanel&) = delete;
  CcdTimingPanel& operator=(const CcdTimingPanel&) = delete;

  // A change of any of the four timing digits.
  void rg_delayChange();
  void pwm_refChange();
  void shut_disp_selClick();
  void sync_disp_selClick();
  void wb_selClick();
  void pre_32Click();
  void pre_56Click();
  void SaveAdjustClick();
  void CanAdjustClick();
  // CSpinButton1..4: one timing digit, 0..F, no wrap.
  void timingDigitStep(const std::string& edit, int direction);
  // CSpinButton5: the DC-lens offset, 50..B0.
  void pwmRefStep(int direction);

 private:
  // Sends when the link is free and the change is not the decoder's.
  void send(std::initializer_list<std::uint8_t> payload);

  ControlModel& c_;
  Link& link_;
  StatusNote note_;
};

}  // namespace z3u70
