#pragma once
// A subsystem's message in the status bar: why a typed value was not sent,
// where a run stopped. It stays until the subsystem says something else or
// takes it back (just before its next command goes out, so that what that
// command brings about at once stays said); a message another part of
// the tool has put there since is left alone.
#include <string>

#include "ui/control_model.h"

namespace z3u70 {

class StatusNote {
 public:
  // The status bar panel that carries such messages.
  static constexpr int kPanel = 3;

  explicit StatusNote(ControlModel& controls) : c_(controls) {}

  void say(const std::string& text) {
    said_ = text;
    c_["StatusBar1"].setPanelText(kPanel, text);
  }
  void takeBack() {
    if (said_.empty()) return;
    Control& bar = c_["StatusBar1"];
    if (bar.panelText(kPanel) == said_) bar.setPanelText(kPanel, "");
    said_.clear();
  }

 private:
  ControlModel& c_;
  std::string said_;
};

}  // namespace z3u70
