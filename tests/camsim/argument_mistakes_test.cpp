// The real programs given a mistake on their command line: each says so on
// standard error, prints nothing on standard output and ends at once with
// its exit code for a mistake. What each mistake says is its parser's to
// tell, and tested there, in process (tests/cli, tests/qt/adjust_options,
// tests/sim/camsim_options); here one mistake a program shows that the
// program hands its parser the arguments and prints and exits as it says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camsim/child_process.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

TEST(ArgumentMistakes, EachProgramSaysSoOnStandardErrorAndEndsWithItsCode) {
  const struct {
    const char* program;
    std::vector<std::string> args;
    int exitCode;
    std::string says;   // on standard error, whole lines
    const char* usage;  // and after it, the usage ("": none)
  } rows[] = {
      {"z3u70",
       {"--port", std::string(5000, 'A'), "info"},
       1,
       "z3u70: --port AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...: the port name is too long: 5000 "
       "characters, "
       "at most 255\n",
       ""},
      {"z3u70-adjust",
       {"--port", "COM1\n"},
       2,
       "z3u70-adjust: --port COM1\\x0A: not a port name: character 5 is the control character 0x0A (try "
       "--help)\n",
       ""},
      {"z3u70-camsim",
       {"--tcp", "example.invalid:0"},
       2,
       "z3u70-camsim: --tcp: the host name 'example.invalid' is not looked up: give a numeric IPv4 address "
       "such as 127.0.0.1, an IPv6 address in brackets such as [::1], or localhost\n",
       "usage: z3u70-camsim"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.program);
    TempDir dir;
    std::vector<std::string> args = {bin(r.program)};
    args.insert(args.end(), r.args.begin(), r.args.end());
    Child p(args, {"QT_QPA_PLATFORM=offscreen"}, dir.file("stderr.txt"));
    EXPECT_EQ(p.output(kStartTimeout), "") << "nothing on standard output, nothing announced";
    EXPECT_EQ(p.exitCode(kStartTimeout), r.exitCode);
    const std::string err = readAll(dir.file("stderr.txt"));
    EXPECT_EQ(err.rfind(r.says, 0), 0u) << err;
    EXPECT_NE(err.find(r.usage, r.says.size()), std::string::npos) << err;
    if (!*r.usage) EXPECT_EQ(err, r.says);
  }
}

}  // namespace
}  // namespace z3u70::testing
