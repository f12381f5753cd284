// The words of a command line: what each gives, and what is refused before
// anything touches a port.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include "cli/commands.h"

namespace z3u70::cli {
namespace {

// Gives the word of the command a parsed step points to, so the tests compare steps by the word
// typed and not by the command entry itself.
std::string word(const Step& s) {
  return s.command->word;
}

TEST(CommandLine, StepsFollowEachOtherEachWithItsArguments) {
  // Options may stand before or after the commands: "--json" at the very end still sets
  // options.json, and both the joined form "--id=5" and the separate form "--port COM3" are read.
  // Each command word starts a new step, whose arguments run up to the next command word.
  const auto inv = parseCommandLine({"--port", "COM3", "--id=5", "set", "CurrentCheck=1", "PositionNo=03",
                                     "click", "PosLoad", "get", "ZoomStep", "FocusStep", "--json"});
  EXPECT_EQ(inv.options.port, "COM3");
  EXPECT_EQ(inv.options.id, 5);
  EXPECT_TRUE(inv.options.json);
  ASSERT_EQ(inv.steps.size(), 3u);
  EXPECT_EQ(word(inv.steps[0]), "set");
  EXPECT_EQ(inv.steps[0].args, (std::vector<std::string>{"CurrentCheck=1", "PositionNo=03"}));
  EXPECT_EQ(word(inv.steps[1]), "click");
  EXPECT_EQ(inv.steps[1].args, (std::vector<std::string>{"PosLoad"}));
  EXPECT_EQ(word(inv.steps[2]), "get");
  EXPECT_EQ(inv.steps[2].args, (std::vector<std::string>{"ZoomStep", "FocusStep"}));
  // Steps that talk to a camera make the invocation not offline.
  EXPECT_FALSE(inv.offline());
}

TEST(CommandLine, ARawCommandMayComeInOneWordOrSeveral) {
  // A following "send" or "get" ends the previous step, so the first "send" keeps its quoted bytes
  // as one argument and the second keeps four.
  const auto one = parseCommandLine({"send", "31 0C 01 51", "send", "31", "0C", "01", "51", "get", "AGCBar"});
  ASSERT_EQ(one.steps.size(), 3u);
  EXPECT_EQ(one.steps[0].args, (std::vector<std::string>{"31 0C 01 51"}));
  EXPECT_EQ(one.steps[1].args, (std::vector<std::string>{"31", "0C", "01", "51"}));
}

TEST(CommandLine, TheListingsNeedNoCamera) {
  EXPECT_TRUE(parseCommandLine({"pages"}).offline());
  const auto inv = parseCommandLine({"controls", "Easy2", "pages"});
  EXPECT_TRUE(inv.offline());
  EXPECT_EQ(inv.steps[0].args, (std::vector<std::string>{"Easy2"}));
  EXPECT_TRUE(parseCommandLine({"--help"}).options.help);
  // --timeout is given in seconds and held in milliseconds: 2.5 gives 2500, checked to within 1
  // ms.
  EXPECT_NEAR(parseCommandLine({"--timeout", "2.5", "info"}).options.timeoutMs, 2500, 1);
}

TEST(CommandLine, HelpListsEveryCommand) {
  const std::string help = usageText();
  for (const auto& c : commands()) EXPECT_NE(help.find(c.synopsis), std::string::npos) << c.word;
  // Besides the synopses, the help carries the table of exit codes; its line for exit 6 is checked
  // as a sample.
  EXPECT_NE(help.find("6  a file cannot be read"), std::string::npos);
}

TEST(CommandLine, MistakesAreRefusedWithTheirReason) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command"},
      {{"fly"}, "unknown command 'fly'"},
      {{"--fast", "info"}, "unknown option --fast"},
      {{"info", "--fast"}, "unknown option --fast for info"},
      {{"--port"}, "--port needs a value"},
      {{"--port", "COM1", "--simulate", "info"}, "exclude"},
      {{"--id", "256", "info"}, "0 to 255"},
      {{"--id", "5x", "info"}, "0 to 255"},
      {{"--timeout", "0", "info"}, "--timeout"},
      {{"--timeout", "soon", "info"}, "--timeout"},
      {{"--simulate=yes", "info"}, "takes no value"},
      {{"set"}, "set needs more"},
      {{"get"}, "get needs more"},
      {{"click", "get", "X"}, "click needs more"},
      {{"info", "AGCBar"}, "unexpected 'AGCBar'"},
      {{"send"}, "send needs more"},
      {{"controls", "Easy", "Line"}, "unexpected 'Line'"},
  };
  // Each case must throw UsageError whose message holds the given part. A case the parser accepts
  // is recorded as a failure and the loop goes on. An option after the command is reported with
  // that command's name, and "click get X" leaves click with no arguments because "get" starts a
  // new step.
  for (const auto& c : cases) {
    try {
      parseCommandLine(c.args);
      ADD_FAILURE() << "accepted: " << ::testing::PrintToString(c.args);
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace z3u70::cli
