// `z3u70 describe`: the words of a control's tip in the window, without a
// camera.
#include "cli/cli_session.h"

namespace z3u70::cli {
namespace {

// Four controls of different kinds and pages are described in one run. Each entry starts with
// name, kind, page and quoted caption separated by tabs, and its tip follows indented on the next
// line.
TEST_F(CliSession, DescribeSaysWhatAControlIsForAsItsTipDoes) {
  Outcome r = run({"describe", "ALC", "AGCBar", "BF", "af_1tim"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(has(r.out, "ALC\tRadioGroup\tEasy\t\"ALC\"\n  ALC (automatic light control)")) << r.out;
  EXPECT_TRUE(has(r.out, "Sends 21 48 01 00 nn")) << r.out;
  EXPECT_TRUE(has(r.out, "AGCBar\tTrackBar\tEasy\t\"AGC\"\n")) << r.out;
  EXPECT_TRUE(has(r.out, "Range 0..8. Sends 21 1A 01 nn 300 ms after the bar stops")) << r.out;
  EXPECT_TRUE(has(r.out, "BF\tCheckBox\tKizu\t\"BF\"\n  Row 2B: the F (FIX) flag.")) << r.out;
  EXPECT_TRUE(has(r.out, "af_1tim\tButton\tAF\t\"1time\"\n  1time: one sample.")) << r.out;
  // describe works from the tool's control table alone, so the camera receives nothing.
  EXPECT_TRUE(camera->camera().received().empty()) << "no camera needed";

  r = run({"--json", "describe", "SW1"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(has(r.out, "\"describe\":[{\"name\":\"SW1\",\"kind\":\"MenuItem\"")) << r.out;
  EXPECT_TRUE(has(r.out, "\"tip\":\"SW: opens the push-switch window (Z3K7-SW)")) << r.out;

  // One unknown name fails the whole run with the usage exit and nothing on stdout, even for the
  // known ALC named before it.
  r = run({"describe", "ALC", "NoSuchControl"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_TRUE(has(r.err, "no control named 'NoSuchControl'")) << r.err;
  EXPECT_TRUE(r.out.empty());
}

}  // namespace
}  // namespace z3u70::cli
