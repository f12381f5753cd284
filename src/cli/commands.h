#pragma once
// The commands of `z3u70` as rows: each names its word, its arguments, its
// own options, and the function that runs it against the main window model
// through a Context. A subsystem's commands live in a file of their own
// beside the subsystem's other front-end code and join the table with one
// line in commands().
#include <functional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/json_text.h"
#include "cli/station_record.h"
#include "ui/control.h"

namespace z3u70 {
class TFZ3K7;
}

namespace z3u70::cli {

class ScriptDialogs;

// What a command may do with the tool: act as the user, wait for the
// camera, and report. Every method that returns int gives an exit code, 0
// when all is well; a failure has been reported on stderr by then.
class Context {
 public:
  virtual ~Context() = default;
  virtual TFZ3K7& window() = 0;
  virtual const Options& options() const = 0;
  // Where file dialogs take their answers from.
  virtual ScriptDialogs& dialogs() = 0;

  // Runs a user action; what escapes it goes to the exception display.
  virtual void act(const std::function<void()>& action) = 0;
  // Waits until the link has settled (nothing started still on its way).
  virtual int settle() = 0;
  // The same for work of many exchanges (a transfer of minutes): --timeout
  // counts from the camera's last answer, not from the start.
  virtual int settleWhileAnswering() = 0;
  // Waits until `done` holds, however long that takes (work whose length
  // is known beforehand, as a scan's); Ctrl-C ends the wait.
  virtual int waitFor(const std::function<bool()>& done) = 0;
  // A line of progress ("Reading 512 of 1024 words, ..."), shown on the
  // error stream in place of the one before when it is a terminal, never
  // more often than a few times a second; empty clears it.
  virtual void progress(const std::string& line) = 0;
  // Shows page index `page` as a user switching tabs would, and waits for
  // its read; `forName` says in a refusal what needed the page.
  virtual int showPage(int page, const std::string& forName) = 0;
  // The page that holds the control, shown; 0 for the window's own controls.
  virtual int showPageOf(Control& c) = 0;
  // 0 when a user could reach the control now, else why not (exit 1).
  virtual int usable(Control& c) = 0;
  // A button as the mouse works it: pressed, and released once the press
  // has had its effect; settled after each.
  virtual int press(Control& c) = 0;
  // Reports a failure on stderr; returns `code`.
  virtual int fail(int code, const std::string& message) = 0;
  // The camera's silence reported so far is no failure of the run: a
  // later step has shown the camera answering after all (it took its new
  // ID, and only its answer to "Set" was lost).
  virtual void silenceMadeGood() = 0;
  // The run's station record (--report): a command puts in the files it
  // read or wrote and the words it moved; the session the rest.
  virtual StationRecord& record() = 0;

  // A result NAME=VALUE, or a member of the JSON object.
  virtual void result(const std::string& key, const std::string& text, const Json& json) = 0;
  void result(const Control& c);
  // A plain line of results (text mode only).
  virtual void print(const std::string& line) = 0;
  // A member of the JSON object (JSON mode only); a key given again keeps
  // its place and takes the new value.
  virtual void json(const std::string& key, const Json& value) = 0;

  // Valid replies received so far; a command that needs an answer compares.
  virtual int replies() const = 0;

  // The serial ports this computer has: what opens each (--port takes it)
  // and what it is.
  virtual std::vector<std::pair<std::string, std::string>> serialPorts() { return {}; }
};

struct Command {
  const char* word;
  const char* synopsis;  // "get NAME..."
  const char* summary;   // for --help, may hold several lines
  int minArgs = 0;
  int maxArgs = -1;  // -1: any number
  // Options of this command; a name ending in '=' takes a value.
  std::vector<std::string> flags = {};
  bool service = false;  // needs --service
  bool offline = false;  // needs no camera
  // As the first step: the port is opened without reading the page shown,
  // since no camera ID may be known to answer yet (scan).
  bool noFirstRead = false;
  // When set, whether this step needs the camera (and so, for a service
  // command, --service); unset: all steps do unless `offline`.
  std::function<bool(const Step&)> needsCamera = {};
  // Whether --report may record this step (a station record says what a
  // backup, restore, verify, compare or defect row write did); unset: no.
  std::function<bool(const Step&)> reported = {};
  // Checks the arguments against the controls before the port opens;
  // throws UsageError. May be empty.
  std::function<void(const TFZ3K7&, const Step&)> check = {};
  std::function<int(Context&, const Step&)> run = {};
};

// Every command, in the order --help lists them.
const std::vector<Command>& commands();
// The command of that word, or nullptr.
const Command* findCommand(const std::string& word);
// Whether the step talks to the camera (Command::needsCamera, offline).
bool stepNeedsCamera(const Step& s);

// The rows of each area.
std::vector<Command> controlCommands();   // info, get, set, click, pages, controls
std::vector<Command> serviceCommands();   // send
std::vector<Command> transferCommands();  // backup, restore, verify, compare
std::vector<Command> aflogCommands();     // af-sample
std::vector<Command> defectCommands();    // defects
std::vector<Command> describeCommands();  // describe
std::vector<Command> scanCommands();      // scan, set-comm-id

}  // namespace z3u70::cli
