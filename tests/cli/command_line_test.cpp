// The words of a command line: what each gives, and what is refused before
// anything touches a port.
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace z3u70::cli {
namespace {

TEST(CommandLine, StepsFollowEachOtherEachWithItsArguments) {
  const auto inv = parseCommandLine({"--port", "COM3", "--id=5", "set", "CurrentCheck=1", "PositionNo=03",
                                     "click", "PosLoad", "get", "ZoomStep", "FocusStep", "--json"});
  EXPECT_EQ(inv.options.port, "COM3");
  EXPECT_EQ(inv.options.id, 5);
  EXPECT_TRUE(inv.options.json);
  ASSERT_EQ(inv.steps.size(), 5u);
  EXPECT_EQ(inv.steps[0].verb, Verb::Set);
  EXPECT_EQ(inv.steps[0].name, "CurrentCheck");
  EXPECT_EQ(inv.steps[0].value, "1");
  EXPECT_EQ(inv.steps[1].value, "03");
  EXPECT_EQ(inv.steps[2].verb, Verb::Click);
  EXPECT_EQ(inv.steps[2].name, "PosLoad");
  EXPECT_EQ(inv.steps[4].verb, Verb::Get);
  EXPECT_EQ(inv.steps[4].name, "FocusStep");
  EXPECT_FALSE(inv.offline());
}

TEST(CommandLine, ValuesKeepEverythingAfterTheFirstEqualsSign) {
  const auto inv = parseCommandLine({"set", "CName=A=B C", "SendBuffer="});
  EXPECT_EQ(inv.steps[0].value, "A=B C");
  EXPECT_EQ(inv.steps[1].value, "");
}

TEST(CommandLine, ARawCommandMayComeInOneWordOrSeveral) {
  for (const auto& args : {std::vector<std::string>{"send", "31 0C 01 51"},
                           std::vector<std::string>{"send", "31", "0C", "01", "51"},
                           std::vector<std::string>{"send", "310C0151"}}) {
    const auto inv = parseCommandLine(args);
    ASSERT_EQ(inv.steps.size(), 1u);
    EXPECT_EQ(rawCommandLength(inv.steps[0].name), 4) << inv.steps[0].name;
  }
  const auto two = parseCommandLine({"send", "31 60 00", "send", "31 0A 01", "get", "AGCBar"});
  ASSERT_EQ(two.steps.size(), 3u);
  EXPECT_EQ(two.steps[1].name, "31 0A 01");
  EXPECT_EQ(rawCommandLength("1 23"), 2);  // a lone digit is a byte of its own
}

TEST(CommandLine, TheListingsNeedNoCamera) {
  EXPECT_TRUE(parseCommandLine({"pages"}).offline());
  const auto inv = parseCommandLine({"controls", "Easy2", "pages"});
  EXPECT_TRUE(inv.offline());
  EXPECT_EQ(inv.steps[0].name, "Easy2");
  EXPECT_TRUE(parseCommandLine({"--help"}).options.help);
  EXPECT_NEAR(parseCommandLine({"--timeout", "2.5", "info"}).options.timeoutMs, 2500, 1);
}

TEST(CommandLine, MistakesAreRefusedWithTheirReason) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command"},
      {{"fly"}, "unknown command 'fly'"},
      {{"--fast", "info"}, "unknown option --fast"},
      {{"--port"}, "--port needs a value"},
      {{"--port", "COM1", "--simulate", "info"}, "exclude"},
      {{"--id", "256", "info"}, "0 to 255"},
      {{"--id", "5x", "info"}, "0 to 255"},
      {{"--timeout", "0", "info"}, "--timeout"},
      {{"--timeout", "soon", "info"}, "--timeout"},
      {{"--simulate=yes", "info"}, "takes no value"},
      {{"set", "AGCBar"}, "NAME=VALUE"},
      {{"set", "=5"}, "NAME=VALUE"},
      {{"set"}, "set needs"},
      {{"get"}, "get needs"},
      {{"click", "get", "X"}, "click needs"},
      {{"info", "AGCBar"}, "takes no arguments"},
      {{"send"}, "no command"},
      {{"send", "31 0G"}, "hexadecimal"},
      {{"send", "00112233445566778899AABBCCDDEEFF"}, "at most 15 bytes"},
  };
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
