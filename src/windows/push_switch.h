#pragma once
// TFSZ3K7, the push-switch window "Z3K7-SW": four buttons that stand for the
// camera's push switches, so that its on-screen menu can be worked from the
// PC. A press passes the switch's code to the main window's SW_push, which
// sends it while the link is free. The window has no state of its own.
#include <cstdint>
#include <functional>

#include "ui/control_model.h"

namespace z3u70 {

class TFSZ3K7 {
 public:
  // The codes of the camera's switches.
  enum Code : std::uint8_t { Pre = 0, Enter = 1, Down = 2, Up = 3 };

  TFSZ3K7(ControlModel& controls, std::function<void(std::uint8_t code)> SW_push);

  void push_upClick() { SW_push_(Up); }
  void push_downClick() { SW_push_(Down); }
  void push_leftClick() { SW_push_(Enter); }  // captioned "Enter"
  void push_rightClick() { SW_push_(Pre); }   // captioned "Pre"

  // The key handler of all four buttons: "8", "I", "i" press Up; "2", "K",
  // "k" Down; "6", "L", "l" Enter; "4", "J", "j" Pre (the digits of a
  // numeric keypad's arrows, and the letters around "k"). A key it acts on
  // is used up (0); every other character is left alone.
  void push_upKeyPress(char& key);

 private:
  std::function<void(std::uint8_t)> SW_push_;
};

}  // namespace z3u70
