/*
 * Checks the z3u70-adjust command line before any window exists and turns each problem into a
 * one-line message with its exit code. The constructor declares every option with its help text
 * and registers them on the parser. read then parses the arguments and checks them in a fixed
 * order: parse errors, help, stray arguments, --port against --simulate, the port name, --lang,
 * --window, --after. The first check that fails fills `said` and returns its code. When all pass,
 * it returns nothing and leaves `language` and `afterMs` for the caller.
 */
#include "app/programs/adjust_options.h"

#include "platform/port_names.h"

namespace z3u70 {

namespace {

// Every mistake is one line, prefixed with the program's name and ending in a newline, so main can
// print `said` unchanged.
std::string mistake(const std::string& what) {
  return "z3u70-adjust: " + what + "\n";
}

// As the user typed it, in the locale's encoding.
std::string typed(const QString& text) {
  // Converted through the local 8-bit encoding, so a mistyped argument is echoed back in the bytes
  // the shell passed.
  return text.toLocal8Bit().toStdString();
}

}  // namespace

AdjustCommandLine::AdjustCommandLine()
    : helpOpt(QStringList{"h", "help"}, "Show this help."),
      portOpt("port",
              "Camera port: COMn, a device path such as /dev/ttyUSB0, or tcp://HOST:PORT "
              "for a serial device server. Default: the port chosen last in Option -> Port..., "
              "else the first serial port.",
              "NAME"),
      simOpt("simulate", "Talk to the built-in simulated camera instead of a port."),
      afOpt("af-page",
            "Show the \"AF\" page (the auto-focus evaluation log), whose tab the window "
            "otherwise keeps hidden."),
      shotOpt("screenshot", "Save a picture of the window to FILE once the page is read, then quit.", "FILE"),
      logOpt("log", "Append every frame sent and received to FILE (the wire log).", "FILE"),
      traceOpt(
          "trace",
          "Append what the link did to FILE, each line with the time: resends, give-ups, stray and late "
          "answers, bad frames, the port lost and back, the start and end of each transfer and page read. "
          "QT_LOGGING_RULES switches its categories z3u70.link, .port, .transfer and .ui "
          "(\"z3u70.link.debug=true\" adds every command and answer).",
          "FILE"),
      pageOpt("page", "With --screenshot: the page to show (its tab caption, e.g. Easy2).", "CAPTION"),
      windowOpt("window", "With --screenshot: picture another window instead: monitor or port.", "NAME"),
      actOpt("act",
             "With --screenshot: once the page is read, act as a user would: NAME clicks "
             "the control, NAME=VALUE types VALUE into an edit or chooses item VALUE (an "
             "index) of a list. May be repeated; each waits for the camera.",
             "NAME[=VALUE]"),
      pressOpt("press",
               "With --screenshot --page: press this button of the page once it is read (a file "
               "dialog it opens is given --file), and picture the window --after seconds later.",
               "NAME"),
      fileOpt("file", "With --press: the file its dialog chooses.", "FILE"),
      afterOpt("after", "With --press: seconds from the press to the picture (default 5).", "SECONDS", "5"),
      langOpt("lang",
              "Language of the window: en (the camera maker's Japanese texts in English) or ja "
              "(the texts as the camera maker wrote them). Default: ja under a Japanese locale, "
              "else en.",
              "LANG") {
  cli.setApplicationDescription(
      "Z3U70 Camera Adjust Tool\n\nExit codes: 0 success, 2 a mistake on the command line or an unwritable "
      "log or trace, 1 a --screenshot run that could not read the page or write the picture.");
  // The parser lists options in --help in the order they are added here.
  cli.addOptions({helpOpt, portOpt, simOpt, afOpt, logOpt, traceOpt, shotOpt, pageOpt, windowOpt, actOpt,
                  pressOpt, fileOpt, afterOpt, langOpt});
}

std::optional<int> AdjustCommandLine::read(const QStringList& args) {
  said.clear();
  // An unknown option or a missing value is reported in the parser's own words.
  if (!cli.parse(args)) {
    said = mistake(typed(cli.errorText()) + " (try --help)");
    return kAdjustMistake;
  }
  if (cli.isSet(helpOpt)) {
    // Named as the program, whichever application (if any) reads it.
    QString help = cli.helpText();
    // The parser's first help line is its own usage line. It is cut at the first newline and
    // replaced; the description and the option list after it are kept.
    said = "Usage: z3u70-adjust [options]" + help.mid(help.indexOf('\n')).toStdString();
    return kAdjustOk;
  }
  // The program takes no positional arguments; only the first stray one is named.
  if (!cli.positionalArguments().isEmpty()) {
    said = mistake("unexpected '" + typed(cli.positionalArguments()[0]) + "' (try --help)");
    return kAdjustMistake;
  }
  if (cli.isSet(portOpt) && cli.isSet(simOpt)) {
    said = mistake("--port and --simulate exclude each other");
    return kAdjustMistake;
  }
  if (cli.isSet(portOpt)) {
    // A name no port can have is a mistake on the command line, not a port
    // that would not open.
    const PortAddress named = parsePortName(cli.value(portOpt).toStdString());
    // parsePortName marks an unusable name with type None and gives the reason in `problem`.
    if (named.type == PortAddress::Type::None) {
      said = mistake("--port " + named.problem + " (try --help)");
      return kAdjustMistake;
    }
  }
  // Reset on each read that gets this far, so that without --lang the system language applies.
  language.reset();
  if (cli.isSet(langOpt)) {
    language = languageNamed(cli.value(langOpt).toStdString());
    if (!language) {
      said = mistake(std::string("--lang takes ") + kLanguageNames + ", not '" + typed(cli.value(langOpt)) +
                     "' (try --help)");
      return kAdjustMistake;
    }
  }
  const QString shotWindow = cli.value(windowOpt);
  // An empty --window means the main window itself.
  if (!shotWindow.isEmpty() && shotWindow != "monitor" && shotWindow != "port") {
    said = mistake("--window takes monitor or port");
    return kAdjustMistake;
  }
  bool afterOk = false;
  afterMs = static_cast<int>(cli.value(afterOpt).toDouble(&afterOk) * 1000);
  if (!afterOk || afterMs < 0) {
    said = mistake("--after takes seconds");
    return kAdjustMistake;
  }
  // Nothing to end with: the caller goes on to start the window.
  return std::nullopt;
}

}  // namespace z3u70
