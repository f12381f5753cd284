#pragma once
// What the link does, shown in the window: the connection in the status
// bar's first panel, the last command and answer in the next two, the
// hourglass while the camera is awaited, the page held while the
// adjustment block is in flight, and the boxes for a camera that does not
// answer, a port that fails and a line that carries broken frames.
#include <memory>

#include "app/page_reader.h"
#include "link/link.h"
#include "platform/dialogs.h"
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
  static constexpr int kCursorTimerMs = 10;
  // The answer just taken, in the status bar.
  void showAnswer(const proto::AnswerBytes& body);
  // The link is being set up.
  void connecting();
  void showState();

 private:
  void sent(const Request& r);
  void ended(const RequestEnd& e);

  ControlModel& c_;
  Link& link_;
  Dialogs& dialogs_;
  CursorService& cursor_;
  PageReader& reader_;
  std::unique_ptr<Timer> cursorTimer_;
};

}  // namespace z3u70
