// z3u70: the camera adjust tool from the command line (see --help).
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/session.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_ports.h"

#ifdef _WIN32
#include <io.h>
static bool errorStreamIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}
#else
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>
static bool errorStreamIsTerminal() {
  return isatty(fileno(stderr)) != 0;
}

// Ctrl-C ends the run as Cancel would, so that what ran says where it
// stopped and the station record is written. The signal only wakes the
// loop through a pipe; the run is ended on the loop. A second Ctrl-C ends
// the program at once, should the first not be heard.
static int interruptPipe[2] = {-1, -1};

extern "C" void onInterrupt(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const auto n = write(interruptPipe[1], &byte, 1);
  errno = saved;
}

class CtrlC {
 public:
  CtrlC() {
    if (pipe(interruptPipe) != 0) return;
    for (int fd : interruptPipe) {
      fcntl(fd, F_SETFD, FD_CLOEXEC);
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    notifier_ = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      char byte;
      while (read(interruptPipe[0], &byte, 1) == 1) {
      }
      if (handler_) z3u70::QtEventLoop::guarded(handler_);
    });
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
  }
  void route(std::function<void()> handler) { handler_ = std::move(handler); }
  // Ends the program as Ctrl-C ends one, once the run has ended and said
  // so: a shell running it from a script then stops the script as well.
  static void endAsInterrupted() {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
  }

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> handler_;
};
#endif

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("z3u70");
  std::vector<std::string> args(argv + 1, argv + argc);

  z3u70::QtEventLoop loop;
  z3u70::QtLoopRunner runner;
  z3u70::cli::CliPlatform platform{loop, runner};
  platform.openPorts =
      [](const std::optional<std::string>& port) -> std::unique_ptr<z3u70::SerialDeviceFactory> {
    return std::make_unique<z3u70::QtPortFactory>(port);
  };
  platform.progressOnTerminal = errorStreamIsTerminal();
  platform.routeUncaught = [](std::function<void(const std::exception&)> handler) {
    z3u70::QtEventLoop::setUncaughtHandler(std::move(handler));
  };
#ifndef _WIN32
  CtrlC ctrlC;
  platform.routeInterrupt = [&ctrlC](std::function<void()> handler) { ctrlC.route(std::move(handler)); };
#endif
  const int code = z3u70::cli::runCommandLine(args, platform, std::cout, std::cerr);
  std::cout.flush();
#ifndef _WIN32
  if (code == z3u70::cli::kExitInterrupted) CtrlC::endAsInterrupted();
#endif
  return code;
}
