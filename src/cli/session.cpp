#include "cli/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/control_text.h"
#include "cli/script_dialogs.h"
#include "cli/station_record.h"
#include "link/hex.h"
#include "link/protocol.h"
#include "link/wire_recorder.h"
#include "platform/append_whole.h"
#include "platform/durations.h"
#include "platform/fake_dialogs.h"
#include "platform/trace_file.h"
#include "sim/simulated_line.h"
#include "ui/status_note.h"
#include "ui/tables.h"

namespace z3u70::cli {

namespace {

// How the adjuster knows the signal that stopped a run.
std::string signalName(int signal) {
  switch (signal) {
    case 1: return "SIGHUP";
    case 2: return "Ctrl-C";
    case 15: return "SIGTERM";
    default: return "signal " + std::to_string(signal);
  }
}

// The code that opens the service pages, typed as the adjuster types it.
constexpr const char* kServiceCode = "qxtp";

// The tool's version as the project numbers it.
constexpr const char* kToolVersion = Z3U70_VERSION;

// The title's four chunks of five characters come in status block items
// 0..3 of the start-up read, or as answers of the title group, read or
// written; each is decoded into CName.
int titleChunkOf(const Request& r) {
  if (r.P(0) == proto::kRead && r.P(1) == proto::group::StatusBlock && r.P(2) <= 3) return r.P(2);
  if (r.P(1) == proto::group::Title && r.P(2) == 0x01 && r.P(3) <= 3) return r.P(3);
  return -1;
}
constexpr unsigned kWholeTitle = 0xF;

// The step as a script gave it: "restore cam.dat --no-verify".
std::string stepText(const Step& s) {
  std::string text = s.command->word;
  for (const auto& a : s.args) text += " " + a;
  for (const auto& [flag, value] : s.flags) text += " " + flag + (value.empty() ? "" : "=" + value);
  return text;
}

class NoPorts : public SerialDeviceFactory {
 public:
  std::unique_ptr<SerialDevice> create(int) override { return nullptr; }
};

class Session : public Context {
 public:
  Session(const Invocation& inv, CliPlatform& platform, std::ostream& out, std::ostream& err)
      : inv_(inv), o_(inv.options), p_(platform), out_(out), err_(err), dialogs_(err, inv.options.yes) {}
  ~Session() {
    if (p_.routeInterrupts) p_.routeInterrupts({});
    stopTrace();
  }

  int run();
  // Every command sent has left for the line before the program ends.
  void drain();

  // ---- Context -----------------------------------------------------------
  TFZ3K7& window() override { return *window_; }
  const Options& options() const override { return o_; }
  ScriptDialogs& dialogs() override { return dialogs_; }
  void act(const std::function<void()>& action) override;
  int settle() override;
  int settleWhileAnswering() override;
  int waitFor(const std::function<bool()>& done) override;
  void progress(const std::string& line) override;
  int showPage(int page, const std::string& forName) override;
  int showPageOf(Control& c) override { return showPage(pageOf(c), c.name()); }
  int usable(Control& c) override;
  int press(Control& c) override;
  int fail(int code, const std::string& message) override;
  void silenceMadeGood() override;
  StationRecord& record() override { return record_; }
  void result(const std::string& key, const std::string& text, const Json& json) override;
  void print(const std::string& line) override;
  void json(const std::string& key, const Json& value) override;
  int replies() const override { return replies_; }
  std::vector<std::pair<std::string, std::string>> serialPorts() override {
    return p_.listPorts ? p_.listPorts() : std::vector<std::pair<std::string, std::string>>{};
  }

 private:
  int runSteps();
  // Opens the trace file of --trace and routes the trace into it.
  int startTrace();
  void stopTrace();
  // Ctrl-C, SIGTERM or SIGHUP: the run ends cleanly, saying what it had
  // done, with whatever the camera still ran for it let go.
  void interrupt(int signal);
  // Runs the loop until `done`, for --timeout and whatever the link's own
  // wait for an answer adds; whether it came true.
  bool waitUntil(const std::function<bool()>& done);
  int connect();
  int enterServiceCode();
  int outcome();
  // After a failure: what the page's status note says about where a run
  // stopped, unless it has been said.
  void sayWhereARunStopped();
  // Reports that the link has not settled within --timeout.
  int notSettled();
  // Appends the station record of the run that ended with `code`; the code
  // the program ends with.
  int writeRecord(int code);
  void printJson();
  // What a failed run's JSON says besides its exit code: the tool's
  // message, the cause beneath it (the system's words, the camera's
  // silence or refusal) and, for a run stopped partway, where.
  void addFailureJson(int code);
  std::string failureReason(int code) const;
  TFZ3K7& w() { return *window_; }

  const Invocation& inv_;
  const Options& o_;
  CliPlatform& p_;
  std::ostream& out_;
  std::ostream& err_;
  ScriptDialogs dialogs_;
  RecordingCursor cursor_;
  std::unique_ptr<SerialDeviceFactory> ports_;
  std::unique_ptr<TFZ3K7> window_;
  std::unique_ptr<WireRecorder> wireLog_;  // taps the window's link: goes first
  std::unique_ptr<TraceFile> trace_;       // --trace FILE
  std::unique_ptr<TraceFileSink> traceSink_;
  std::unique_ptr<trace::ScopedSink> traceInstalled_;

  // Valid replies seen, and the first one the camera refused.
  int replies_ = 0;
  int refusedCode_ = 0;
  int lostCode_ = 0;
  bool portWasOpen_ = false;
  int interruptedBy_ = 0;  // the signal that ended the run; 0: none
  std::string error_;
  std::string reason_;             // the cause of the first failure, where it was known
  std::vector<std::string> said_;  // every failure message, in order
  const Step* step_ = nullptr;     // the step running, once the camera is connected
  std::size_t stepNumber_ = 0;     // its place among the steps, from 1
  Json json_ = Json::object();
  // The progress line on the terminal: shown, and when last written.
  bool progressShown_ = false;
  std::int64_t progressMs_ = 0;
  static constexpr std::int64_t kProgressEveryMs = durations::kProgressEveryMs;
  static constexpr int kDrainMs = durations::kDrainMs;

  // The station record: filled as the run goes, written once the target has
  // been found fit to take it.
  StationRecord record_;
  bool recordTargetChecked_ = false;
  std::int64_t startMs_ = 0;
  std::string lastPrinted_;   // the last line of results
  unsigned titleChunks_ = 0;  // the title's chunks the camera gave, bit c for chunk c
};

int Session::fail(int code, const std::string& text) {
  const std::string message = commandLineTerms(text);
  err_ << "z3u70: " << message << '\n';
  if (error_.empty()) error_ = message;
  said_.push_back(message);
  return code;
}

void Session::sayWhereARunStopped() {
  // A run started by a click (the defect table's load, a dump) says where it
  // stopped only in the status bar; a script needs it as much as the
  // adjuster does.
  if (!window_) return;
  const std::string& note = w()["StatusBar1"].panelText(StatusNote::kPanel);
  if (note.find("stopped") == std::string::npos) return;
  for (const auto& m : said_)
    if (m.find(note) != std::string::npos) return;
  fail(0, note);
}

void Session::act(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    dialogs_.showError(e.what());
  }
}

void Session::result(const std::string& key, const std::string& text, const Json& value) {
  if (o_.json)
    json(key, value);
  else
    out_ << key << '=' << text << '\n';
}

void Session::print(const std::string& line) {
  lastPrinted_ = line;
  if (!o_.json) out_ << line << '\n';
}

void Session::json(const std::string& key, const Json& value) {
  if (!o_.json) return;
  json_[key] = value;
}

void Session::printJson() {
  out_ << jsonText(json_) << '\n';
}

void Session::drain() {
  if (!window_ || !w().Comm1.IsOpen()) return;
  if (!w().Comm1.Drain(kDrainMs))
    fail(0, "the last commands may not have reached the camera: the port did not take them");
}

int Session::startTrace() {
  if (!o_.trace) return kExitOk;
  std::string why;
  trace_ = TraceFile::open(*o_.trace, why);
  if (!trace_) return fail(kExitFileError, "cannot write the trace " + *o_.trace + ": " + why);
  trace_->start("z3u70");
  if (p_.traceTo) {
    p_.traceTo(trace_.get());
  } else {
    traceSink_ = std::make_unique<TraceFileSink>(*trace_);
    traceInstalled_ = std::make_unique<trace::ScopedSink>(*traceSink_);
  }
  trace::info(trace::Area::Ui, [this] {
    std::string steps;
    for (const auto& s : inv_.steps) steps += (steps.empty() ? "" : ", ") + stepText(s);
    std::string on = o_.simulate ? "the simulated camera" : o_.port ? *o_.port : "the first serial port";
    return "run started: " + steps + (inv_.offline() ? "" : " on " + on);
  });
  return kExitOk;
}

void Session::stopTrace() {
  if (!trace_) return;
  traceInstalled_.reset();
  traceSink_.reset();
  if (p_.traceTo) p_.traceTo(nullptr);
  trace_.reset();
}

int Session::run() {
  startMs_ = p_.loop.nowMs();
  record_.time = utcTimeText(p_.wallClock ? p_.wallClock() : std::chrono::system_clock::now());
  int code = startTrace();
  if (code == kExitOk) {
    try {
      code = runSteps();
    } catch (const UsageError& e) {
      code = fail(kExitUsage, e.what());
    }
  }
  if (interruptedBy_ != 0) {
    code = exitCodeForSignal(interruptedBy_);
    // A transfer has said where it stopped; anything else says it here.
    if (std::none_of(said_.begin(), said_.end(),
                     [](const std::string& m) { return m.find("stopped by") != std::string::npos; }))
      fail(code, "stopped by " + signalName(interruptedBy_));
  }
  drain();
  if (code != kExitOk) sayWhereARunStopped();
  if (recordTargetChecked_) code = writeRecord(code);
  if (o_.json) {
    if (code != kExitOk) addFailureJson(code);
    printJson();
  }
  trace::info(trace::Area::Ui, [&] {
    return "run ended: exit code " + std::to_string(code) + (error_.empty() ? "" : ": " + error_);
  });
  stopTrace();
  return code;
}

void Session::addFailureJson(int code) {
  std::string error = !error_.empty() ? error_ : dialogs_.failureText();
  if (error.empty()) error = "the run ended with exit code " + std::to_string(code);
  json_["exit"] = code;
  json_["error"] = commandLineTerms(error);
  json_["reason"] = commandLineTerms(failureReason(code));
  if (step_) {
    std::string where = inv_.steps.size() > 1
                            ? "step " + std::to_string(stepNumber_) + " of " +
                                  std::to_string(inv_.steps.size()) + ": " + stepText(*step_)
                            : stepText(*step_);
    // Where within the step: a transfer says it in its message, a run
    // started by a click in the status bar ("stopped at word 300 (012C)").
    std::vector<std::string> texts = said_;
    texts.push_back(w()["StatusBar1"].panelText(StatusNote::kPanel));
    for (const auto& t : texts)
      if (const auto at = t.find("stopped at "); at != std::string::npos) {
        where += ", " + t.substr(at, t.find(':', at) - at);
        break;
      }
    json_["where"] = commandLineTerms(where);
  }
}

std::string Session::failureReason(int code) const {
  if (!reason_.empty()) return reason_;
  if (interruptedBy_ != 0) return "stopped by " + signalName(interruptedBy_);
  if (code == kExitPort && window_) {
    if (const int e = window_->Comm1.LastOpenErrorCode(); e > 0) return std::strerror(e);
    if (!window_->link.lostReason().empty()) return window_->link.lostReason();
  }
  // A message box's text ends with its cause on a line of its own (a
  // file's "No such file or directory", the camera's silence).
  const std::string& box = dialogs_.failureText();
  if (code == dialogs_.failure() && !box.empty()) {
    if (code == kExitNoAnswer) return "the camera did not answer";
    if (const auto nl = box.rfind('\n'); nl != std::string::npos) return box.substr(nl + 1);
  }
  switch (code) {
    case kExitNoAnswer: return "the camera did not answer";
    case kExitDiffers: return "the words differ";
    // The command line itself asked for what cannot be: the message is the cause.
    case kExitUsage: return !error_.empty() ? error_ : box;
    default: break;
  }
  // Otherwise the cause is the message's last clause ("it is disabled"),
  // or the message itself.
  const std::string& error = !error_.empty() ? error_ : box;
  const auto colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

int Session::runSteps() {
  if (inv_.offline()) {
    ports_ = std::make_unique<NoPorts>();
  } else if (o_.simulate) {
    sim::SimOptions options;
    options.baud = 9600;  // answers come as fast as the real line carries them
    auto line = std::make_unique<sim::SimulatedLine>(p_.loop, options);
    if (p_.onSimulatedCamera) p_.onSimulatedCamera(line->camera());
    ports_ = std::move(line);
  } else if (p_.openPorts) {
    ports_ = p_.openPorts(o_.port);
  } else {
    return fail(kExitPort, "no serial ports on this platform");
  }
  window_ = std::make_unique<TFZ3K7>(Platform{p_.loop, *ports_, dialogs_, cursor_});
  // What escapes a handler is shown as the window's exception display would
  // show it, whether it ran from the loop or from one of our actions.
  if (p_.routeUncaught) p_.routeUncaught([this](const std::exception& e) { dialogs_.showError(e.what()); });

  // Every name and value that can be checked without the camera is checked
  // before anything is sent, so that a typo does not leave half a job done.
  for (const auto& s : inv_.steps) {
    if (s.command->service && !o_.service && stepNeedsCamera(s))
      throw UsageError(std::string(s.command->word) + " works behind the service code: add --service");
    if (s.command->check) s.command->check(w(), s);
  }
  // A run that could not be recorded is not started: the station would
  // have done work that leaves no trace.
  if (o_.report) {
    std::string why;
    if (!appendWhole(*o_.report, {}, why))
      return fail(kExitFileError, "cannot add the station record to " + *o_.report + ": " + why);
    recordTargetChecked_ = true;
  }
  if (p_.routeInterrupts) p_.routeInterrupts([this](int signal) { interrupt(signal); });
  if (!inv_.offline())
    if (int e = connect()) return e;
  for (const auto& s : inv_.steps) {
    if (interruptedBy_ != 0) break;
    if (!inv_.offline()) {
      step_ = &s;
      ++stepNumber_;
    }
    trace::info(trace::Area::Ui, [&] { return "command started: " + stepText(s); });
    if (int e = s.command->run(*this, s)) return e;
    trace::info(trace::Area::Ui, [&] { return "command done: " + stepText(s); });
  }
  step_ = nullptr;
  return kExitOk;
}

void Session::interrupt(int signal) {
  if (interruptedBy_ != 0 || !window_) return;
  interruptedBy_ = signal;
  progress("");
  const std::string by = signalName(signal);
  // A transfer says what it had written before it stopped; whatever else
  // waits for the camera ends as the window's Cancel ends it.
  act([this, &by] {
    w().copyPage.interrupt("stopped by " + by);
    w().CancelPushClick();
  });
}

int Session::connect() {
  if (o_.log) {
    std::string why;
    wireLog_ = WireRecorder::open(*o_.log, why);
    if (!wireLog_) return fail(kExitFileError, "cannot write the wire log " + *o_.log + ": " + why);
    wireLog_->start(w().link, "z3u70");
  }
  // A camera restarting after its reset is silent for a while; the link
  // keeps asking, and a script's log says why nothing happens meanwhile.
  auto shown = w().link.events.stateChanged;
  w().link.events.stateChanged = [this, shown](LinkState s) {
    if (shown) shown(s);
    if (s != LinkState::Waiting || !w().link.restarting()) return;
    progress("");
    err_ << "z3u70: waiting for the camera to restart…\n";
  };
  // How every command ended: a refusal or a skipped answer names its own
  // command; answers that belong to none are not counted.
  w().link.addEndListener([this](const RequestEnd& e) {
    switch (e.how) {
      case Ending::Answered:
        ++replies_;
        if (const int chunk = titleChunkOf(e.request); chunk >= 0) titleChunks_ |= 1u << chunk;
        break;
      case Ending::Refused:
        ++replies_;
        if (refusedCode_ == 0) {
          refusedCode_ = kExitRefused;
          if (reason_.empty()) reason_ = "the camera refused it (status " + hex_byte((*e.answer)[0]) + ")";
          fail(kExitRefused,
               "the camera refused " + e.request.text() + " (status " + hex_byte((*e.answer)[0]) + ")");
        }
        break;
      case Ending::Lost:
        if (lostCode_ == 0) {
          lostCode_ = kExitNoAnswer;
          if (reason_.empty()) reason_ = "the camera answered a later command instead";
          fail(kExitNoAnswer,
               "the camera did not answer " + e.request.text() + ": it answered a later command instead");
        }
        break;
      default: break;
    }
  });
  // The camera ID goes into the very first command, so it is set before
  // the window opens the port.
  if (o_.id) w()["IDUpDown"].setPosition(*o_.id);
  if (o_.afPage) w().showHiddenPage(tables::Af);
  // A script does not wait for a port that is not there: it says so and ends.
  w().waitForPort = false;
  const bool firstRead = inv_.steps.empty() || !inv_.steps.front().command->noFirstRead;
  w().readOnOpen = firstRead;
  act([this] { w().FormCreate(); });
  if (!w().Comm1.IsOpen()) return fail(kExitPort, "cannot open the camera port " + w().Comm1.PortName());
  portWasOpen_ = true;
  if (int e = settle()) return e;
  if (firstRead && replies_ == 0) {
    if (reason_.empty()) reason_ = "nothing came back on " + w().Comm1.PortName();
    return fail(kExitNoAnswer, "the camera did not answer the first read");
  }
  if (o_.service) return enterServiceCode();
  return kExitOk;
}

int Session::enterServiceCode() {
  act([this] {
    w()["Title"].userDblClick();
    w()["pwl"].userSetText(kServiceCode);
  });
  if (!w()["PageControl1"].pages()[tables::Debug]->tabVisible())
    return fail(kExitUsage, "the service code did not open the service pages");
  // A production line works the panels the window keeps hidden (the CCD
  // timing panel); what is disabled stays out of reach.
  w().controls.setHiddenReachable(true);
  return settle();
}

int Session::outcome() {
  if (portWasOpen_ && !w().Comm1.IsOpen() && !w().closing())
    return fail(kExitPort, "the camera port failed: " + w().link.lostReason());
  if (int f = dialogs_.failure()) {
    // The box said it first: its text is the run's message.
    if (error_.empty()) error_ = dialogs_.failureText();
    if (dialogs_.failureWasException() && !w().Comm1.IsOpen()) return kExitPort;
    return f;
  }
  return refusedCode_ ? refusedCode_ : lostCode_;
}

bool Session::waitUntil(const std::function<bool()>& wanted) {
  // An interrupted run waits for nothing more.
  const std::function<bool()> done = [this, &wanted] { return interruptedBy_ != 0 || wanted(); };
  if (p_.runner.runUntil(done, o_.timeoutMs)) return true;
  // Without --timeout, an answer the link still waits for is waited for to
  // the end of the link's own wait (which grows for a slow camera, and is
  // 30 s for the block and a minute for the lens adjustment) and ends in
  // an answer or a give-up: the command line does not give up on the
  // camera before the window would. A --timeout given is the adjuster's
  // limit and holds.
  // No wait of the link's is longer than two of the lens adjustment's.
  const std::int64_t limit = p_.loop.nowMs() + 2 * Link::kAdjustWaitMs;
  while (!o_.timeoutGiven && !w().link.idle() && !done() && p_.loop.nowMs() < limit)
    p_.runner.runUntil([&] { return done() || w().link.idle(); }, Link::kMaxWaitMs);
  return done();
}

int Session::settle() {
  const bool settled = waitUntil([this] { return w().settled() || w().closing(); });
  if (interruptedBy_ != 0) return exitCodeForSignal(interruptedBy_);
  if (int e = outcome()) return e;
  return settled ? kExitOk : notSettled();
}

int Session::waitFor(const std::function<bool()>& done) {
  while (interruptedBy_ == 0 && !done() && !w().closing())
    p_.runner.runUntil([&] { return interruptedBy_ != 0 || done() || w().closing(); }, Link::kMaxWaitMs);
  if (interruptedBy_ != 0) return exitCodeForSignal(interruptedBy_);
  return outcome();
}

int Session::notSettled() {
  char secs[32];
  std::snprintf(secs, sizeof secs, "%g", o_.timeoutMs / 1000.0);
  if (reason_.empty()) reason_ = std::string("still under way after ") + secs + " s";
  return fail(kExitNoAnswer,
              std::string("the camera did not settle within ") + secs + " s: " + w().pendingWork());
}

int Session::settleWhileAnswering() {
  for (;;) {
    const int seen = replies_;
    waitUntil([this, seen] { return w().settled() || w().closing() || replies_ != seen; });
    if (interruptedBy_ != 0) return exitCodeForSignal(interruptedBy_);
    if (int e = outcome()) return e;
    if (w().settled() || w().closing()) return kExitOk;
    if (replies_ == seen) return notSettled();
  }
}

int Session::writeRecord(int code) {
  StationRecord& r = record_;
  r.version = kToolVersion;
  if (!inv_.steps.empty()) r.command = stepText(inv_.steps.front());
  if (window_ && !inv_.offline()) {
    r.port = w().Comm1.PortName();
    r.id = w()["IDUpDown"].position();
  }
  if (window_ && titleChunks_ == kWholeTitle) {
    // The camera always holds 20 characters, blanks after a shorter title.
    std::string title = w()["CName"].text();
    title.erase(title.find_last_not_of(' ') + 1);
    r.title = title;
  }
  // What the run printed as its outcome: its result, or why it failed.
  if (code == kExitOk) {
    r.result = lastPrinted_;
  } else {
    for (const auto& m : said_) r.result += (r.result.empty() ? "" : "\n") + m;
    if (r.result.empty()) r.result = dialogs_.failureText();
  }
  r.exit = code;
  r.elapsedMs = p_.loop.nowMs() - startMs_;
  std::string why;
  if (appendWhole(*o_.report, stationRecordLine(r), why)) return code;
  fail(kExitFileError, "the station record could not be added to " + *o_.report + ": " + why);
  // A run that failed keeps its own code; the message above says the rest.
  return code == kExitOk ? kExitFileError : code;
}

void Session::progress(const std::string& line) {
  if (!p_.progressOnTerminal) return;
  const std::int64_t now = p_.loop.nowMs();
  if (!line.empty() && progressShown_ && now - progressMs_ < kProgressEveryMs) return;
  progressMs_ = now;
  progressShown_ = !line.empty();
  err_ << '\r' << line << "\x1b[K" << std::flush;  // the line rewritten, its old tail erased
}

int Session::showPage(int page, const std::string& forName) {
  auto& pc = w()["PageControl1"];
  if (page < 0 || pc.activePage() == page) return kExitOk;
  Control& sheet = *pc.pages()[static_cast<std::size_t>(page)];
  if (!sheet.tabVisible()) {
    if (pageAccess(page) == PageAccess::ServiceCode)
      return fail(kExitUsage, forName + " is on the \"" + sheet.caption() +
                                  "\" page, which opens with the service code: add --service");
    return fail(kExitUsage,
                forName + " is on the \"" + sheet.caption() + "\" page, which the tool never shows");
  }
  act([&pc, page] { pc.userSelectPage(page); });
  if (pc.activePage() != page)
    return fail(kExitUsage, "the \"" + sheet.caption() + "\" page cannot be opened now");
  return settle();
}

int Session::usable(Control& c) {
  if (c.reachable()) return kExitOk;
  for (const Control* p = &c; p; p = p->parent()) {
    const bool hidden = (!p->visible() && !w().controls.hiddenReachable()) ||
                        (p->kind() == Kind::TabSheet && !p->tabVisible());
    if (!hidden && p->enabled()) continue;
    const std::string who = p == &c ? "it is" : p->name() + " is";
    return fail(kExitUsage, c.name() + " cannot be used now: " + who + (hidden ? " hidden" : " disabled"));
  }
  return fail(kExitUsage, c.name() + " cannot be used now");
}

void Session::silenceMadeGood() {
  dialogs_.forgetSilence();
  if (lostCode_ == 0) return;
  lostCode_ = 0;
  reason_.clear();
}

int Session::press(Control& c) {
  if (int e = usable(c)) return e;
  act([&c] { c.userMouseDown(); });
  // Held until the camera has taken the press, a second at most: a drive
  // whose answer is lost may be running all the same, and is let go then.
  // A run stopped meanwhile has let it go already.
  p_.runner.runUntil([this] { return w().settled() || w().closing() || interruptedBy_ != 0; },
                     Link::kFirstWaitMs);
  if (interruptedBy_ != 0) return exitCodeForSignal(interruptedBy_);
  act([&c] { c.userMouseUp(); });
  return settle();
}

}  // namespace

void Context::result(const Control& c) {
  result(c.name(), valueText(c), valueJson(c));
}

int runCommandLine(const std::vector<std::string>& args, CliPlatform& platform, std::ostream& out,
                   std::ostream& err) {
  Invocation inv;
  try {
    inv = parseCommandLine(args);
  } catch (const UsageError& e) {
    err << "z3u70: " << e.what() << '\n';
    return kExitUsage;
  }
  if (inv.options.help) {
    out << usageText();
    return kExitOk;
  }
  if (platform.chooseLanguage) platform.chooseLanguage(inv.options.lang);
  Session session(inv, platform, out, err);
  return session.run();
}

}  // namespace z3u70::cli
