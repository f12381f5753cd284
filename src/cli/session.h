#pragma once
// `z3u70`: the tool driven from a command line. It builds the same main
// window model as the window does and acts on its controls through the same
// user-input side a widget uses, so every handler, debounce timer, gate and
// follow-up chain runs as it would under the adjuster's hand. After each
// action it waits until the link has settled, then prints what the controls
// show.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/serial_device.h"
#include "platform/translate.h"

namespace z3u70 {
class TraceFile;
}

namespace z3u70::sim {
class SimCamera;
}

namespace z3u70::cli {

struct CliPlatform {
  EventLoop& loop;
  LoopRunner& runner;
  // The devices behind --port NAME (nullopt: the platform's first serial
  // port); unset, no real port can be used.
  std::function<std::unique_ptr<SerialDeviceFactory>(const std::optional<std::string>& port)> openPorts = {};
  // Shown the simulated camera of --simulate before the tool connects.
  std::function<void(sim::SimCamera&)> onSimulatedCamera = {};
  // Hands the loop a receiver for exceptions that escape a timer tick or a
  // posted call (QtEventLoop::setUncaughtHandler, ManualEventLoop::onUncaught).
  std::function<void(std::function<void(const std::exception&)>)> routeUncaught = {};
  // The error stream is a terminal: progress lines may overwrite each other there.
  bool progressOnTerminal = false;
  // Hands the platform a receiver for Ctrl-C, SIGTERM and SIGHUP (the signal's
  // number), called from the loop, never from the signal handler itself.
  std::function<void(std::function<void(int signal)>)> routeInterrupts = {};
  // Puts the messages into the language --lang named (nullopt: the
  // system's), before anything is printed but usage errors.
  std::function<void(std::optional<Language>)> chooseLanguage = {};
  // The serial ports this computer has, for `z3u70 ports`: what opens
  // each and what it is (unset: none known).
  std::function<std::vector<std::pair<std::string, std::string>>()> listPorts = {};
  // Hands the platform the trace file of --trace FILE for the messages of
  // the logic's trace (nullptr: the run has ended). Unset: info and above
  // go straight into the file.
  std::function<void(TraceFile*)> traceTo = {};
  // The station record's clock (unset: the system's).
  std::function<std::chrono::system_clock::time_point()> wallClock = {};
};

// The exit code of a run ended by a signal, as shells report it: 129 for
// SIGHUP, 130 for Ctrl-C (SIGINT), 143 for SIGTERM.
constexpr int exitCodeForSignal(int signal) {
  return 128 + signal;
}

// Runs one command line (the arguments after the program name); returns the
// exit code. Results go to `out`, messages to `err`.
int runCommandLine(const std::vector<std::string>& args, CliPlatform& platform, std::ostream& out,
                   std::ostream& err);

}  // namespace z3u70::cli
