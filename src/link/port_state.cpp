#include "link/port_state.h"

namespace z3u70 {

void PortState::opened() {
  awaitingPort = false;
  lostReason.clear();
  framingErrors = 0;
  strays = 0;
  state = LinkState::Connected;
}

std::string PortState::text(const std::string& portName, bool restarting) const {
  const char* what = "";
  switch (state) {
    case LinkState::NotOpen: what = awaitingPort ? "not open, waiting for the port…" : "not open"; break;
    case LinkState::Connected: what = "connected"; break;
    case LinkState::Waiting:
      what = restarting ? "waiting for the camera to restart…" : "waiting for the camera…";
      break;
    case LinkState::NoAnswer: what = "no answer"; break;
    case LinkState::Lost: what = "port lost, reconnecting…"; break;
  }
  std::string t = portName + ": " + what;
  if (framingErrors > 0) t += ", " + std::to_string(framingErrors) + " bad frames";
  if (strays > 0) t += ", " + std::to_string(strays) + (strays == 1 ? " stray answer" : " stray answers");
  return t;
}

bool PortState::framingNoticeDue(std::int64_t nowMs) {
  if (noticeOpen_ || !noticeArmed_ || nowMs - lastNoticeMs_ < kNoticeQuietMs) return false;
  noticeArmed_ = false;
  lastNoticeMs_ = nowMs;
  noticeOpen_ = true;
  return true;
}

}  // namespace z3u70
