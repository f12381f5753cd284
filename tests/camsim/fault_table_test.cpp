// The fault table (support/fault_table.h) across processes: z3u70 against
// z3u70-camsim on a pseudo-terminal, each row's fault given to camsim as
// its --fault.
#include "camsim/camsim_run.h"

namespace z3u70::testing {
namespace {

class FaultInTheMiddle : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultInTheMiddle, EndsAsItSaysAndLeavesCameraAndFileAsItSays) {
  const FaultCase& c = GetParam();
  ASSERT_FALSE(images().camera.empty()) << "z3u70-camsim gave no EEPROM image";
  const Outcome r = runAgainstFault({"--fault", c.option()}, c.op->command);
  // The port's name as the tool gives it: a pseudo-terminal's.
  expectEndedAsItSays(c, r, images(), "/dev/pts");
}

INSTANTIATE_TEST_SUITE_P(EveryLongOperation, FaultInTheMiddle, ::testing::ValuesIn(everyFaultCase()),
                         faultCaseName);

// The reset that ends a single restore needs no answer: one that comes is
// taken (never for the verify's first read), one that is late or never
// comes does not fail the restore, and the words are verified.
TEST(FaultInTheMiddle, ResetAnsweredLate) {
  const struct {
    const char* delayMs;
    int exitCode;
    const char* says;
  } rows[] = {
      {"1500", 0, "written and verified"},
      {"5000", 0, "written and verified"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.delayMs);
    const Outcome r = runAgainstFault({"--fault", "delay@F1#1", "--delay", row.delayMs},
                                      {"--service", "restore", "{other}"});
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    EXPECT_TRUE(has(r.out + r.err, row.says)) << r.out << r.err;
    EXPECT_EQ(r.eeprom, images().other);
  }
}

}  // namespace
}  // namespace z3u70::testing
