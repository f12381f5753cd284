// The rows of the fault table (support/fault_table.h) that only real
// processes show, z3u70 against z3u70-camsim on a pseudo-terminal: a line
// that closes because the camera program ended, and block answers late or
// lost on a real line against the link's real timers. Every row of the
// table, these too, runs in process on the fake clock in
// tests/cli/fault_table_test.cpp.
#include "camsim/camsim_run.h"

namespace z3u70::testing {
namespace {

std::vector<FaultCase> acrossProcesses() {
  return {
      // camsim ends: the pseudo-terminal's far end closes under the tool.
      {&operationNamed("backup"), &faultNamed("hangup")},
      // The adjustment block's answer, 3 s late or never (waited for 30 s
      // before the block goes again), with the block's frame on a real line.
      {&operationNamed("block_restore"), &faultNamed("late=3000")},
      {&operationNamed("block_restore"), &faultNamed("drop")},
  };
}

class FaultInTheMiddle : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultInTheMiddle, EndsAsItSaysAndLeavesCameraAndFileAsItSays) {
  const FaultCase& c = GetParam();
  ASSERT_FALSE(images().camera.empty()) << "z3u70-camsim gave no EEPROM image";
  const Outcome r = runAgainstFault({"--fault", c.option()}, c.op->command);
  // The port's name as the tool gives it: a pseudo-terminal's.
  expectEndedAsItSays(c, r, images(), "/dev/pts");
}

INSTANTIATE_TEST_SUITE_P(AcrossProcesses, FaultInTheMiddle, ::testing::ValuesIn(acrossProcesses()),
                         faultCaseName);

}  // namespace
}  // namespace z3u70::testing
