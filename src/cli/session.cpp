#include "cli/session.h"

#include <charconv>
#include <fstream>

#include "app/main_window.h"
#include "cli/command_line.h"
#include "cli/control_text.h"
#include "cli/script_dialogs.h"
#include "link/hex.h"
#include "link/wire_log.h"
#include "platform/fake_dialogs.h"
#include "sim/simulated_line.h"
#include "ui/tables.h"

namespace z3u70::cli {

namespace {

// The code that opens the service pages, typed as the adjuster types it.
constexpr const char* kServiceCode = "qxtp";
constexpr std::uint8_t kAccepted = 0xA0;  // R0 of a reply the camera accepted

class NoPorts : public SerialDeviceFactory {
 public:
  std::unique_ptr<SerialDevice> create(int) override { return nullptr; }
};

// A click's target: the control and, for arrows and pictures, where.
struct ClickTarget {
  std::string name;
  int step = 0;  // +1 :up, -1 :down
  std::optional<std::pair<int, int>> at;
};

ClickTarget parseClickTarget(const std::string& word) {
  ClickTarget t;
  t.name = word;
  if (auto colon = word.rfind(':'); colon != std::string::npos) {
    const std::string dir = word.substr(colon + 1);
    t.name = word.substr(0, colon);
    if (dir == "up")
      t.step = 1;
    else if (dir == "down")
      t.step = -1;
    else
      throw UsageError("click " + word + ": after ':' comes up or down");
    return t;
  }
  if (auto at = word.find('@'); at != std::string::npos) {
    t.name = word.substr(0, at);
    const std::string xy = word.substr(at + 1);
    const auto comma = xy.find(',');
    int x = 0, y = 0;
    auto num = [](const std::string& s, int& v) {
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      return !s.empty() && ec == std::errc() && p == s.data() + s.size();
    };
    if (comma == std::string::npos || !num(xy.substr(0, comma), x) || !num(xy.substr(comma + 1), y))
      throw UsageError("click " + word + ": a point is NAME@X,Y");
    t.at = std::make_pair(x, y);
  }
  return t;
}

class Session {
 public:
  Session(const Invocation& inv, CliPlatform& platform, std::ostream& out, std::ostream& err)
      : inv_(inv), o_(inv.options), p_(platform), out_(out), err_(err), dialogs_(err, inv.options.yes) {}

  int run();

 private:
  int runSteps();
  int precheck() const;
  int connect();
  int enterServiceCode();
  int step(const Step& s);
  int info();
  int get(const std::string& name);
  int set(const std::string& name, const std::string& value);
  int click(const std::string& word);
  int send(const std::string& hex);
  int pages();
  int controls(const std::string& page);

  int settle();
  int outcome();
  int showPage(int page, const std::string& forName);
  int usable(Control& c);
  int press(Control& c);
  int fail(int code, const std::string& message);
  // Runs a user action; what escapes it goes to the exception display.
  void act(const std::function<void()>& action);

  void result(const Control& c) { result(c.name(), valueText(c), valueJson(c)); }
  void result(const std::string& key, const std::string& text, const std::string& json);
  void printJson();

  TFZ3K7& w() { return *window_; }
  Control* find(const std::string& name) const { return window_->controls.find(name); }

  const Invocation& inv_;
  const Options& o_;
  CliPlatform& p_;
  std::ostream& out_;
  std::ostream& err_;
  ScriptDialogs dialogs_;
  RecordingCursor cursor_;
  std::unique_ptr<SerialDeviceFactory> ports_;
  std::ofstream logFile_;
  std::unique_ptr<WireLog> wireLog_;
  std::unique_ptr<TFZ3K7> window_;

  // Replies seen, and the first one the camera refused.
  int replies_ = 0;
  int refusedCode_ = 0;
  bool portWasOpen_ = false;
  std::string error_;
  std::vector<std::pair<std::string, std::string>> json_;
};

int Session::fail(int code, const std::string& message) {
  err_ << "z3u70: " << message << '\n';
  if (error_.empty()) error_ = message;
  return code;
}

void Session::act(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    dialogs_.showError(e.what());
  }
}

void Session::result(const std::string& key, const std::string& text, const std::string& json) {
  if (!o_.json) {
    out_ << key << '=' << text << '\n';
    return;
  }
  for (auto& [k, v] : json_)
    if (k == key) {
      v = json;
      return;
    }
  json_.emplace_back(key, json);
}

void Session::printJson() {
  out_ << '{';
  for (std::size_t i = 0; i < json_.size(); ++i)
    out_ << (i ? "," : "") << jsonString(json_[i].first) << ':' << json_[i].second;
  out_ << "}\n";
}

int Session::run() {
  int code = kExitOk;
  try {
    code = runSteps();
  } catch (const UsageError& e) {
    code = fail(kExitUsage, e.what());
  }
  if (o_.json) {
    if (code != kExitOk) {
      json_.emplace_back("exit", std::to_string(code));
      if (!error_.empty()) json_.emplace_back("error", jsonString(error_));
    }
    printJson();
  }
  return code;
}

int Session::runSteps() {
  std::unique_ptr<sim::SimulatedLine> simulated;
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
  if (int e = precheck()) return e;
  if (!inv_.offline())
    if (int e = connect()) return e;
  for (const auto& s : inv_.steps)
    if (int e = step(s)) return e;
  return kExitOk;
}

// Every name and value that can be checked without the camera is checked
// before anything is sent, so that a typo does not leave half a job done.
int Session::precheck() const {
  for (const auto& s : inv_.steps) {
    std::string name = s.name;
    if (s.verb == Verb::Click) name = parseClickTarget(s.name).name;
    if (s.verb == Verb::Send && !o_.service)
      throw UsageError("send uses the \"Debug\" page, which opens with the service code: add --service");
    if (s.verb != Verb::Get && s.verb != Verb::Set && s.verb != Verb::Click) continue;
    const Control* c = find(name);
    if (!c) throw UsageError("no control named '" + name + "' (z3u70 controls lists them)");
    if (s.verb == Verb::Set) {
      const Kind k = c->kind();
      const bool settable = carriesValue(k) || k == Kind::PageControl;
      if (!settable || k == Kind::ProgressBar) throw UsageError(planSet(*c, s.value).error);
    }
    if (s.verb == Verb::Click) {
      const auto t = parseClickTarget(s.name);
      const Kind k = c->kind();
      if ((k == Kind::SpinButton || k == Kind::UpDown) && t.step == 0)
        throw UsageError("click " + name + ":up or " + name + ":down: a " + kindText(k) + " has two arrows");
      if (t.step != 0 && k != Kind::SpinButton && k != Kind::UpDown)
        throw UsageError(name + " has no arrows to click");
      if (k == Kind::RadioGroup || k == Kind::ComboBox || k == Kind::TrackBar || k == Kind::Edit ||
          k == Kind::Memo || k == Kind::PageControl)
        throw UsageError(name + " is set, not clicked: use set " + name + "=VALUE");
    }
  }
  return kExitOk;
}

int Session::connect() {
  if (o_.log) {
    logFile_.open(*o_.log, std::ios::out | std::ios::app);
    if (!logFile_) return fail(kExitFileError, "cannot write the wire log " + *o_.log);
    wireLog_ = std::make_unique<WireLog>(logFile_, WireSide::Tool);
  }
  w().link.wireTap = [this](bool outgoing, const std::uint8_t* bytes, std::size_t count) {
    if (wireLog_) {
      const std::int64_t us = p_.clockUs ? p_.clockUs() : p_.loop.nowMs() * 1000;
      wireLog_->frame(outgoing, bytes, count, us, us);
    }
    if (outgoing || count < 2) return;
    ++replies_;
    if (bytes[1] != kAccepted && refusedCode_ == 0) {
      refusedCode_ = kExitRefused;
      fail(kExitRefused,
           "the camera refused " + w().link.lastCommandText() + " (status " + hex_byte(bytes[1]) + ")");
    }
  };
  // The camera ID goes into the very first command, so it is set before
  // the window opens the port.
  if (o_.id) w()["IDUpDown"].setPosition(*o_.id);
  act([this] { w().FormCreate(); });
  if (!w().Comm1.IsOpen()) {
    const std::string why = w().Comm1.LastOpenError();
    return fail(kExitPort, "cannot open the camera port" + (why.empty() ? std::string() : ": " + why));
  }
  portWasOpen_ = true;
  if (int e = settle()) return e;
  if (replies_ == 0) return fail(kExitNoAnswer, "the camera did not answer the first read");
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
  return settle();
}

int Session::outcome() {
  if (portWasOpen_ && !w().Comm1.IsOpen() && !w().closing())
    return fail(kExitPort, "the camera port was lost");
  if (int f = dialogs_.failure()) {
    if (dialogs_.failureWasException() && !w().Comm1.IsOpen()) return kExitPort;
    return f;
  }
  return refusedCode_;
}

int Session::settle() {
  const bool settled = p_.runner.runUntil([this] { return w().settled() || w().closing(); }, o_.timeoutMs);
  if (int e = outcome()) return e;
  if (!settled) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%g", o_.timeoutMs / 1000.0);
    return fail(kExitNoAnswer,
                std::string("the camera did not settle within ") + secs + " s: " + w().pendingWork());
  }
  return kExitOk;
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
    const bool hidden = !p->visible() || (p->kind() == Kind::TabSheet && !p->tabVisible());
    if (!hidden && p->enabled()) continue;
    const std::string who = p == &c ? "it is" : p->name() + " is";
    return fail(kExitUsage, c.name() + " cannot be used now: " + who + (hidden ? " hidden" : " disabled"));
  }
  return fail(kExitUsage, c.name() + " cannot be used now");
}

// A button as the mouse works it: pressed, and released once the press has
// had its effect (a drive button sends on press and stops on release).
int Session::press(Control& c) {
  if (int e = usable(c)) return e;
  act([&c] { c.userMouseDown(); });
  if (int e = settle()) return e;
  act([&c] { c.userMouseUp(); });
  return settle();
}

int Session::step(const Step& s) {
  switch (s.verb) {
    case Verb::Info: return info();
    case Verb::Get: return get(s.name);
    case Verb::Set: return set(s.name, s.value);
    case Verb::Click: return click(s.name);
    case Verb::Send: return send(s.name);
    case Verb::Pages: return pages();
    case Verb::Controls: return controls(s.name);
  }
  return kExitOk;
}

int Session::info() {
  if (int e = showPage(tables::Easy, "info")) return e;
  result(w()["TV"]);
  result(w()["Resolution"]);
  for (Control* c : w().controls.all()) {
    if (!carriesValue(c->kind()) || pageOf(*c) != tables::Easy) continue;
    bool shown = true;
    for (const Control* p = c; p && p->kind() != Kind::TabSheet; p = p->parent())
      shown = shown && p->visible();
    if (shown) result(*c);
  }
  return kExitOk;
}

int Session::get(const std::string& name) {
  Control& c = w()[name];
  if (int e = showPage(pageOf(c), name)) return e;
  result(c);
  return kExitOk;
}

int Session::set(const std::string& name, const std::string& value) {
  Control& c = w()[name];
  if (int e = showPage(pageOf(c), name)) return e;
  const SetPlan plan = planSet(c, value);
  if (!plan.action) return fail(kExitUsage, plan.error);
  const SetAction& a = *plan.action;
  if (a.what == SetAction::Do::Page) {
    if (int e = showPage(a.number, name)) return e;
    result(c);
    return kExitOk;
  }
  if (int e = usable(a.what == SetAction::Do::TypeIntoEdit ? *c.associate() : c)) return e;
  switch (a.what) {
    case SetAction::Do::Check: act([&] { c.userSetChecked(a.number != 0); }); break;
    case SetAction::Do::Select: act([&] { c.userSelect(a.number); }); break;
    case SetAction::Do::Position: act([&] { c.userSetPosition(a.number); }); break;
    case SetAction::Do::Text: act([&] { c.userSetText(a.text); }); break;
    case SetAction::Do::TypeIntoEdit: act([&] { c.associate()->userSetText(a.text); }); break;
    case SetAction::Do::StepTo:
      while (c.position() != a.number) {
        const int before = c.position();
        act([&] { c.userStep(a.number > before ? 1 : -1); });
        if (int e = settle()) return e;
        if (c.position() == before)
          return fail(kExitUsage, name + " does not move from " + std::to_string(before));
      }
      break;
    case SetAction::Do::Page: break;
  }
  if (int e = settle()) return e;
  result(c);
  return kExitOk;
}

int Session::click(const std::string& word) {
  const ClickTarget t = parseClickTarget(word);
  Control& c = w()[t.name];
  if (int e = showPage(pageOf(c), t.name)) return e;
  if (c.kind() == Kind::TabSheet) return showPage(pageOf(c), t.name);
  if (int e = usable(c)) return e;
  if (t.step != 0) {
    act([&] { c.userStep(t.step); });
  } else if (t.at) {
    act([&] { c.userMouseUpAt(t.at->first, t.at->second); });
  } else if (c.kind() == Kind::Button) {
    return press(c);
  } else {
    act([&c] { c.userClick(); });
  }
  return settle();
}

int Session::send(const std::string& hex) {
  Control& buffer = w()["SendBuffer"];
  if (int e = showPage(pageOf(buffer), "SendBuffer")) return e;
  if (int e = usable(buffer)) return e;
  act([&] { buffer.userSetText(hex); });
  const int before = replies_;
  if (int e = press(w()["RamSend"])) return e;
  if (replies_ == before) return fail(kExitNoAnswer, "no reply to the raw command");
  std::string reply;
  for (std::size_t i = 0; i < kReplyBodySize; ++i)
    reply += (i ? " " : "") + hex_byte(w().link.R(static_cast<int>(i)));
  if (o_.json)
    result("reply", reply, jsonString(reply));
  else
    out_ << reply << '\n';
  return kExitOk;
}

int Session::pages() {
  const auto sheets = w()["PageControl1"].pages();
  std::string json = "[";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const char* access = "open";
    switch (pageAccess(static_cast<int>(i))) {
      case PageAccess::Open: break;
      case PageAccess::ServiceCode: access = "service code"; break;
      case PageAccess::Never: access = "never shown"; break;
    }
    if (!o_.json) out_ << i << '\t' << sheets[i]->caption() << '\t' << access << '\n';
    json += std::string(i ? "," : "") + "{\"index\":" + std::to_string(i) +
            ",\"caption\":" + jsonString(sheets[i]->caption()) + ",\"access\":" + jsonString(access) + "}";
  }
  if (o_.json) json_.emplace_back("pages", json + "]");
  return kExitOk;
}

int Session::controls(const std::string& page) {
  int only = -2;  // every control
  if (!page.empty()) {
    const auto sheets = w()["PageControl1"].pages();
    if (page == "window") only = -1;
    for (std::size_t i = 0; i < sheets.size(); ++i)
      if (sheets[i]->caption() == page || std::to_string(i) == page) only = static_cast<int>(i);
    if (only == -2) return fail(kExitUsage, "no page '" + page + "' (z3u70 pages lists them)");
  }
  std::string json = "[";
  bool first = true;
  for (const Control* c : w().controls.all()) {
    const Kind k = c->kind();
    if (k == Kind::Panel || k == Kind::GroupBox || k == Kind::TabSheet) continue;
    if (only != -2 && pageOf(*c) != only) continue;
    const std::string line = describe(*c);
    if (!o_.json) {
      out_ << line << '\n';
      continue;
    }
    // The listing's four columns as the object's fields.
    std::vector<std::string> f;
    for (std::size_t b = 0;;) {
      const auto tab = line.find('\t', b);
      f.push_back(line.substr(b, tab == std::string::npos ? std::string::npos : tab - b));
      if (tab == std::string::npos) break;
      b = tab + 1;
    }
    json += std::string(first ? "" : ",") + "{\"name\":" + jsonString(f[0]) +
            ",\"kind\":" + jsonString(f[1]) + ",\"page\":" + jsonString(f[2]) +
            ",\"takes\":" + jsonString(f[3]) + "}";
    first = false;
  }
  if (o_.json) json_.emplace_back("controls", json + "]");
  return kExitOk;
}

}  // namespace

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
  try {
    Session session(inv, platform, out, err);
    return session.run();
  } catch (const UsageError& e) {
    err << "z3u70: " << e.what() << '\n';
    return kExitUsage;
  }
}

}  // namespace z3u70::cli
