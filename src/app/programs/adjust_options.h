#pragma once
// The command line of z3u70-adjust, read before the toolkit starts so that
// --help and a mistake on it need no display: the options, what --help
// says, and each mistake with the exit code it ends the program with.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <optional>
#include <string>

#include "platform/translate.h"

namespace z3u70 {

// What z3u70-adjust tells the shell.
enum AdjustExit : int {
  kAdjustOk = 0,
  kAdjustNotPictured = 1,  // a --screenshot run could not read the page or write the picture
  kAdjustMistake = 2,      // a mistake on the command line, or a log or trace that cannot be written
};

class AdjustCommandLine {
 public:
  AdjustCommandLine();

  // Reads the arguments, the program's name first. Nothing: the window
  // starts. Else the exit code the program ends with at once, `said`
  // holding what it prints: the help (kAdjustOk, on standard output) or
  // the mistake, one line (on standard error).
  std::optional<int> read(const QStringList& args);
  std::string said;

  QCommandLineParser cli;
  QCommandLineOption helpOpt, portOpt, simOpt, afOpt, shotOpt, logOpt, traceOpt, pageOpt, windowOpt, actOpt,
      pressOpt, fileOpt, afterOpt, langOpt;
  // Once read: --lang (nothing: the system's language), --after.
  std::optional<Language> language;
  int afterMs = 0;
};

}  // namespace z3u70
