#pragma once
// TKizuInfo, the "Adjust Parameter" window: three fixed adjustment
// parameters of the defect correction, X, Y and Pk, written once when the
// window is created and never again. It sends and receives nothing.
#include <functional>

#include "ui/control_model.h"
#include "ui/shared_values.h"

namespace z3u70 {

class TKizuInfo {
 public:
  // Creates the window: its FormCreate runs now.
  TKizuInfo(ControlModel& controls, const SharedValues& shared);

  // X = -22, Y = 2 on a PAL camera or -2 on NTSC, Pk = 5, each as "%02d".
  // TvSystemNtsc is read now, before the camera has answered, so Y shows
  // "02".
  void FormCreate();
  // AdjustInfoClick: shows the window as it is; nothing is refilled.
  void Show();

  // The view shows the window (not modal) when this runs.
  std::function<void()> onShow;

 private:
  ControlModel& c_;
  const SharedValues& shared_;
};

}  // namespace z3u70
