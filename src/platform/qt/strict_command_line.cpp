#include "platform/qt/strict_command_line.h"

#include <algorithm>
#include <limits>

namespace z3u70 {

namespace {

// Each byte as the character of the same number: every byte sequence goes
// through Qt and comes back whole, and the option names, ASCII, match.
QString bytesIn(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

std::string bytesOut(const QString& s) {
  return s.toLatin1().toStdString();
}

// "--name" of "--name=value" or "-n".
std::string optionWritten(const std::string& arg) {
  return arg.substr(0, arg.find('='));
}

}  // namespace

long long wholeNumber(const std::string& option, const std::string& text, long long min, long long max,
                      const char* what) {
  bool ok = !text.empty();
  long long v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') {
      ok = false;
      break;
    }
    // Past max already: the rest is only read for a stray non-digit, never
    // added, so that a long row of digits cannot overflow.
    if (v <= max && v <= (std::numeric_limits<long long>::max() - 9) / 10) v = v * 10 + (ch - '0');
  }
  if (ok && v >= min && v <= max) return v;
  throw CommandLineError(option + " takes " + what + ", " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not '" + text + "'");
}

StrictCommandLine::StrictCommandLine() {
  // "-speed" is one unknown option, not the switches s, p, e and d.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

void StrictCommandLine::addSwitch(const std::vector<std::string>& names) {
  QStringList qnames;
  for (const auto& n : names) qnames << bytesIn(n);
  parser_.addOption(QCommandLineOption(qnames));
}

void StrictCommandLine::addValue(const std::string& name, const std::string& valueName) {
  parser_.addOption(QCommandLineOption(bytesIn(name), QString(), bytesIn(valueName)));
  valueNames_.push_back(name);
}

void StrictCommandLine::parse(const std::vector<std::string>& args) {
  // Qt takes a bare "--" as the end of the options; none of ours wants it.
  if (std::find(args.begin(), args.end(), "--") != args.end()) throw CommandLineError("unknown option --");
  QStringList all{QStringLiteral("program")};
  for (const auto& a : args) all << bytesIn(a);
  if (!parser_.parse(all)) {
    const QStringList unknown = parser_.unknownOptionNames();
    if (!unknown.isEmpty()) {
      const std::string name = bytesOut(unknown.first());
      for (const auto& a : args) {
        const std::string written = optionWritten(a);
        if (written == "--" + name || written == "-" + name)
          throw CommandLineError("unknown option " + written);
      }
      throw CommandLineError("unknown option --" + name);
    }
    // A value option last on the line, or a switch given "=value".
    for (const auto& a : args) {
      const std::string written = optionWritten(a);
      if (written != a) {
        const std::string bare = written.substr(written.find_first_not_of('-'));
        if (std::find(valueNames_.begin(), valueNames_.end(), bare) == valueNames_.end())
          throw CommandLineError(written + " takes no value, not '" + a + "'");
      }
    }
    if (!args.empty()) throw CommandLineError(optionWritten(args.back()) + " wants a value");
    throw CommandLineError(bytesOut(parser_.errorText()));
  }
  const QStringList stray = parser_.positionalArguments();
  if (!stray.isEmpty()) throw CommandLineError("unknown option " + bytesOut(stray.first()));
}

bool StrictCommandLine::isSet(const std::string& name) const {
  return parser_.isSet(bytesIn(name));
}

std::string StrictCommandLine::value(const std::string& name, const std::string& fallback) const {
  return isSet(name) ? bytesOut(parser_.value(bytesIn(name))) : fallback;
}

std::vector<std::string> StrictCommandLine::values(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& v : parser_.values(bytesIn(name))) out.push_back(bytesOut(v));
  return out;
}

long long StrictCommandLine::number(const std::string& name, long long min, long long max, const char* what,
                                    long long fallback) const {
  if (!isSet(name)) return fallback;
  return wholeNumber("--" + name, value(name), min, max, what);
}

std::vector<std::string> argumentsAfterProgram(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace z3u70
