#pragma once
// The command line of z3u70-camsim, read strictly: a number is all digits
// and within its range, so that a typo ("9600abc", "--delay -5") is an error
// and not a different camera.
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/strict_command_line.h"
#include "sim/sim_camera.h"

namespace z3u70::sim {

// A fault given on the command line: every n-th reply; or with `to`, the
// n-th answer to what it names, once, or every n-th answer to it.
struct FaultOption {
  Fault fault = Fault::Drop;
  int n = 1;
  int ms = 0;                  // late, slow and twice: how many milliseconds
  std::optional<AnswerTo> to;  // set: answers to it only
  bool once = false;           // with `to`: the n-th answer only, not every n-th
};

struct CamsimOptions {
  bool help = false;
  bool pty = false;
  std::string tcpHost;  // with --tcp: a numeric IPv4 or IPv6 address, as written (no brackets)
  int tcpPort = -1;     // 0: any free port
  SimOptions sim;       // seed, baud, model, delay
  std::string logFile;  // the wire log, written afresh; empty: none
  std::string eepromFile, dumpFile;
  std::vector<FaultOption> faults;
};

using CamsimUsageError = CommandLineError;

// The arguments after the program name. Throws CamsimUsageError naming the
// option and what it takes.
CamsimOptions parseCamsimArgs(const std::vector<std::string>& args);

// Gives the camera the faults as the command line armed them: each with
// SimCamera::every or once, so that a table of --fault strings means the same
// to the program and to a test that runs the camera in process.
void armFaults(SimCamera& camera, const std::vector<FaultOption>& faults);

// What --help prints; its list of fault kinds is the table --fault is read by.
const std::string& camsimUsage();

}  // namespace z3u70::sim
