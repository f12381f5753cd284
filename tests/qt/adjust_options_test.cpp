// z3u70-adjust's command line, read as the program reads it before the
// toolkit starts: what it takes, what --help says, and each mistake told in
// one line, ending the program with the exit code for a mistake.
#include "app/programs/adjust_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace z3u70 {
namespace {

std::optional<int> readArgs(AdjustCommandLine& line, const std::vector<std::string>& args) {
  QStringList list{"z3u70-adjust"};
  for (const auto& a : args) list << QString::fromLocal8Bit(a.data(), static_cast<qsizetype>(a.size()));
  return line.read(list);
}

TEST(AdjustOptions, ValuesAreTakenAsWritten) {
  AdjustCommandLine line;
  EXPECT_FALSE(readArgs(line, {"--port", "tcp://10.0.0.5:4001", "--lang=ja", "--after", "0.5"})) << line.said;
  EXPECT_EQ(line.cli.value(line.portOpt), "tcp://10.0.0.5:4001");
  EXPECT_EQ(line.language, Language::Japanese);
  EXPECT_EQ(line.afterMs, 500);

  AdjustCommandLine plain;
  EXPECT_FALSE(readArgs(plain, {})) << plain.said;
  EXPECT_FALSE(plain.language) << "the system's";
  EXPECT_EQ(plain.afterMs, 5000);
}

TEST(AdjustOptions, HelpNamesTheProgramAndListsTheTrace) {
  AdjustCommandLine line;
  EXPECT_EQ(readArgs(line, {"--help"}), kAdjustOk);
  EXPECT_EQ(line.said.rfind("Usage: z3u70-adjust [options]\n", 0), 0u) << line.said;
  for (const char* part : {"--trace", "QT_LOGGING_RULES", "--lang", "Exit codes: 0 success, 2 a mistake"})
    EXPECT_NE(line.said.find(part), std::string::npos) << part;
}

// A mistake is the user's, said as such in one short line (a port name is
// never called busy or missing), before anything is opened.
TEST(AdjustOptions, AMistakeIsToldInOneLineAndEndsTheProgramWithTwo) {
  const std::string tooLong(5000, 'A');
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"--port", tooLong}, "z3u70-adjust: --port AAAAAAAAAA"},
      {{"--port", tooLong}, "...: the port name is too long: 5000 characters, at most 255 (try --help)\n"},
      {{"--port", "COM1\n"},
       "z3u70-adjust: --port COM1\\x0A: not a port name: character 5 is the control character 0x0A"},
      {{"--lang", "de"}, "z3u70-adjust: --lang takes en or ja, not 'de'"},
      {{"--lang=EN"}, "z3u70-adjust: --lang takes en or ja, not 'EN'"},
      {{"--port", "COM1", "--simulate"}, "z3u70-adjust: --port and --simulate exclude each other\n"},
      {{"--screenshot", "a.png", "--window", "main"}, "z3u70-adjust: --window takes monitor or port\n"},
      {{"--after", "soon"}, "z3u70-adjust: --after takes seconds\n"},
      {{"--after", "-1"}, "z3u70-adjust: --after takes seconds\n"},
      {{"COM1"}, "z3u70-adjust: unexpected 'COM1' (try --help)\n"},
      {{"--speed", "9600"}, "speed"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.says);
    AdjustCommandLine line;
    EXPECT_EQ(readArgs(line, row.args), kAdjustMistake);
    EXPECT_NE(line.said.find(row.says), std::string::npos) << line.said;
    EXPECT_EQ(line.said.rfind("z3u70-adjust: ", 0), 0u) << line.said;
    EXPECT_EQ(std::count(line.said.begin(), line.said.end(), '\n'), 1) << line.said;
    EXPECT_LT(line.said.size(), 300u) << "the whole name repeated";
    EXPECT_EQ(line.said.find("busy"), std::string::npos) << line.said;
    EXPECT_EQ(line.said.find("no such device"), std::string::npos) << line.said;
  }
}

}  // namespace
}  // namespace z3u70
