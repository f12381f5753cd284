#pragma once
// The words of a `z3u70` command line, checked before anything touches the
// port:
//
//   z3u70 [options] COMMAND [ARGS] [COMMAND [ARGS]]...
//
// get, set, click and send may follow each other in one run, each taking
// the arguments up to the next command word, so that what one step leaves
// in the controls (a check box, a typed title) carries into the next.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
  std::optional<std::string> port;  // --port NAME
  bool simulate = false;            // --simulate
  std::optional<std::string> log;   // --log FILE
  std::optional<int> id;            // --id N: the camera ID (IDUpDown)
  int timeoutMs = 30000;            // --timeout S: longest wait for the link to settle
  bool service = false;             // --service: enter the service code first
  bool yes = false;                 // --yes: answer questions Yes
  bool json = false;                // --json: results as one JSON object
  bool help = false;                // --help
};

enum class Verb { Info, Get, Set, Click, Send, Pages, Controls };

struct Step {
  Verb verb;
  // get, set, click: the control (click: with :up, :down or @X,Y);
  // controls: the page caption (may be empty); send: the hex text.
  std::string name;
  std::string value;  // set: the value as typed
};

struct Invocation {
  Options options;
  std::vector<Step> steps;
  // True when no step needs the camera (pages, controls, --help).
  bool offline() const;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws UsageError.
Invocation parseCommandLine(const std::vector<std::string>& args);

// The bytes a raw command's text gives (at most 15), or UsageError when it
// holds anything but hexadecimal digits and blanks, or too many bytes.
int rawCommandLength(const std::string& text);

// What --help prints.
std::string usageText();

}  // namespace z3u70::cli
