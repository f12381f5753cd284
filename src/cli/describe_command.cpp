// `describe NAME...`: what a control is, in the words of its tip in the
// window (what it does, its range, the command it sends).
#include "app/main_window.h"
#include "cli/commands.h"
#include "cli/control_text.h"

namespace z3u70::cli {

namespace {

// Every name is checked before the command runs, so one unknown name fails the whole step before
// anything is printed.
void checkDescribe(const TFZ3K7& w, const Step& s) {
  for (const auto& name : s.args)
    if (!w.controls.find(name))
      throw UsageError("no control named '" + name + "' (z3u70 controls lists them)");
}

// For each control, a tab-separated head line (name, kind, page, and the caption when there is
// one) is printed, then the tip indented below it. The printed line says "(no description)" when
// there is no tip, but JSON's "tip" is then an empty string.
int describe(Context& x, const Step& s) {
  const TFZ3K7& w = x.window();
  Json json = Json::array();
  for (const auto& name : s.args) {
    const Control& c = w.controls[name];
    const ControlListing l = listing(c);
    const ControlDef* d = w.controls.definition(name);
    const std::string tip = d && !d->tip.empty() ? d->tip : "(no description)";
    std::string head = l.name + "\t" + l.kind + "\t" + l.page;
    if (!c.caption().empty()) head += "\t\"" + c.caption() + "\"";
    x.print(head);
    x.print("  " + tip);
    json.push_back({{"name", l.name},
                    {"kind", l.kind},
                    {"page", l.page},
                    {"caption", c.caption()},
                    {"takes", l.takes},
                    {"tip", d ? d->tip : std::string()}});
  }
  x.json("describe", json);
  return kExitOk;
}

}  // namespace

// Marked offline, so describe runs without a camera.
std::vector<Command> describeCommands() {
  return {
      {.word = "describe",
       .synopsis = "describe NAME...",
       .summary = "say what each control is for, as its tip in the window does:\n"
                  "what it does, its range and the command it sends (no camera needed)",
       .minArgs = 1,
       .offline = true,
       .check = checkDescribe,
       .run = describe},
  };
}

}  // namespace z3u70::cli
