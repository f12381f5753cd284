// Faults in the middle of every long operation, page read, chain and
// service command (the table of support/fault_table.h), in process: the
// command line against the simulated camera on the fake clock, each fault
// read from its --fault string and armed as z3u70-camsim arms it, and a
// hang-up taking the port away under the tool as the end of camsim does.
#include "support/fault_table.h"

#include <filesystem>

#include "cli/cli_session.h"
#include "sim/programs/camsim_options.h"
#include "support/temp_dir.h"

namespace z3u70::cli {
namespace {

using testing::FaultCase;
using testing::FaultRun;
using testing::Images;

// The port's name as the tool knows the in-memory line, which a lost
// port's message gives.
constexpr const char* kPort = "COM1";

class FaultTable : public CliSession {
 protected:
  // The camera's own adjustment, and the file to restore that differs from
  // it in every seventh word: set by each run from its camera as it starts.
  Images images;

  // One run: a camera given z3u70-camsim's options (`camsim`, as its command
  // line takes them), the tool's command, what came of it.
  FaultRun runAgainstFault(const std::vector<std::string>& camsim, const std::vector<std::string>& command) {
    // The parser wants the line camsim is to serve; here it is this
    // process's in-memory line, which stands in for the pseudo-terminal.
    std::vector<std::string> camsimArgs = {"--pty"};
    camsimArgs.insert(camsimArgs.end(), camsim.begin(), camsim.end());
    const sim::CamsimOptions options = sim::parseCamsimArgs(camsimArgs);
    camera = std::make_unique<sim::SimulatedLine>(loop, options.sim, sim::SimulatedLine::OnHangup::LosePort);
    sim::armFaults(camera->camera(), options.faults);
    images = testing::imagesFrom(camera->camera().state().adjustFileText());

    testing::TempDir dir;
    testing::writeAll(dir.file("other.dat"), images.otherText);
    std::filesystem::create_directory(dir.file("out"));
    testing::writeAll(dir.file("out/cam.dat"), images.otherText);
    std::vector<std::string> args;
    for (std::string a : command) {
      if (a == "{other}") a = dir.file("other.dat");
      if (a == "{cam}") a = dir.file("out/cam.dat");
      args.push_back(a);
    }
    const Outcome ran = run(args);

    FaultRun r;
    r.exitCode = ran.code;
    r.out = ran.out;
    r.err = ran.err;
    // As camsim at its end: a command already on the camera's wire is taken.
    camera->camera().takeWhatArrived();
    r.eeprom = testing::wordsOf(camera->camera().state().adjustFileText());
    r.savedFile = testing::readAll(dir.file("out/cam.dat"));
    for (const auto& e : std::filesystem::directory_iterator(dir.file("out")))
      r.outFolder.push_back(e.path().filename().string());
    return r;
  }
};

class FaultInTheMiddle : public FaultTable, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInTheMiddle, EndsAsItSaysAndLeavesCameraAndFileAsItSays) {
  const FaultCase& c = GetParam();
  const FaultRun r = runAgainstFault({"--fault", c.option()}, c.op->command);
  testing::expectEndedAsItSays(c, r, images, kPort);
}

INSTANTIATE_TEST_SUITE_P(EveryLongOperation, FaultInTheMiddle, ::testing::ValuesIn(testing::everyFaultCase()),
                         testing::faultCaseName);

// The reset that ends a single restore needs no answer: one that comes is
// taken (never for the verify's first read), one that is late or never
// comes does not fail the restore, and the words are verified.
TEST_F(FaultTable, ResetAnsweredLate) {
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
    const FaultRun r = runAgainstFault({"--fault", "delay@F1#1", "--delay", row.delayMs},
                                       {"--service", "restore", "{other}"});
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    EXPECT_TRUE(has(r.out + r.err, row.says)) << r.out << r.err;
    EXPECT_EQ(r.eeprom, images.other);
  }
}

}  // namespace
}  // namespace z3u70::cli
