// What the real z3u70 says, against z3u70-camsim or a port that is not
// there: values without the blanks that fill the camera's fixed-width texts,
// and a failure's JSON with its cause and hints in command-line terms.
#include <gtest/gtest.h>

#include "camsim/camsim_run.h"
#include "camsim/child_process.h"
#include "support/json_reader.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

TEST(CliMessages, ValuesArePrintedWithoutTheBlanksThatFillTheCamerasTexts) {
  const struct {
    std::vector<std::string> command;
    const char* out;
  } rows[] = {
      {{"get", "CName"}, "CName=Z3U70 SIM\n"},
      {{"--json", "get", "CName"}, "{\"CName\":\"Z3U70 SIM\"}\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.out);
    const Outcome r = runAgainstFault({}, row.command);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, row.out);
  }
}

TEST(CliMessages, APortThatIsNotThereSaysWhyAndHowInCommandLineTerms) {
  TempDir dir;
  Child p({bin("z3u70"), "--json", "--port", "/dev/ttyNOPE-z3u70", "info"}, {"QT_QPA_PLATFORM=offscreen"},
          dir.file("stderr.txt"));
  const std::string out = p.output(kStartTimeout);
  EXPECT_EQ(p.exitCode(kStartTimeout), 2);
  JsonReader reader;
  const auto json = reader.read(out);
  ASSERT_TRUE(json) << reader.error() << ": " << out;
  ASSERT_NE(json->get("reason"), nullptr) << out;
  EXPECT_EQ(json->get("reason")->text, "No such file or directory");
  ASSERT_NE(json->get("error"), nullptr) << out;
  EXPECT_EQ(json->get("error")->text, "cannot open the camera port /dev/ttyNOPE-z3u70");
  EXPECT_EQ(json->get("where"), nullptr) << "nothing had begun";
  const std::string err = readAll(dir.file("stderr.txt"));
  EXPECT_NE(err.find("z3u70 ports lists the ports this computer has; --port PORT chooses one"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("Option ->"), std::string::npos) << err;
}

}  // namespace
}  // namespace z3u70::testing
