// The auto-focus evaluation log from the command line: samples taken on the
// "AF" page, printed as the page lists them.
#include <charconv>

#include "aflog/af_log.h"
#include "app/main_window.h"
#include "cli/commands.h"
#include "cli/control_text.h"
#include "ui/tables.h"

namespace z3u70::cli {

namespace {

constexpr const char* kCount = "--count";
constexpr const char* kKind = "--kind";

int sampleCount(const Step& s) {
  if (!s.has(kCount)) return 1;
  const std::string& text = s.flags.at(kCount);
  int n = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || n < 1 || n > AfLog::kCapacity)
    throw UsageError("af-sample --count takes 1 to " + std::to_string(AfLog::kCapacity) + " samples, not '" +
                     text + "'");
  return n;
}

// The af_sel item of the kind asked for.
int sampleKind(const Step& s) {
  if (!s.has(kKind)) return 0;
  const std::string& kind = s.flags.at(kKind);
  if (kind == "af-focus") return 0;
  if (kind == "af-only") return 1;
  throw UsageError("af-sample --kind takes af-focus or af-only, not '" + kind + "'");
}

void checkAfSample(const TFZ3K7&, const Step& s) {
  sampleCount(s);
  sampleKind(s);
}

// Opens the page (its tab is hidden in the window), chooses the kind, then
// presses "1time" once per sample, as the adjuster would, and prints each
// line the list gains.
int afSample(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  w.showHiddenPage(tables::Af);
  if (int e = x.showPage(tables::Af, "af-sample")) return e;
  Control& kind = w["af_sel"];
  if (int e = x.usable(kind)) return e;
  const int item = sampleKind(s);
  x.act([&] { kind.userSelect(item); });
  Control& list = w["Memo2"];
  Json json = Json::array();
  const int count = sampleCount(s);
  const auto stoppedAfter = [&](int taken) {
    return "af-sample stopped after " + std::to_string(taken) + " of " + std::to_string(count) + " samples";
  };
  for (int taken = 0; taken < count; ++taken) {
    const std::size_t before = list.lines().size();
    if (int e = x.press(w["af_1tim"])) return x.fail(e, stoppedAfter(taken));
    const auto lines = list.lines();
    if (lines.size() <= before) {
      const std::string why = w["StatusBar1"].panelText(3);
      return x.fail(kExitNoAnswer, stoppedAfter(taken) + ": the camera sent none" +
                                       (why.empty() ? std::string() : ": " + why));
    }
    x.print(lines.back());
    json.push_back(lines.back());
  }
  x.json("samples", json);
  return kExitOk;
}

}  // namespace

std::vector<Command> aflogCommands() {
  return {
      {.word = "af-sample",
       .synopsis = "af-sample [--count N] [--kind af-focus|af-only]",
       .summary = "take N auto-focus evaluation samples (default 1) on the\n"
                  "\"AF\" page and print each line as the page lists it:\n"
                  "three values and the focus position (af-focus, the\n"
                  "default) or the three values alone (af-only), in hex",
       .maxArgs = 0,
       .flags = {"--count=", "--kind="},
       .check = checkAfSample,
       .run = afSample},
  };
}

}  // namespace z3u70::cli
