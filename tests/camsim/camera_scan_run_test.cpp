// z3u70 scan and set-comm-id against z3u70-camsim --ids: several cameras on
// one pseudo-terminal.
#include <gtest/gtest.h>

#include "camsim/camsim_run.h"
#include "camsim/child_process.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

// Members are built in declaration order, so dir exists before camsim's constructor asks it for
// the wire.log path; the one camsim, holding IDs 1, 5 and 9, serves every run of the tool in a
// test.
struct ThreeCameras {
  ThreeCameras() : camsim({bin("z3u70-camsim"), "--pty", "--ids", "1,5,9", "--log", dir.file("wire.log")}) {
    const std::string announced = camsim.firstLine(kStartTimeout);
    // The port is whatever follows the first space of camsim's first line.
    port = announced.substr(announced.find(' ') + 1);
  }
  Ran z3u70(std::vector<std::string> args) {
    // Every run goes to the same port and uses the same dir, and so the same stderr.txt path.
    args.insert(args.begin(), {bin("z3u70"), "--port", port});
    return runToEnd(args, dir);
  }
  TempDir dir;
  Child camsim;
  std::string port;
};

TEST(CameraScanRun, ListsTheCamerasOnTheLineAndAsksOnlyTheIdsGiven) {
  ThreeCameras line;
  const Ran all = line.z3u70({"scan", "--ids", "0-12"});
  EXPECT_EQ(all.code, 0) << all.said;
  EXPECT_TRUE(has(all.said, "1  Z3U70 SIM 1  NTSC  Hi\n5  Z3U70 SIM 5  NTSC  Hi\n9  Z3U70 SIM 9  NTSC  Hi\n"))
      << all.said;

  const Ran some = line.z3u70({"--json", "scan", "--ids", "4-6"});
  EXPECT_EQ(some.code, 0) << some.said;
  EXPECT_TRUE(
      has(some.said,
          R"({"cameras":[{"id":5,"title":"Z3U70 SIM 5","tv":"NTSC","resolution":"Hi","mode":"1:N"}]})"))
      << some.said;

  const Ran none = line.z3u70({"scan", "--ids", "2-4"});
  EXPECT_EQ(none.code, 3) << none.said;
  EXPECT_TRUE(has(none.said, "no camera answered on IDs 2-4")) << none.said;
  // Stopped before the log is read, so no further frame is logged while it is counted.
  line.camsim.stop();
  // The runs asked 0..12, then 4..6, then 2..4: the camera's log names
  // each frame it heard for an ID no camera holds.
  const std::string log = readAll(line.dir.file("wire.log"));
  const auto heard = [&log](int id) {
    const std::string line = "not for this camera: ID " + std::to_string(id) + "\n";
    int n = 0;
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  const struct {
    int id, times;
  } asked[] = {{0, 1}, {2, 2}, {3, 2}, {4, 3}, {6, 2}, {7, 1}, {12, 1}, {13, 0}};
  for (const auto& a : asked) EXPECT_EQ(heard(a.id), a.times) << "ID " << a.id;
  EXPECT_FALSE(has(log, "cmd write")) << "a scan writes nothing";
}

TEST(CameraScanRun, SetCommIdMovesACameraAndTheNextScanFindsItThere) {
  ThreeCameras line;
  const Ran moved = line.z3u70({"--id", "1", "set-comm-id", "7"});
  EXPECT_EQ(moved.code, 0) << moved.said;
  EXPECT_TRUE(has(moved.said, "camera 1 now answers as 7")) << moved.said;
  const Ran after = line.z3u70({"scan", "--ids", "0-12"});
  EXPECT_EQ(after.code, 0) << after.said;
  EXPECT_TRUE(
      has(after.said, "5  Z3U70 SIM 5  NTSC  Hi\n7  Z3U70 SIM 1  NTSC  Hi\n9  Z3U70 SIM 9  NTSC  Hi\n"))
      << after.said;
  // An ID another camera holds is refused by the simulated camera.
  const Ran taken = line.z3u70({"--id", "7", "set-comm-id", "5"});
  // Camera 1 now answers as 7, so this asks camera 7 to take ID 5, which camera 5 holds; the
  // refusal ends the tool with code 4.
  EXPECT_EQ(taken.code, 4) << taken.said;
}

}  // namespace
}  // namespace z3u70::testing
