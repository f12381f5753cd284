#pragma once
// What the adjuster's last action did, in words, and a change that could
// not be sent taken back.
//
// Once the command a user action asked for has gone out, the status bar's
// panel 3 says what it did ("AGC set to 5", "ALC: FIX", "Title sent"),
// made from the control's label and value; a few controls whose caption
// says too little ("Enter", "Save", "Reset") have words of their own. A
// message a subsystem put there while the action ran (why a typed value
// was refused) keeps its place.
//
// When the port is not open the command never goes out (Ending::NotSent):
// the check box, radio group, combo box, track bar or up-down the user
// moved goes back to the value it had before, the camera's last, so that
// nothing shows a setting the camera does not have.
#include <map>
#include <string>

#include "link/link.h"
#include "ui/control_model.h"

namespace z3u70 {

class ActionWords {
 public:
  ActionWords(ControlModel& controls, Link& link);
  ActionWords(const ActionWords&) = delete;
  ActionWords& operator=(const ActionWords&) = delete;

  // The panel the words go to (that of StatusNote).
  static constexpr int kPanel = 3;
  // What the reset does, said once it has gone out.
  static constexpr const char* kResetWords =
      "Camera reset sent: the camera restarts with the adjustment stored in its EEPROM and hears "
      "nothing for a few seconds; Camera -> Load then shows what it holds.";

  // The words for a command that control `c` sent, as they stand now.
  std::string words(const Control& c) const;
  // The name the words give a control.
  std::string label(const Control& c) const;
  // The control's value as the words give it ("5", "FIX", "ON").
  std::string valueText(const Control& c) const;

 private:
  void userAction(Control& c);
  void changed(Control& c);
  void sent(const Request& r);
  void ended(const RequestEnd& e);
  void say(const std::string& words);

  ControlModel& c_;
  Link& link_;
  // The value each control had before a user's change that has not gone
  // out yet; it follows the camera's reports meanwhile.
  std::map<const Control*, Control::Held> before_;
  bool puttingBack_ = false;
  std::string said_;         // the words last written
  std::string noteAtStart_;  // panel 3 when the running user action began
};

}  // namespace z3u70
