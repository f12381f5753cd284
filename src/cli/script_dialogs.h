#pragma once
// Message boxes and file dialogs for a run without a window: what a box
// would show goes to the error stream as "CAPTION: TEXT", questions are
// answered No (Yes with --yes), and the boxes that report a failure decide
// the exit code.
#include <deque>
#include <optional>
#include <ostream>
#include <string>

#include "platform/dialogs.h"

namespace z3u70::cli {

// A message of the tool's as the command line says it: a hint that names
// one of the window's menus ("Option -> Port...", "Camera -> Load") names
// the command or option that does the same instead.
std::string commandLineTerms(std::string text);

class ScriptDialogs : public Dialogs {
 public:
  ScriptDialogs(std::ostream& err, bool answerYes) : err_(err), yes_(answerYes) {}

  Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons) override;
  void showError(const std::string& message) override;
  // A command that needs a file puts its name here before it clicks; a
  // dialog with no name waiting is cancelled.
  std::optional<std::string> openFile(const std::string& filter) override;
  std::optional<std::string> saveFile(const std::string& filter) override;
  std::deque<std::string> openAnswers, saveAnswers;

  // The exit code of the first failure a message reported (0: none yet),
  // and whether it came from the exception display (a value the tool could
  // not take, or a port that is not open).
  int failure() const { return failure_; }
  bool failureWasException() const { return failureWasException_; }
  // What that message said, as the error stream showed it.
  const std::string& failureText() const { return failureText_; }
  // Forgets a failure that told of the camera's silence (Comm.ERR), which
  // a later step has made good; any other failure stays.
  void forgetSilence();

 private:
  void fail(int code, bool exception, const std::string& said);
  std::ostream& err_;
  bool yes_;
  int failure_ = 0;
  bool failureWasException_ = false;
  std::string failureText_;
};

}  // namespace z3u70::cli
