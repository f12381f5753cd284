/*
 * Turns the words after the program name into an Invocation. A non-option word either starts a
 * Step, when findCommand knows it, or becomes an argument of the latest step. A word starting with
 * "--" is a global option or an option of the latest step's command. Argument counts are checked
 * as each step closes, and once more for the last one, and --report is checked against the whole
 * list of steps at the end. usageText builds the --help text from the same command table, so a new
 * row appears there with no further change.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cli/commands.h"
#include "platform/port_names.h"

namespace z3u70::cli {

namespace {

// Accepts only a whole decimal number from 0 to 255. from_chars must consume every character, so
// "12x", "+5" and "" are refused, and so are "-1" and "256" by the range test.
int parseId(const std::string& text) {
  int v = 0;
  const char* e = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), e, v);
  if (text.empty() || ec != std::errc() || p != e || v < 0 || v > 255)
    throw UsageError("--id takes a camera ID from 0 to 255, not '" + text + "'");
  return v;
}

// Reads seconds as a decimal number and turns them into whole milliseconds, rounded up so a tiny
// positive value never becomes 0: "1.5" gives 1500, "0.0001" gives ceil(0.1) = 1. The 86400 bound
// keeps the product well inside int, and nan and inf are refused by isfinite.
int parseTimeout(const std::string& text) {
  double s = 0;
  const char* e = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), e, s);
  if (text.empty() || ec != std::errc() || p != e || !std::isfinite(s) || s <= 0 || s > 86400)
    throw UsageError("--timeout takes seconds (more than 0, at most 86400), not '" + text + "'");
  return static_cast<int>(std::ceil(s * 1000));
}

// The option of a command that `name` names: "--ram" or "--count=".
const std::string* commandFlag(const Command& c, const std::string& name) {
  // Matches both the switch form and the value form, so "--count" finds a declared "--count=". The
  // caller tells the two apart by the trailing '=' of the returned entry.
  for (const auto& f : c.flags)
    if (f == name || f == name + "=") return &f;
  return nullptr;
}

// Called for each step once its arguments are complete. Too few names the synopsis. Too many names
// the first surplus word, which sits at index maxArgs: with maxArgs 1 and args {"a","b"}, the
// message starts "unexpected 'b'". maxArgs -1 skips the upper check.
void checkArgCount(const Step& s) {
  const Command& c = *s.command;
  const int n = static_cast<int>(s.args.size());
  if (n < c.minArgs) throw UsageError(std::string(c.word) + " needs more: " + c.synopsis);
  if (c.maxArgs >= 0 && n > c.maxArgs)
    throw UsageError("unexpected '" + s.args[static_cast<std::size_t>(c.maxArgs)] + "': " + c.synopsis);
}

// A station record tells what one command did to one camera: a run with
// --report holds that command alone.
constexpr const char* kReportedCommands = "backup, restore, verify, compare or defects write";
// Passes only a run of exactly one step whose command's reported test accepts it; anything else
// throws, listing the steps given. A command with no reported test counts as not reported.
void checkReported(const std::vector<Step>& steps) {
  const auto reported = [](const Step& s) { return s.command->reported && s.command->reported(s); };
  if (steps.size() == 1 && reported(steps[0])) return;
  std::string given;
  for (const auto& s : steps) {
    std::string words = s.command->word;
    // "defects read" is not "defects write".
    if (!s.args.empty() && !reported(s) && s.command->reported) words += " " + s.args[0];
    // Steps info and "defects read" give "info, defects read".
    given += (given.empty() ? "" : ", ") + words;
  }
  throw UsageError(std::string("--report records a run of one command (") + kReportedCommands + "), not of " +
                   given);
}

}  // namespace

// With --help nothing runs, so the camera is never needed. Otherwise it asks stepNeedsCamera of
// each step, and an empty step list also counts as offline.
bool Invocation::offline() const {
  if (options.help) return true;
  return std::none_of(steps.begin(), steps.end(), stepNeedsCamera);
}

// Walks the words once, left to right. Options may come before any command (global ones only) or
// after one (global ones or that command's own), and a global option given late still applies to
// the whole run.
Invocation parseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  auto& o = inv.options;
  Step* current = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Any word not starting with "--", including "-" and single characters, is a command word or
    // an argument. A known command word always starts a new step, so no argument can be spelled
    // like a command word.
    if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
      if (const Command* c = findCommand(a)) {
        // Closes the previous step before push_back, which may move the vector's elements; current
        // is reset to the new back right after.
        if (current) checkArgCount(*current);
        inv.steps.push_back(Step{c, {}, {}});
        current = &inv.steps.back();
      } else if (current) {
        current->args.push_back(a);
      } else {
        throw UsageError("unknown command '" + a + "' (try --help)");
      }
      continue;
    }
    // "--count=5" splits at the first '=' into name "--count" and value "5". "--count=" gives an
    // empty inline value, which still counts as given.
    std::string name = a, value;
    bool inlineValue = false;
    if (auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    // Takes the inline value or else the next word, which is consumed by advancing i so the loop
    // does not read it again: "--id 3" takes "3", and a trailing "--id" throws.
    auto takeValue = [&]() -> std::string {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      return args[++i];
    };
    // Makes "--yes=1" and the like an error for the switches.
    auto noValue = [&] {
      if (inlineValue) throw UsageError(name + " takes no value");
    };
    // Global options are tested before the current command's flags, so a command flag sharing one
    // of these names would never be reached.
    if (name == "--port") {
      o.port = takeValue();
      if (o.port->empty()) throw UsageError("--port needs a port name");
      // A name no port can have is a mistake on the command line, not a
      // port that would not open.
      if (const PortAddress a = parsePortName(*o.port); a.type == PortAddress::Type::None)
        throw UsageError("--port " + a.problem);
    } else if (name == "--simulate") {
      noValue();
      o.simulate = true;
    } else if (name == "--log") {
      o.log = takeValue();
      if (o.log->empty()) throw UsageError("--log needs a file name");
    } else if (name == "--trace") {
      o.trace = takeValue();
      if (o.trace->empty()) throw UsageError("--trace needs a file name");
    } else if (name == "--id") {
      o.id = parseId(takeValue());
    } else if (name == "--timeout") {
      // Replaces the default from durations; timeoutGiven records that the user chose the limit,
      // which Options says changes how pending answers are waited for.
      o.timeoutMs = parseTimeout(takeValue());
      o.timeoutGiven = true;
    } else if (name == "--service") {
      noValue();
      o.service = true;
    } else if (name == "--af-page") {
      noValue();
      o.afPage = true;
    } else if (name == "--yes") {
      noValue();
      o.yes = true;
    } else if (name == "--json") {
      noValue();
      o.json = true;
    } else if (name == "--report") {
      o.report = takeValue();
      if (o.report->empty()) throw UsageError("--report needs a file name");
    } else if (name == "--lang") {
      const std::string v = takeValue();
      o.lang = languageNamed(v);
      // An empty result from languageNamed means the name is unknown; the message lists the
      // accepted names.
      if (!o.lang) throw UsageError(std::string("--lang takes ") + kLanguageNames + ", not '" + v + "'");
    } else if (name == "--help") {
      noValue();
      o.help = true;
    } else if (const std::string* f = current ? commandFlag(*current->command, name) : nullptr) {
      if (f->back() == '=') {
        current->flags[name] = takeValue();
      } else {
        noValue();
        current->flags[name] = "";
      }
    } else {
      throw UsageError("unknown option " + name +
                       (current ? std::string(" for ") + current->command->word : ""));
    }
  }
  // Checked after all words, so the order of the two options does not matter; it applies even with
  // --help.
  if (o.port && o.simulate) throw UsageError("--port and --simulate exclude each other");
  // --help skips every check below, so "--help" alone, or with an incomplete command, still
  // parses.
  if (o.help) return inv;
  if (inv.steps.empty()) throw UsageError("no command given (try --help)");
  // Closes the last step, since no following command word did; current is non-null here because
  // steps is not empty.
  checkArgCount(*current);
  if (o.report) checkReported(inv.steps);
  return inv;
}

// Builds the help in three parts: a header, one entry per row of commands() in table order, and
// fixed text for values, options, exit codes and examples.
std::string usageText() {
  std::string text = R"(z3u70: the Z3U70 Camera Adjust Tool from the command line

Usage: z3u70 [options] COMMAND [ARGS] [COMMAND [ARGS]]...

Commands:
)";
  for (const auto& c : commands()) {
    std::string head = std::string("  ") + c.synopsis;
    std::string summary = c.summary;
    // The summary's lines, the first beside the synopsis when it fits.
    std::size_t start = 0;
    bool first = true;
    for (;;) {
      const auto nl = summary.find('\n', start);
      const std::string line =
          summary.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      // A synopsis shorter than 24 characters with its indent shares a line with the summary's
      // first line, padded to column 24: "  info" has 6 characters and gets 18 spaces. A longer
      // one stands alone, and every summary line is indented 24.
      if (first && head.size() < 24) {
        text += head + std::string(24 - head.size(), ' ') + line + "\n";
      } else {
        if (first) text += head + "\n";
        text += std::string(24, ' ') + line + "\n";
      }
      first = false;
      // A summary without a newline ends after one pass; a trailing newline would add one empty
      // indented line.
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  text += R"(
Commands may follow each other in one run; each applies to the arguments up
to the next command word.

Values: a track bar or up-down takes its position; an edit its text; a check
box 0/1 or on/off; a radio group or combo box the item's index or caption.
Registers, addresses, counts and values of dsp, eeprom and ram are
hexadecimal, written 151 or 0x151, and printed as the "Debug" page shows
them (four digits a word, two a byte).

Options:
  --port NAME      camera port: COMn, a device path such as /dev/ttyUSB0, or
                   tcp://HOST:PORT for a serial device server (default: the
                   first serial port)
  --simulate       talk to the built-in simulated camera
  --log FILE       append every frame sent and received to FILE (wire log)
  --trace FILE     append what the link did to FILE, each line with the time:
                   resends, give-ups, stray and late answers, bad frames,
                   the port lost and back, the start and end of each run
                   and page read. QT_LOGGING_RULES switches its categories
                   z3u70.link, .port, .transfer and .ui
                   ("z3u70.link.debug=true" adds every command and answer)
  --id N           camera ID 0..255 sent in every command (default 1)
  --timeout S      give up when the camera has not settled after S seconds;
                   exit code 3. Without it: 30 s, and an answer the tool still
                   waits for (the block 30 s, the lens adjustment a minute)
                   is waited for as the window would
  --service        enter the service code first, which opens the service
                   pages ("CCD Defect", "Debug", "Kizu", "Copy", "Line"); the
                   code is a gate against slips, not a secret. Behind it set
                   and click also reach controls the window keeps hidden
                   (the CCD timing panel), never disabled ones
  --af-page        show the "AF" page (the auto-focus evaluation log), whose
                   tab the window keeps hidden, so that its controls can be
                   set and clicked (af-sample needs no option)
  --yes            answer Yes to the tool's questions (default: No)
  --json           print the results as one JSON object
  --report FILE    append one JSON line to FILE saying what the run did (the
                   station record): time, version, port, camera ID and
                   title, the file and its SHA-256, the words read, written,
                   verified and differing, the result, exit code and
                   seconds; for a run of one backup, restore, verify,
                   compare or defects write
  --lang LANG      en: the camera maker's Japanese texts (error messages,
                   file types) in English; ja: as the maker wrote them.
                   Default: ja under a Japanese locale, else en
  --help           this text

Messages the window would show in a box go to standard error as
CAPTION: TEXT; results alone go to standard output.

Exit codes:
  0  success
  1  usage: unknown command, control or value, or a control not usable now
  2  the port cannot be opened (the system's reason is printed), or was lost
  3  the camera does not answer a command, or answered a later one
     instead (or did not settle within --timeout)
  4  the camera refused a command (status not A0, or " Error ")
  5  a verify or compare found a difference
  6  a file cannot be read, is malformed, or cannot be written (or the
     station record of --report cannot be added to)

Examples:
  z3u70 --simulate info
  z3u70 --port /dev/ttyUSB0 set AGCBar=5 ALC=FIX
  z3u70 --port COM1 set CurrentCheck=1 PositionNo=03 click PosLoad get ZoomStep FocusStep
  z3u70 --port tcp://192.168.1.20:4001 --service send 31 0C 01 51
  z3u70 --port /dev/ttyUSB0 --service eeprom read 0x151 eeprom write 0x151=0100
  z3u70 --port /dev/ttyUSB0 --service ram dump EE00 20 area-sample
  z3u70 --port /dev/ttyUSB0 af-sample --count 100 --kind af-only
)";
  return text;
}

}  // namespace z3u70::cli
