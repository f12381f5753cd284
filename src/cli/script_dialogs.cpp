#include "cli/script_dialogs.h"

#include "cli/command_line.h"

namespace z3u70::cli {

namespace {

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

void ScriptDialogs::fail(int code, bool exception, const std::string& said) {
  if (failure_ != 0) return;
  failure_ = code;
  failureWasException_ = exception;
  failureText_ = said;
}

Answer ScriptDialogs::messageBox(const std::string& text, const std::string& caption, Buttons buttons) {
  Answer a = Answer::Ok;
  switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: a = Answer::Ok; break;
    case Buttons::AbortRetryIgnore: a = Answer::Ignore; break;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: a = yes_ ? Answer::Yes : Answer::No; break;
  }
  const std::string said = caption + ": " + trimmed(text);
  err_ << said;
  if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) err_ << " -> " << answerText(a);
  err_ << '\n';
  if (caption == "Comm.ERR" || text.find("(DR OFF)") != std::string::npos)
    fail(kExitNoAnswer, false, said);
  else if (caption == "ERR")
    fail(kExitRefused, false, said);
  else if (caption == "File.ERR")
    fail(kExitFileError, false, said);
  return a;
}

void ScriptDialogs::showError(const std::string& message) {
  err_ << "z3u70: " << message << '\n';
  fail(kExitUsage, true, message);
}

std::optional<std::string> ScriptDialogs::openFile(const std::string&) {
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
