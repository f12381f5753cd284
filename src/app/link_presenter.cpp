#include "app/link_presenter.h"

#include "link/hex.h"
#include "link/protocol.h"

namespace z3u70 {

LinkPresenter::LinkPresenter(ControlModel& controls, Link& link, EventLoop& loop, Dialogs& dialogs,
                             CursorService& cursor, PageReader& reader)
    : c_(controls), link_(link), dialogs_(dialogs), cursor_(cursor), reader_(reader) {
  cursorTimer_ = loop.createTimer(kCursorTimerMs, [this] {
    cursorTimer_->setEnabled(false);
    cursor_.setShape(CursorShape::Normal);
  });
  link_.events.sent = [this](const Request& r) { sent(r); };
  link_.events.idle = [this] { Cursor_set(0); };
  link_.events.stateChanged = [this](LinkState s) {
    showState();
    // Connected follows an answer or an open port, never a mere wait.
    if (s == LinkState::Connected) linkBack();
  };
  link_.events.gaveUp = [this](const GiveUp& g) { tell(Episode::NoAnswer, giveUpText(g)); };
  link_.events.portLost = [this](const std::string& why) {
    std::string text = "The port " + link_.portName() + " failed: " + why;
    if (text.back() != '.' && text.back() != '?') text += '.';
    if (reader_.droppedByPortLoss() > 0) text += " The page changes waiting for it were dropped.";
    text += " The tool connects again as soon as the port is back; Camera -> Reconnect tries at once.";
    tell(Episode::PortLost, text);
  };
  link_.events.reopened = [this] { reader_.ReLoadClick(); };
  // The link shows it once an episode; a box still open from an earlier
  // one is raised again rather than doubled.
  link_.events.framingNotice = [this] { dialogs_.notice(kFramingNotice, "sr_err1", "recv_chr"); };
  link_.events.blockInFlight = [this](bool on) {
    // Nothing else may go out until the block is answered.
    if (on)
      c_["PageControl1"].setEnabled(false);
    else if (!reader_.reading())
      c_["PageControl1"].setEnabled(true);
  };
  link_.addEndListener([this](const RequestEnd& e) { ended(e); });
}

void LinkPresenter::tell(Episode kind, const std::string& text) {
  // One notice an episode: a second give-up while the camera is still
  // silent adds nothing the status bar does not say. A port that fails or
  // is not there is news, and replaces what the notice said.
  if (episode_ == kind || (kind == Episode::NoAnswer && episode_ != Episode::None)) return;
  episode_ = kind;
  dialogs_.notice(kLinkNotice, text, "Comm.ERR");
}

std::string LinkPresenter::giveUpText(const GiveUp& g) const {
  const Request& r = g.request;
  std::string text = "The camera on " + link_.portName() + " did not answer " + r.text();
  if (r.unrepeatable)
    return text + " (" + r.unrepeatable +
           "). It may or may not have carried it out, so it was not sent again. "
           "Camera -> Load reads the page to show what the camera holds.";
  if (g.sends > 1) text += ", sent " + std::to_string(g.sends) + " times";
  if (r.otherValue) {
    // It did answer, with the word as it holds it: not the word written.
    const auto& a = *r.otherValue;
    text += "; an answer for the same address came with " + hex_byte(a[4]) + hex_byte(a[5]) +
            ", not the value written";
  }
  if (!g.heardSinceOpen)
    // Nothing at all has come back: a camera set to answer only its own
    // communication ID stays as silent to another ID as a cut cable.
    return text + ", and nothing has answered on this line since it was opened. Check that " +
           std::to_string(g.cameraId) +
           " is the camera's ID (a camera in 1:N mode answers only its own), the cable and the camera's "
           "power; Camera -> Load reads the page again.";
  return text + ". Check the cable and the camera's power; Camera -> Load reads the page again.";
}

void LinkPresenter::linkBack() {
  if (episode_ == Episode::None) return;
  episode_ = Episode::None;
  dialogs_.closeNotice(kLinkNotice);
}

void LinkPresenter::waitingForPort(const std::string& why, const std::string& choose) {
  showState();
  std::string text = why;
  if (!text.empty() && text.back() != '.') text += '.';
  text += "\nWaiting for " + link_.portName() + ": the tool opens it as soon as it is there";
  text += choose.empty() ? "." : "; " + choose + " chooses another.";
  // Told anew for every port that is not there: the adjuster may have
  // chosen another meanwhile.
  episode_ = Episode::None;
  tell(Episode::PortAbsent, text);
}

void LinkPresenter::Cursor_set(int cursor) {
  if (cursor != 0) {
    // A restore still pending from the previous answer would take the
    // hourglass away while this command is in flight.
    cursorTimer_->setEnabled(false);
    cursor_.setShape(CursorShape::Hourglass);
    return;
  }
  cursorTimer_->setEnabled(true);
}

void LinkPresenter::sent(const Request& r) {
  if (r.isBlock()) {
    Cursor_set(1);
    if (auto* bar = c_.find("ProgressBar3")) bar->setPosition(bar->max());
    return;
  }
  // The reset and the preset's item 0 are taken without an hourglass: the
  // camera may not answer them at once.
  if (r.P(0) == proto::kReset || (r.P(1) == proto::group::Preset && r.P(2) == 0x00))
    Cursor_set(0);
  else
    Cursor_set(1);
  c_["StatusBar1"].setPanelText(1, hex_bytes(r.payload.data(), kPayloadSize));
}

void LinkPresenter::showAnswer(const proto::AnswerBytes& body) {
  c_["StatusBar1"].setPanelText(2, hex_bytes(body.data(), kReplyBodySize));
}

void LinkPresenter::ended(const RequestEnd& e) {
  // The line carries whole frames again.
  if (e.how == Ending::Answered || e.how == Ending::Refused) dialogs_.closeNotice(kFramingNotice);
  // Said where the adjuster looks, without an hourglass that nothing would
  // take away.
  if (e.how == Ending::NotSent) {
    c_["StatusBar1"].setPanelText(0, link_.portName() + ": not open, nothing sent");
    Cursor_set(0);
  }
}

void LinkPresenter::connecting() {
  c_["StatusBar1"].setPanelText(0, "Comm. Connecting");
}

std::string LinkPresenter::stateText() const {
  const char* what = "";
  switch (link_.state()) {
    case LinkState::NotOpen:
      what = link_.awaitingPort() ? "not open, waiting for the port…" : "not open";
      break;
    case LinkState::Connected: what = "connected"; break;
    case LinkState::Waiting:
      what = link_.restarting() ? "waiting for the camera to restart…" : "waiting for the camera…";
      break;
    case LinkState::NoAnswer: what = "no answer"; break;
    case LinkState::Lost: what = "port lost, reconnecting…"; break;
  }
  std::string t = link_.portName() + ": " + what;
  if (const int n = link_.framingErrors(); n > 0) t += ", " + std::to_string(n) + " bad frames";
  if (const int n = link_.strays(); n > 0)
    t += ", " + std::to_string(n) + (n == 1 ? " stray answer" : " stray answers");
  return t;
}

void LinkPresenter::showState() {
  // The notice says how to choose another port; the panel is too narrow
  // to say more than the state.
  c_["StatusBar1"].setPanelText(0, stateText());
}

}  // namespace z3u70
