// The commands that read and work the controls as the adjuster does:
// info, get, set, click, and the listings of pages and controls.
#include <charconv>
#include <optional>

#include "app/main_window.h"
#include "cli/commands.h"
#include "cli/control_text.h"
#include "ui/tables.h"

namespace z3u70::cli {

namespace {

// A click's target: the control and, for arrows and pictures, where.
struct ClickTarget {
  std::string name;
  int step = 0;  // +1 :up, -1 :down
  // Set only for the NAME@X,Y form.
  std::optional<std::pair<int, int>> at = std::nullopt;
};

// A ':' is looked for first, from the right, and ends the parse: "Zoom:up" gives name "Zoom" and
// step +1, and anything after ':' other than up or down is refused. Otherwise "Pic@10,20" gives
// name "Pic" and point (10,20). A word with neither stays a plain name.
ClickTarget parseClickTarget(const std::string& word) {
  ClickTarget t{word};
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
    // Needs the whole text to be a decimal int, so "1x" or an empty side of the comma is refused;
    // a leading '-' is accepted by from_chars.
    auto num = [](const std::string& s, int& v) {
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      return !s.empty() && ec == std::errc() && p == s.data() + s.size();
    };
    int x = 0, y = 0;
    if (comma == std::string::npos || !num(xy.substr(0, comma), x) || !num(xy.substr(comma + 1), y))
      throw UsageError("click " + word + ": a point is NAME@X,Y");
    t.at = std::make_pair(x, y);
  }
  return t;
}

// Shared by the check functions, which run before the port opens, so a misspelt name fails as a
// usage error.
const Control& known(const TFZ3K7& w, const std::string& name) {
  const Control* c = w.controls.find(name);
  if (!c) throw UsageError("no control named '" + name + "' (z3u70 controls lists them)");
  return *c;
}

// "NAME=VALUE" split at its first '='.
std::pair<std::string, std::string> assignment(const std::string& arg) {
  // Splits at the first '=', so "Title=a=b" sets Title to "a=b". An empty value is kept and an
  // empty name refused.
  const auto eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) throw UsageError("set takes NAME=VALUE, not '" + arg + "'");
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

void checkGet(const TFZ3K7& w, const Step& s) {
  for (const auto& a : s.args) known(w, a);
}

// Refuses only kinds that can never take a value, reusing planSet's error text for them. A page
// control carries no value yet passes, since set selects a page through it.
void checkSet(const TFZ3K7& w, const Step& s) {
  for (const auto& a : s.args) {
    const auto [name, value] = assignment(a);
    const Control& c = known(w, name);
    const Kind k = c.kind();
    // Ranges and items may change with the camera's answers; those are
    // checked when the value is applied. What can never work is refused now.
    if ((!carriesValue(k) && k != Kind::PageControl) || k == Kind::ProgressBar)
      throw UsageError(planSet(c, value).error);
  }
}

void checkClick(const TFZ3K7& w, const Step& s) {
  for (const auto& a : s.args) {
    const ClickTarget t = parseClickTarget(a);
    const Control& c = known(w, t.name);
    // The window's list to pick a camera from has no place here: the
    // command line lists them with `scan` and talks to one with --id.
    if (t.name == CameraFinder::kMenuItem)
      throw UsageError("click " + t.name +
                       ": finding cameras is `z3u70 scan` here (all IDs, or --ids A-B); " +
                       "then talk to one with --id ID");
    const Kind k = c.kind();
    const bool arrows = k == Kind::SpinButton || k == Kind::UpDown;
    // The arrow checks come before the kind check, so "Bar:up" on a track bar is refused for its
    // arrow rather than as a set-only control.
    if (arrows && t.step == 0)
      throw UsageError("click " + t.name + ":up or " + t.name + ":down: a " + kindText(k) +
                       " has two arrows");
    if (!arrows && t.step != 0) throw UsageError(t.name + " has no arrows to click");
    if (k == Kind::RadioGroup || k == Kind::ComboBox || k == Kind::TrackBar || k == Kind::Edit ||
        k == Kind::Memo || k == Kind::PageControl)
      throw UsageError(t.name + " is set, not clicked: use set " + t.name + "=VALUE");
  }
}

// Shows the Easy page, then prints TV and Resolution first, followed by each value-carrying
// control of that page in the order controls.all() gives them.
int info(Context& x, const Step&) {
  TFZ3K7& w = x.window();
  if (int e = x.showPage(tables::Easy, "info")) return e;
  x.result(w["TV"]);
  x.result(w["Resolution"]);
  for (Control* c : w.controls.all()) {
    if (!carriesValue(c->kind()) || pageOf(*c) != tables::Easy) continue;
    bool shown = true;
    // A control counts as shown only if it and every parent up to, but not including, its tab
    // sheet is visible, so a control inside a hidden panel is left out.
    for (const Control* p = c; p && p->kind() != Kind::TabSheet; p = p->parent())
      shown = shown && p->visible();
    if (shown) x.result(*c);
  }
  return kExitOk;
}

// Stops at the first control whose page cannot be shown and returns that code; results printed
// before it stay printed.
int get(Context& x, const Step& s) {
  for (const auto& name : s.args) {
    Control& c = x.window()[name];
    if (int e = x.showPageOf(c)) return e;
    x.result(c);
  }
  return kExitOk;
}

// planSet turns the text into one action. A page action only switches the tab. Every other action
// first checks that a user could reach the control, or for TypeIntoEdit its associated edit, then
// acts, settles and prints the new value.
int setOne(Context& x, const std::string& name, const std::string& value) {
  Control& c = x.window()[name];
  if (int e = x.showPageOf(c)) return e;
  const SetPlan plan = planSet(c, value);
  if (!plan.action) return x.fail(kExitUsage, plan.error);
  const SetAction& a = *plan.action;
  using Do = SetAction::Do;
  if (a.what == Do::Page) {
    if (int e = x.showPage(a.number, name)) return e;
    x.result(c);
    return kExitOk;
  }
  if (int e = x.usable(a.what == Do::TypeIntoEdit ? *c.associate() : c)) return e;
  switch (a.what) {
    case Do::Check: x.act([&] { c.userSetChecked(a.number != 0); }); break;
    case Do::Select: x.act([&] { c.userSelect(a.number); }); break;
    case Do::Position: x.act([&] { c.userSetPosition(a.number); }); break;
    case Do::Text: x.act([&] { c.userSetText(a.text); }); break;
    case Do::TypeIntoEdit: x.act([&] { c.associate()->userSetText(a.text); }); break;
    case Do::StepTo:
      // Steps one arrow at a time toward the target, settling after each so the camera's answer
      // can move the position: from 3 to 5 takes two up-steps. A step that leaves the position
      // unchanged ends with exit 1 instead of looping forever.
      while (c.position() != a.number) {
        const int before = c.position();
        x.act([&] { c.userStep(a.number > before ? 1 : -1); });
        if (int e = x.settle()) return e;
        if (c.position() == before)
          return x.fail(kExitUsage, name + " does not move from " + std::to_string(before));
      }
      break;
    // Handled above; listed so the switch names every action.
    case Do::Page: break;
  }
  if (int e = x.settle()) return e;
  x.result(c);
  return kExitOk;
}

// Applies assignments left to right, so a later one sees what an earlier one changed; the first
// failure ends the step.
int set(Context& x, const Step& s) {
  for (const auto& a : s.args) {
    const auto [name, value] = assignment(a);
    if (int e = setOne(x, name, value)) return e;
  }
  return kExitOk;
}

// Chooses how to work the control: arrows by a step, a picture by a mouse release at the point, a
// button by press, which settles by itself, hence its direct return, and anything else by a plain
// click. Every path but press settles before returning.
int clickOne(Context& x, const std::string& word) {
  const ClickTarget t = parseClickTarget(word);
  Control& c = x.window()[t.name];
  if (int e = x.showPageOf(c)) return e;
  if (c.kind() == Kind::TabSheet) return kExitOk;  // showing its page was the click
  if (int e = x.usable(c)) return e;
  if (t.step != 0)
    x.act([&] { c.userStep(t.step); });
  else if (t.at)
    x.act([&] { c.userMouseUpAt(t.at->first, t.at->second); });
  else if (c.kind() == Kind::Button)
    return x.press(c);
  else
    x.act([&c] { c.userClick(); });
  return x.settle();
}

int click(Context& x, const Step& s) {
  for (const auto& a : s.args)
    if (int e = clickOne(x, a)) return e;
  return kExitOk;
}

// Prints index, caption and access for each sheet of PageControl1 and collects the same in a JSON
// array. The index is the one pageAccess is asked about.
int pages(Context& x, const Step&) {
  const auto sheets = x.window()["PageControl1"].pages();
  Json json = Json::array();
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const char* access = "open";
    switch (pageAccess(static_cast<int>(i))) {
      case PageAccess::Open: break;
      case PageAccess::ServiceCode: access = "service code"; break;
      case PageAccess::Never: access = "never shown"; break;
    }
    x.print(std::to_string(i) + "\t" + sheets[i]->caption() + "\t" + access);
    json.push_back({{"index", i}, {"caption", sheets[i]->caption()}, {"access", access}});
  }
  x.json("pages", json);
  return kExitOk;
}

// An empty list still yields an empty JSON array under "ports" and, in text, one line saying so. A
// Context that does not override serialPorts returns no ports.
int ports(Context& x, const Step&) {
  Json json = Json::array();
  const auto found = x.serialPorts();
  for (std::size_t i = 0; i < found.size(); ++i) {
    const auto& [location, what] = found[i];
    x.print(what.empty() ? location : location + "  " + what);
    json.push_back({{"port", location}, {"description", what}});
  }
  if (found.empty()) x.print("no serial ports found");
  x.json("ports", json);
  return kExitOk;
}

// Accepts no argument, "window", a caption of a PageControl1 sheet, or the caption of a top-level
// form. Any other name is refused before the port opens.
void checkControls(const TFZ3K7& w, const Step& s) {
  if (s.args.empty() || s.args[0] == "window") return;
  for (const Control* p : w.controls["PageControl1"].pages())
    if (p->caption() == s.args[0]) return;
  for (const Control* f : w.controls.roots())
    if (f->kind() == Kind::Form && f->caption() == s.args[0]) return;
  throw UsageError("no page '" + s.args[0] + "' (z3u70 pages lists them)");
}

// Lists every control except containers (panels, group boxes, tab sheets, forms). With a page
// argument, only controls whose listing's page text equals it are listed.
int controls(Context& x, const Step& s) {
  const std::string page = s.args.empty() ? std::string() : s.args[0];
  Json json = Json::array();
  for (const Control* c : x.window().controls.all()) {
    const Kind k = c->kind();
    if (k == Kind::Panel || k == Kind::GroupBox || k == Kind::TabSheet || k == Kind::Form) continue;
    const ControlListing l = listing(*c);
    if (!page.empty() && l.page != page) continue;
    x.print(l.name + "\t" + l.kind + "\t" + l.page + "\t" + l.takes);
    json.push_back({{"name", l.name}, {"kind", l.kind}, {"page", l.page}, {"takes", l.takes}});
  }
  x.json("controls", json);
  return kExitOk;
}

}  // namespace

// Rows in the order --help shows them. The listings are marked offline and run without a camera;
// info, get, set and click set no needsCamera, so they always need one.
std::vector<Command> controlCommands() {
  return {
      {.word = "info",
       .synopsis = "info",
       .summary = "read the \"Easy\" page; print the camera's TV system,\n"
                  "resolution and every control of the page (CName is the title)",
       .maxArgs = 0,
       .run = info},
      {.word = "get",
       .synopsis = "get NAME...",
       .summary = "read the page that holds each control, print NAME=VALUE",
       .minArgs = 1,
       .check = checkGet,
       .run = get},
      {.word = "set",
       .synopsis = "set NAME=VALUE...",
       .summary = "change each control as a user would, wait until the\n"
                  "camera has answered and every follow-up has finished,\n"
                  "print the resulting values",
       .minArgs = 1,
       .check = checkSet,
       .run = set},
      {.word = "click",
       .synopsis = "click NAME...",
       .summary = "press buttons and menu items the same way; a spin button\n"
                  "or up-down takes NAME:up or NAME:down, a picture NAME@X,Y",
       .minArgs = 1,
       .check = checkClick,
       .run = click},
      {.word = "pages",
       .synopsis = "pages",
       .summary = "list the pages and who may open them (no camera needed)",
       .maxArgs = 0,
       .offline = true,
       .run = pages},
      {.word = "ports",
       .synopsis = "ports",
       .summary = "list the serial ports this computer has, as --port takes them\n"
                  "(no camera needed)",
       .maxArgs = 0,
       .offline = true,
       .run = ports},
      {.word = "controls",
       .synopsis = "controls [PAGE]",
       .summary = "list the controls (of one page, of a small window such as\n"
                  "Z3K7-SW, or \"window\") with kind, range or items (no camera needed)",
       .maxArgs = 1,
       .offline = true,
       .check = checkControls,
       .run = controls},
  };
}

}  // namespace z3u70::cli
