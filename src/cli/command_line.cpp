#include "cli/command_line.h"

#include <charconv>
#include <cmath>

#include "link/hex.h"

namespace z3u70::cli {

namespace {

std::optional<Verb> verbOf(const std::string& word) {
  if (word == "info") return Verb::Info;
  if (word == "get") return Verb::Get;
  if (word == "set") return Verb::Set;
  if (word == "click") return Verb::Click;
  if (word == "send") return Verb::Send;
  if (word == "pages") return Verb::Pages;
  if (word == "controls") return Verb::Controls;
  return std::nullopt;
}

int parseId(const std::string& text) {
  int v = 0;
  const char* e = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), e, v);
  if (text.empty() || ec != std::errc() || p != e || v < 0 || v > 255)
    throw UsageError("--id takes a camera ID from 0 to 255, not '" + text + "'");
  return v;
}

int parseTimeout(const std::string& text) {
  double s = 0;
  const char* e = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), e, s);
  if (text.empty() || ec != std::errc() || p != e || !std::isfinite(s) || s <= 0 || s > 86400)
    throw UsageError("--timeout takes seconds (more than 0, at most 86400), not '" + text + "'");
  return static_cast<int>(std::ceil(s * 1000));
}

}  // namespace

bool Invocation::offline() const {
  if (options.help) return true;
  for (const auto& s : steps)
    if (s.verb != Verb::Pages && s.verb != Verb::Controls) return false;
  return true;
}

int rawCommandLength(const std::string& text) {
  std::size_t n = 2;  // the nibble counter of the raw command rule
  for (char ch : text) {
    if (hex_digit(ch) >= 0) {
      ++n;
    } else if (ch == ' ' || ch == '\t') {
      if (n % 2 == 1) ++n;
    } else {
      throw UsageError("send: '" + text + "' is not a command in hexadecimal digits");
    }
  }
  const auto bytes = static_cast<int>((n - 1) / 2);
  if (bytes == 0) throw UsageError("send: no command given");
  if (bytes > 15)
    throw UsageError("send: a command has at most 15 bytes (P0..P13 and the ID), not " +
                     std::to_string(bytes));
  return bytes;
}

Invocation parseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  auto& o = inv.options;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
      words.push_back(a);
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    if (auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    auto takeValue = [&]() -> std::string {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      return args[++i];
    };
    auto noValue = [&] {
      if (inlineValue) throw UsageError(name + " takes no value");
    };
    if (name == "--port") {
      o.port = takeValue();
      if (o.port->empty()) throw UsageError("--port needs a port name");
    } else if (name == "--simulate") {
      noValue();
      o.simulate = true;
    } else if (name == "--log") {
      o.log = takeValue();
      if (o.log->empty()) throw UsageError("--log needs a file name");
    } else if (name == "--id") {
      o.id = parseId(takeValue());
    } else if (name == "--timeout") {
      o.timeoutMs = parseTimeout(takeValue());
    } else if (name == "--service") {
      noValue();
      o.service = true;
    } else if (name == "--yes") {
      noValue();
      o.yes = true;
    } else if (name == "--json") {
      noValue();
      o.json = true;
    } else if (name == "--help") {
      noValue();
      o.help = true;
    } else {
      throw UsageError("unknown option " + name);
    }
  }
  if (o.port && o.simulate) throw UsageError("--port and --simulate exclude each other");
  if (o.help) return inv;
  if (words.empty()) throw UsageError("no command given (try --help)");

  std::optional<Verb> verb;
  bool verbHasArgs = true;
  auto closeVerb = [&] {
    if (verb && !verbHasArgs) {
      switch (*verb) {
        case Verb::Get: throw UsageError("get needs the names of controls");
        case Verb::Set: throw UsageError("set needs NAME=VALUE");
        case Verb::Click: throw UsageError("click needs the names of controls");
        case Verb::Send: throw UsageError("send: no command given");
        default: break;
      }
    }
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (auto v = verbOf(w)) {
      closeVerb();
      verb = v;
      verbHasArgs = false;
      if (*v == Verb::Info || *v == Verb::Pages) {
        inv.steps.push_back({*v, {}, {}});
        verbHasArgs = true;
      } else if (*v == Verb::Controls) {
        std::string page;
        if (i + 1 < words.size() && !verbOf(words[i + 1])) page = words[++i];
        inv.steps.push_back({*v, page, {}});
        verbHasArgs = true;
      } else if (*v == Verb::Send) {
        // The hex text may come in one quoted word or in several.
        std::string hex;
        while (i + 1 < words.size() && !verbOf(words[i + 1])) hex += (hex.empty() ? "" : " ") + words[++i];
        rawCommandLength(hex);
        inv.steps.push_back({*v, hex, {}});
        verbHasArgs = true;
      }
      continue;
    }
    if (!verb) throw UsageError("unknown command '" + w + "' (try --help)");
    switch (*verb) {
      case Verb::Get:
      case Verb::Click:
        if (w.empty()) throw UsageError("an empty control name");
        inv.steps.push_back({*verb, w, {}});
        break;
      case Verb::Set: {
        const auto eq = w.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError("set takes NAME=VALUE, not '" + w + "'");
        inv.steps.push_back({*verb, w.substr(0, eq), w.substr(eq + 1)});
        break;
      }
      default: throw UsageError("unexpected '" + w + "' after a command that takes no arguments");
    }
    verbHasArgs = true;
  }
  closeVerb();
  return inv;
}

std::string usageText() {
  return R"(z3u70: the Z3U70 Camera Adjust Tool from the command line

Usage: z3u70 [options] COMMAND [ARGS] [COMMAND [ARGS]]...

Commands:
  info                  read the "Easy" page; print the camera's TV system,
                        resolution and every control of the page (CName is
                        the title)
  get NAME...           read the page that holds each control, print NAME=VALUE
  set NAME=VALUE...     change each control as a user would, wait until the
                        camera has answered and every follow-up has finished,
                        print the resulting values
  click NAME...         press buttons and menu items the same way; a spin
                        button or up-down takes NAME:up or NAME:down, a
                        picture NAME@X,Y
  send HEX              send a raw command from the "Debug" page (hex digits,
                        blanks optional; needs --service) and print the
                        reply's bytes R0..R14
  pages                 list the pages and who may open them
  controls [PAGE]       list the controls (of one page) with kind, range or
                        items; no camera needed
get, set, click and send may follow each other in one run; each applies to
the arguments up to the next command word.

Values: a track bar or up-down takes its position; an edit its text; a check
box 0/1 or on/off; a radio group or combo box the item's index or caption.

Options:
  --port NAME      camera port: COMn, a device path such as /dev/ttyUSB0, or
                   tcp://HOST:PORT for a serial device server (default: the
                   first serial port)
  --simulate       talk to the built-in simulated camera
  --log FILE       append every frame sent and received to FILE (wire log)
  --id N           camera ID 0..255 sent in every command (default 1)
  --timeout S      give up when the camera has not settled after S seconds
                   (default 30); exit code 3
  --service        enter the service code first, which opens the service
                   pages ("CCD Defect", "Debug", "Kizu", "Copy", "Line"); the
                   code is a gate against slips, not a secret
  --yes            answer Yes to the tool's questions (default: No)
  --json           print the results as one JSON object
  --help           this text

Messages the window would show in a box go to standard error as
CAPTION: TEXT; results alone go to standard output.

Exit codes:
  0  success
  1  usage: unknown command, control or value, or a control not usable now
  2  the port cannot be opened (the system's reason is printed), or was lost
  3  the camera does not answer (or did not settle within --timeout)
  4  the camera refused a command (status not A0, or " Error ")
  5  a verify or compare found a difference
  6  a file cannot be read, is malformed, or cannot be written

Examples:
  z3u70 --simulate info
  z3u70 --port /dev/ttyUSB0 set AGCBar=5 ALC=FIX
  z3u70 --port COM1 set CurrentCheck=1 PositionNo=03 click PosLoad get ZoomStep FocusStep
  z3u70 --port tcp://192.168.1.20:4001 --service send 31 0C 01 51
)";
}

}  // namespace z3u70::cli
