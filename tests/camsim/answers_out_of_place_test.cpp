// Answers out of place, across processes: z3u70 against z3u70-camsim whose
// answers come late, twice, for another command, or not at all. Whatever
// comes, the tool prints only the answer to its own command, writes nothing
// nobody asked for, sends no start twice, and lets go of what it pressed.
#include "camsim/camsim_run.h"

namespace z3u70::testing {
namespace {

bool wrote(const Outcome& r) {
  for (const auto& c : r.received())
    if (c.rfind("write", 0) == 0) return true;
  return false;
}

int count(const Outcome& r, const std::string& command) {
  const auto got = r.received();
  return static_cast<int>(std::count(got.begin(), got.end(), command));
}

// What a camera that answers at once shows for the same command.
const std::string& shownBy(const std::vector<std::string>& command) {
  static std::map<std::vector<std::string>, std::string> seen;
  auto it = seen.find(command);
  if (it == seen.end()) it = seen.emplace(command, runAgainstFault({}, command).out).first;
  return it->second;
}

// The pages read as a camera that answers at once shows them, and nothing
// written to the camera.
TEST(AnswersOutOfPlace, PagesReadWithLateDoubledOrStrayAnswersShowTheCamerasValuesAndWriteNothing) {
  // "Easy", then "Line" and "Easy2".
  const std::vector<std::string> easy = {"info"};
  const std::vector<std::string> all = {"--service", "info",     "get",  "BiasNum",
                                        "langu_sel", "MASK_HS2", "MoLv", "CommUpDown"};
  const struct {
    std::vector<std::string> fault, command;
  } rows[] = {
      {{"--fault", "slow=1100"}, easy},         // every answer 1.1 s after its command
      {{"--fault", "twice"}, all},              // every answer twice
      {{"--fault", "stray"}, all},              // an answer for another command before every answer
      {{"--fault", "late=3000@3160#5"}, easy},  // one status answer 3 s late
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault[1]);
    const Outcome r = runAgainstFault(row.fault, row.command);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, shownBy(row.command));
    EXPECT_FALSE(wrote(r)) << r.wireLog;
  }
}

TEST(AnswersOutOfPlace, EachCommandPrintsItsOwnAnswer) {
  char word5[5];
  std::snprintf(word5, sizeof word5, "%04X", images().camera.at(5));
  const struct {
    const char* what;
    std::vector<std::string> fault, command;
    std::vector<std::string> lines;  // the end of what is printed
  } rows[] = {
      {"writes answered 1.5 s late, then a read",
       {"--fault", "late=1500@210C:1"},
       {"--service", "eeprom", "write", "5=ABCD", "eeprom", "write", "6=1111", "eeprom", "read", "5"},
       {"0005=ABCD", "0006=1111", "0005=ABCD"}},
      {"a raw command answered late",
       {"--fault", "late=1100@310C:1"},
       {"--service", "send", "31", "0C", "00", "05"},
       {std::string("A0 0C 00 05 ") + std::string(word5, 2) + " " + std::string(word5 + 2, 2) +
        " 00 00 00 00 00 00 00 00 00"}},
      {"reads answered twice", {"--fault", "twice"}, {"--service", "eeprom", "read", "4", "3"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome r = runAgainstFault(row.fault, row.command);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (row.lines.empty()) {
      EXPECT_EQ(r.out, shownBy(row.command));
      continue;
    }
    std::string tail;
    for (const auto& l : row.lines) tail += l + "\n";
    ASSERT_GE(r.out.size(), tail.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
  }
}

// One lost answer costs the loop one wait, not every later sample.
TEST(AnswersOutOfPlace, SamplingAndPollingGoOnAfterOneLostAnswerWithOneCommandSentAgain) {
  const Outcome af = runAgainstFault({"--fault", "drop@3139#5"}, {"af-sample", "--count", "40"});
  EXPECT_EQ(af.exitCode, 0) << af.err;
  EXPECT_EQ(std::count(af.out.begin(), af.out.end(), '\n'), 40) << af.out;
  EXPECT_EQ(count(af, "read g=39 i=00"), 41) << "40 samples, one of them asked for twice";

  const Outcome awb = runAgainstFault({"--fault", "drop@311B04#2"}, {"set", "wb_select=1", "click", "AWB"});
  EXPECT_EQ(awb.exitCode, 0) << awb.err;
  EXPECT_EQ(count(awb, "write g=1B i=04"), 1);
  EXPECT_EQ(count(awb, "read g=1B i=04"), 4) << "three polls while the run lasts, one of them twice";
}

TEST(AnswersOutOfPlace, AStartWhoseAnswerIsLostIsNeverSentTwice) {
  const struct {
    const char* what;
    std::vector<std::string> command;
    const char* start;
    const char* says;
  } rows[] = {
      {"AWB", {"set", "wb_select=1", "click", "AWB"}, "211B04", "the start of an AWB run"},
      {"one-push AF", {"click", "OnePushAF"}, "214503", "the start of one-push AF"},
      {"the lens adjustment",
       {"--service", "click", "AdjustGo"},
       "21450400",
       "the start of the lens adjustment"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome r = runAgainstFault({"--fault", std::string("drop@") + row.start}, row.command);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
    EXPECT_TRUE(has(r.err, "may or may not have carried it out")) << r.err;
    int starts = 0;
    for (const auto& c : r.received())
      if (c == "write g=1B i=04" || c == "write g=45 i=03" || c == "write g=45 i=04") ++starts;
    EXPECT_EQ(starts, 1) << r.wireLog;
  }
}

TEST(AnswersOutOfPlace, TheLastActionReachesTheCameraAndAPressIsAlwaysLetGo) {
  for (Line line : {Line::Pty, Line::Tcp}) {
    SCOPED_TRACE(line == Line::Pty ? "pty" : "tcp");
    const Outcome reset = runAgainstFault({}, {"click", "ResetButton"}, line);
    EXPECT_EQ(reset.exitCode, 0) << reset.err;
    ASSERT_FALSE(reset.received().empty());
    EXPECT_EQ(reset.received().back(), "reset g=00 i=00") << reset.wireLog;
  }
  const Outcome zoom = runAgainstFault({"--fault", "drop@21550001"}, {"--service", "click", "mz_tele"});
  const auto got = zoom.received();
  const auto press = std::find(got.begin(), got.end(), "write g=55 i=00");
  ASSERT_NE(press, got.end());
  EXPECT_NE(std::find(press + 1, got.end(), "write g=55 i=00"), got.end()) << "the stop after the press";
  EXPECT_TRUE(has(zoom.wireLog, "02 21 55 00 00 ")) << zoom.wireLog;
}

}  // namespace
}  // namespace z3u70::testing
