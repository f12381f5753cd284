#pragma once
// The words of a `z3u70` command line, checked before anything touches the
// port:
//
//   z3u70 [options] COMMAND [ARGS] [COMMAND [ARGS]]...
//
// Commands may follow each other in one run, each taking the arguments up
// to the next command word, so that what one step leaves in the controls (a
// check box, a typed title) carries into the next. The commands themselves
// are rows of a table (commands.h); options of one command (`--ram`) may
// stand anywhere after it.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/durations.h"
#include "platform/translate.h"

namespace z3u70::cli {

// What the program tells the shell; scripts branch on these.
enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 1,      // unknown command, control or value
  kExitPort = 2,       // the port cannot be opened (or was lost)
  kExitNoAnswer = 3,   // the camera does not answer
  kExitRefused = 4,    // the camera refused a command
  kExitDiffers = 5,    // a verify or compare found a difference
  kExitFileError = 6,  // a file cannot be read, is malformed, or cannot be written
};

struct Options {
  std::optional<std::string> port;              // --port NAME
  bool simulate = false;                        // --simulate
  std::optional<std::string> log;               // --log FILE
  std::optional<int> id;                        // --id N: the camera ID (IDUpDown)
  int timeoutMs = durations::kSettleTimeoutMs;  // --timeout S: longest wait for the link to settle
  bool timeoutGiven = false;  // without --timeout, an answer the link still waits for is waited for
  bool service = false;       // --service: enter the service code first
  bool afPage = false;        // --af-page: show the "AF" page's tab
  bool yes = false;           // --yes: answer questions Yes
  bool json = false;          // --json: results as one JSON object
  bool help = false;          // --help
  // --report FILE: append the run's station record to FILE.
  std::optional<std::string> report;
  // --trace FILE: append what the link did to FILE.
  std::optional<std::string> trace;
  // --lang en|ja: the language of the messages (unset: the system's).
  std::optional<Language> lang;
};

struct Command;

struct Step {
  const Command* command = nullptr;
  std::vector<std::string> args;
  // The command's own options given, with their values ("" for a switch).
  std::map<std::string, std::string> flags;
  bool has(const std::string& flag) const { return flags.count(flag) > 0; }
};

struct Invocation {
  Options options;
  std::vector<Step> steps;
  // True when no step needs the camera (listings, --help).
  bool offline() const;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws UsageError.
Invocation parseCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string usageText();

}  // namespace z3u70::cli
