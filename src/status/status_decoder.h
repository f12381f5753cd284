#pragma once
// Turns the camera's replies into control values: the common decoder that
// runs for every reply, then the decoder of the page shown.
#include "link/link.h"
#include "platform/dialogs.h"
#include "ui/control_model.h"

namespace z3u70 {

class StatusDecoder {
 public:
  StatusDecoder(ControlModel& controls, Link& link, SharedValues& shared, Dialogs& dialogs);

  void Trans_end_common();
  // The decoder of page index `page` (Trans_end_easy, Trans_end_line, ...).
  void pageDecoder(int page);
  void Trans_cstm_hidden();

 private:
  ControlModel& c_;
  Link& link_;
  SharedValues& shared_;
  Dialogs& dialogs_;
};

}  // namespace z3u70
