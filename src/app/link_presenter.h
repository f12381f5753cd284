#pragma once
// What the link does, shown in the window: the connection in the status
// bar's first panel, the last command and answer in the next two, the
// hourglass while the camera is awaited, the page held while the
// adjustment block is in flight, and the notices for a camera that does
// not answer, a port that fails or is not there, and a line that carries
// broken frames.
//
// A notice does not wait for the adjuster and comes once an episode: a
// silent camera given up on click after click keeps the one notice open
// (the status bar says the rest), and the notice closes by itself when the
// link is back (an answer taken, the port opened again).
#include <memory>
#include <string>

#include "app/page_reader.h"
#include "link/link.h"
#include "platform/dialogs.h"
#include "platform/durations.h"
#include "platform/event_loop.h"
#include "ui/control_model.h"

namespace z3u70 {

class LinkPresenter {
 public:
  LinkPresenter(ControlModel& controls, Link& link, EventLoop& loop, Dialogs& dialogs, CursorService& cursor,
                PageReader& reader);
  LinkPresenter(const LinkPresenter&) = delete;
  LinkPresenter& operator=(const LinkPresenter&) = delete;

  // Non-zero: hourglass at once (cancelling a pending restore); 0: the
  // normal cursor 10 ms later, from cursor_timer.
  void Cursor_set(int cursor);
  static constexpr int kCursorTimerMs = durations::kCursorRestoreMs;
  // The answer just taken, in the status bar.
  void showAnswer(const proto::AnswerBytes& body);
  // The link is being set up.
  void connecting();
  void showState();
  // The connection in the adjuster's words, for the status bar's first
  // panel: "COM1: connected, 2 bad frames".
  std::string stateText() const;
  // The port could not be opened and the link waits for it: the status bar
  // and the notice say why and how to choose another; `choose` says how
  // ("Option -> Port..." in the window).
  void waitingForPort(const std::string& why, const std::string& choose);

  // The notices' keys (Dialogs::notice).
  static constexpr const char* kLinkNotice = "link";
  static constexpr const char* kFramingNotice = "framing";

 private:
  void sent(const Request& r);
  // The notice for a camera the link gave up on: what it did not answer,
  // and what to check.
  std::string giveUpText(const GiveUp& g) const;
  void ended(const RequestEnd& e);
  // What the link notice tells of; a notice of another kind replaces it.
  enum class Episode { None, NoAnswer, PortLost, PortAbsent };
  void tell(Episode kind, const std::string& text);
  // The link is back: the camera answered, or the port is open again.
  void linkBack();

  ControlModel& c_;
  Link& link_;
  Dialogs& dialogs_;
  CursorService& cursor_;
  PageReader& reader_;
  std::unique_ptr<Timer> cursorTimer_;
  Episode episode_ = Episode::None;
};

}  // namespace z3u70
