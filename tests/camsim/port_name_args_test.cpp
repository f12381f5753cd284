// The programs started with a port name that no port can have: each says so
// plainly and stops with its exit code for a mistake on the command line,
// and never calls the port busy or missing.
#include <gtest/gtest.h>

#include <string>

#include "camsim/child_process.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

TEST(PortNameArguments, ANameNoPortCanHaveIsAMistakeOnTheCommandLine) {
  const std::string tooLong(5000, 'A');
  const struct {
    const char* program;
    std::string name;
    int exitCode;
    const char* says;
  } rows[] = {
      {"z3u70", tooLong, 1,
       "z3u70: --port AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...: the port name is too long: 5000 "
       "characters, at most 255\n"},
      {"z3u70", "/dev/ttyS0\x1b[2J", 1,
       "z3u70: --port /dev/ttyS0\\x1B[2J: not a port name: character 11 is the control character 0x1B\n"},
      {"z3u70", "tcp://10.0.0.5:4001\r", 1, "character 20 is the control character 0x0D"},
      {"z3u70-adjust", tooLong, 2, "z3u70-adjust: --port AAAAAAAAAA"},
      {"z3u70-adjust", tooLong, 2, "...: the port name is too long: 5000 characters, at most 255"},
      {"z3u70-adjust", "COM1\n", 2,
       "z3u70-adjust: --port COM1\\x0A: not a port name: character 5 is the control character 0x0A"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.program) + " " + r.says);
    TempDir dir;
    std::vector<std::string> args = {bin(r.program), "--port", r.name};
    if (std::string(r.program) == "z3u70") args.push_back("info");
    Child p(args, {"QT_QPA_PLATFORM=offscreen"}, dir.file("stderr.txt"));
    const std::string out = p.output(kStartTimeout);
    EXPECT_EQ(p.exitCode(kStartTimeout), r.exitCode);
    const std::string err = readAll(dir.file("stderr.txt"));
    EXPECT_NE(err.find(r.says), std::string::npos) << err;
    EXPECT_EQ(err.find("busy"), std::string::npos) << err;
    EXPECT_EQ(err.find("no such device"), std::string::npos) << err;
    EXPECT_LT(err.size(), 300u) << "the whole name repeated";
    EXPECT_TRUE(out.empty()) << out;
  }
}

}  // namespace
}  // namespace z3u70::testing
