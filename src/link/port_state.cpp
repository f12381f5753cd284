/*
 * Clears the line's counts when a port opens and rations the broken-frame notice.
 */
#include "link/port_state.h"

namespace z3u70 {

void PortState::opened() {
  awaitingPort = false;
  lostReason.clear();
  framingErrors = 0;
  strays = 0;
  state = LinkState::Connected;
}

bool PortState::framingNoticeDue(std::int64_t nowMs) {
  if (noticeOpen_ || !noticeArmed_ || nowMs - lastNoticeMs_ < kNoticeQuietMs) return false;
  // The notice stays disarmed until wholeFrame() re-arms it, so each episode gets one notice.
  noticeArmed_ = false;
  lastNoticeMs_ = nowMs;
  noticeOpen_ = true;
  return true;
}

}  // namespace z3u70
