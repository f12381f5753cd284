#pragma once
// The connection as the adjuster sees it: the state of the port and of the
// camera behind it, what went wrong on the line since the port was opened
// (broken frames, answers nobody asked for) and when the "sr_err1" notice
// for broken frames may be shown again. The presenter says it in words.
#include <cstdint>
#include <string>

#include "platform/durations.h"

namespace z3u70 {

enum class LinkState {
  NotOpen,    // the port could not be opened (or was closed); see awaitingPort
  Connected,  // open; the camera answers
  Waiting,    // a command has waited longer than a moment
  NoAnswer,   // the link gave up on the camera's answer
  Lost,       // the port failed while open; reconnecting
};

class PortState {
 public:
  LinkState state = LinkState::NotOpen;
  bool awaitingPort = false;     // NotOpen, and tried again until it opens
  std::string lostReason;        // why the port failed or could not be opened
  std::int64_t downSinceMs = 0;  // when it failed, or first failed to open
  int framingErrors = 0;
  int strays = 0;

  // The port is open: another port may carry another camera, so what was
  // counted on the line before says nothing about this one.
  void opened();

  // The "sr_err1" notice: once an episode of broken frames (a whole frame
  // ends one), never while one is open, and not more often than
  // kNoticeQuietMs. True when it is to be shown now.
  bool framingNoticeDue(std::int64_t nowMs);
  void framingNoticeClosed() { noticeOpen_ = false; }
  void wholeFrame() { noticeArmed_ = true; }

  static constexpr int kNoticeQuietMs = durations::kNoticeQuietMs;

 private:
  bool noticeOpen_ = false;
  bool noticeArmed_ = true;
  std::int64_t lastNoticeMs_ = -kNoticeQuietMs;
};

}  // namespace z3u70
