/*
 * Stands in for the tool's message boxes and file dialogs on a run with no window. messageBox
 * picks its answer from the button set and the yes_ flag, writes "CAPTION: TEXT" to the error
 * stream with menu hints turned into command-line terms, and maps certain captions to an exit code
 * through fail. showError records its message the same way, marked as coming from an exception.
 * fail keeps only the first failure, and forgetSilence can clear only a camera-silence failure
 * that came from a box. The file dialogs hand out names queued before the click, and an empty
 * queue reads as a cancelled dialog.
 */
#include "cli/script_dialogs.h"

#include <cstring>

#include "cli/command_line.h"

namespace z3u70::cli {

namespace {

// Strips blanks only, not tabs or newlines; an empty or all-blank string gives "". For example, "
// Hi  " gives b=2 and last=3, so substr(2, 2) is "Hi".
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

const char* answerText(Answer a) {
  switch (a) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Abort: return "Abort";
    case Answer::Retry: return "Retry";
    case Answer::Ignore: return "Ignore";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
  }
  return "";
}

}  // namespace

std::string commandLineTerms(std::string text) {
  // Whole hints first, then what is left of a menu's name.
  static const std::pair<const char*, const char*> kTerms[] = {
      {"Option -> Port... lists the ports this computer has",
       "z3u70 ports lists the ports this computer has; --port PORT chooses one"},
      {"The tool connects again as soon as the port is back; Camera -> Reconnect tries at once.",
       "Run the command again once the port is back."},
      {"Camera -> Load reads the page to show what the camera holds",
       "z3u70 get NAME reads what the camera holds"},
      {"Camera -> Load reads the page again", "z3u70 info reads the camera again"},
      {"Option -> Port...", "--port PORT"},
      {"Camera -> Reconnect", "running the command again"},
      {"Camera -> Load", "z3u70 info"},
  };
  // The table's order matters: if "Camera -> Load" were replaced first, "Camera -> Load reads the
  // page again" would become "z3u70 info reads the page again" and the whole hint would no longer
  // match. Each search resumes past the inserted text, so a replacement that holds its own search
  // text cannot loop.
  for (const auto& [window, line] : kTerms)
    for (std::size_t at = text.find(window); at != std::string::npos;
         at = text.find(window, at + std::strlen(line)))
      text.replace(at, std::strlen(window), line);
  return text;
}

void ScriptDialogs::fail(int code, bool exception, const std::string& said) {
  // The first failure wins, and later boxes only add to the error stream.
  if (failure_ != 0) return;
  failure_ = code;
  failureWasException_ = exception;
  failureText_ = said;
}

void ScriptDialogs::forgetSilence() {
  // Only a no-answer failure that came from a box is forgotten; one raised through showError
  // stays.
  if (failure_ != kExitNoAnswer || failureWasException_) return;
  failure_ = 0;
  failureText_.clear();
}

Answer ScriptDialogs::messageBox(const std::string& text, const std::string& caption, Buttons buttons) {
  Answer a = Answer::Ok;
  // OK boxes never answer Cancel, and abort boxes always answer Ignore; only yes/no questions
  // follow --yes.
  switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: a = Answer::Ok; break;
    case Buttons::AbortRetryIgnore: a = Answer::Ignore; break;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: a = yes_ ? Answer::Yes : Answer::No; break;
  }
  const std::string said = caption + ": " + commandLineTerms(trimmed(text));
  err_ << said;
  // Only questions show the answer they got, as in "CAPTION: TEXT -> No".
  if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) err_ << " -> " << answerText(a);
  err_ << '\n';
  // The caption and the raw text decide the code; a box with any other caption is only shown and
  // records no failure.
  if (caption == "Comm.ERR" || text.find("(DR OFF)") != std::string::npos)
    fail(kExitNoAnswer, false, said);
  else if (caption == "ERR")
    fail(kExitRefused, false, said);
  else if (caption == "File.ERR")
    fail(kExitFileError, false, said);
  return a;
}

void ScriptDialogs::showError(const std::string& text) {
  const std::string message = commandLineTerms(text);
  err_ << "z3u70: " << message << '\n';
  // Unlike a box, the message is not trimmed, and it is marked as an exception so that the session
  // can report a port that is not open.
  fail(kExitUsage, true, message);
}

std::optional<std::string> ScriptDialogs::openFile(const std::string&) {
  // The filter is ignored; names are taken in the order they were queued.
  if (openAnswers.empty()) return std::nullopt;
  auto name = openAnswers.front();
  openAnswers.pop_front();
  return name;
}

std::optional<std::string> ScriptDialogs::saveFile(const std::string&) {
  if (saveAnswers.empty()) return std::nullopt;
  auto name = saveAnswers.front();
  saveAnswers.pop_front();
  return name;
}

}  // namespace z3u70::cli
