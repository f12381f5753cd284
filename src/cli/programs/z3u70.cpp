// z3u70: the camera adjust tool from the command line (see --help).
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/session.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_interrupts.h"
#include "platform/qt/qt_port_list.h"
#include "platform/qt/qt_ports.h"
#include "platform/qt/qt_trace.h"
#include "platform/qt/qt_translations.h"

#ifdef _WIN32
#include <io.h>
// Progress is shown only when standard error is a terminal, so output sent to a file or pipe
// carries no progress lines.
static bool errorStreamIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}
#else
#include <unistd.h>
static bool errorStreamIsTerminal() {
  return isatty(fileno(stderr)) != 0;
}
#endif

int main(int argc, char* argv[]) {
  // The Qt application must exist before the event loop and ports; args drops argv[0].
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("z3u70");
  std::vector<std::string> args(argv + 1, argv + argc);

  // The logic's trace through the logging categories, which QT_LOGGING_RULES
  // switches; --trace FILE sends them to the file.
  z3u70::QtTrace qtTrace;
  z3u70::QtEventLoop loop;
  z3u70::QtLoopRunner runner;
  // Each hook below is a platform service that runCommandLine calls when it needs it.
  z3u70::cli::CliPlatform platform{loop, runner};
  platform.openPorts =
      [](const std::optional<std::string>& port) -> std::unique_ptr<z3u70::SerialDeviceFactory> {
    return std::make_unique<z3u70::QtPortFactory>(port);
  };
  std::unique_ptr<z3u70::Translations> translations;
  // Translations are owned here, in main, so they outlive the run; with no language given, the
  // system's language is used.
  platform.chooseLanguage = [&translations](std::optional<z3u70::Language> lang) {
    translations = std::make_unique<z3u70::Translations>(lang.value_or(z3u70::systemLanguage()));
  };
  platform.listPorts = [] {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& p : z3u70::listSerialPorts()) {
      std::string what = p.description;
      // The port's text is its description, then ", " and the manufacturer, then "; " and its
      // stable path. A separator is added only when something comes before it, so a port with a
      // manufacturer alone shows just the manufacturer.
      if (!p.manufacturer.empty()) what += (what.empty() ? "" : ", ") + p.manufacturer;
      if (!p.stablePath.empty()) what += (what.empty() ? "" : "; ") + p.stablePath;
      found.emplace_back(p.location, what);
    }
    return found;
  };
  platform.progressOnTerminal = errorStreamIsTerminal();
  platform.traceTo = [&qtTrace](z3u70::TraceFile* file) { qtTrace.writeTo(file); };
  platform.routeUncaught = [](std::function<void(const std::exception&)> handler) {
    z3u70::QtEventLoop::setUncaughtHandler(std::move(handler));
  };
  platform.routeInterrupts = [](std::function<void(int)> receiver) {
    z3u70::routeInterruptsToLoop(std::move(receiver));
  };
  const int code = z3u70::cli::runCommandLine(args, platform, std::cout, std::cerr);
  // Standard output is flushed before returning so that nothing printed is lost on exit.
  std::cout.flush();
  return code;
}
