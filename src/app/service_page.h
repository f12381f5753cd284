#pragma once
// The "Debug" page behind the service code: direct access to the camera's
// registers and memory. So far it holds the raw command: the adjuster types
// a whole payload in hex and it goes out as it is.
#include "link/link.h"
#include "ui/control_model.h"

namespace z3u70 {

class ServicePage {
 public:
  ServicePage(ControlModel& controls, Link& link);
  ServicePage(const ServicePage&) = delete;
  ServicePage& operator=(const ServicePage&) = delete;

  // "Send": SendBuffer's hex digits become P0..P13 (and the ID byte, which
  // the send replaces with the camera ID), sent whole.
  void RamSendClick();

 private:
  ControlModel& c_;
  Link& link_;
};

}  // namespace z3u70
