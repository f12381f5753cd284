#pragma once
// The function controls of the Easy, Line and Easy2 pages (and the few on
// the service pages and in the menu): each turns a control value into one
// command frame.
#include "link/link.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "ui/control_model.h"

namespace z3u70 {

class FunctionControls {
 public:
  FunctionControls(ControlModel& controls, Link& link, SharedValues& shared, EventLoop& loop, Dialogs& dialogs);

 private:
  ControlModel& c_;
  Link& link_;
  SharedValues& shared_;
  EventLoop& loop_;
  Dialogs& dialogs_;
};

}  // namespace z3u70
