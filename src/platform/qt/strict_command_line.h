#pragma once
// A program's options read with QCommandLineParser, strictly: an option it
// does not know, an argument that is no option, a value missing or given to
// a switch, and a number that is not all digits within its range are each
// an error naming the option and what it takes. z3u70-camsim and the
// benchmarks read their command lines with it.
#include <QCommandLineParser>
#include <stdexcept>
#include <string>
#include <vector>

namespace z3u70 {

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decimal digits only (no sign, no blanks, nothing after them) within
// [min, max]; else throws "OPTION takes WHAT, MIN to MAX, not 'TEXT'".
long long wholeNumber(const std::string& option, const std::string& text, long long min, long long max,
                      const char* what);

class StrictCommandLine {
 public:
  StrictCommandLine();

  // Names without dashes, the long one first: {"help", "h"}.
  void addSwitch(const std::vector<std::string>& names);
  void addValue(const std::string& name, const std::string& valueName);

  // The arguments after the program name, as the program got them (bytes
  // that are no text in the locale, such as a file name, are kept as they
  // are). Throws CommandLineError.
  void parse(const std::vector<std::string>& args);

  bool isSet(const std::string& name) const;
  // The value given last, or `fallback` when the option was not given.
  std::string value(const std::string& name, const std::string& fallback = {}) const;
  // Every value given, in order.
  std::vector<std::string> values(const std::string& name) const;
  // The value given last as a whole number in [min, max] (see wholeNumber),
  // or `fallback` when the option was not given.
  long long number(const std::string& name, long long min, long long max, const char* what,
                   long long fallback) const;

 private:
  QCommandLineParser parser_;
  std::vector<std::string> valueNames_;
};

// argv after the program name.
std::vector<std::string> argumentsAfterProgram(int argc, char** argv);

}  // namespace z3u70
