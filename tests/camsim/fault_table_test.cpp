// Faults in the middle of every long operation, page read, chain and
// service command, across processes: z3u70 against z3u70-camsim on a
// pseudo-terminal, the camera spoiling one answer half-way through, putting
// it out of place (late, twice, for another command), or going away there so
// that the port vanishes. Each operation must end by itself, with its
// documented exit code, say where it stopped, and leave the camera's EEPROM
// and the file on disk as it says.
#include "camsim/camsim_run.h"

namespace z3u70::testing {
namespace {

// ---- the table ---------------------------------------------------------------

struct Operation {
  const char* name;
  std::vector<std::string> command;
  const char* middle;  // camsim's CMD#N: an answer half-way through
  // What the messages say of where it stopped (one of several, split by '|').
  const char* stopSays;
  // What must hold of the camera and the file, given how the run ended.
  void (*check)(const Outcome&);
};

void eepromUntouched(const Outcome& r) {
  EXPECT_EQ(r.eeprom, images().camera) << "a read changed the camera's EEPROM";
}

void backupChecks(const Outcome& r) {
  eepromUntouched(r);
  EXPECT_EQ(r.outFolder, std::vector<std::string>{"cam.dat"}) << "nothing but the file, no half-written copy";
  if (r.exitCode == 0)
    EXPECT_EQ(wordsOf(r.savedFile), images().camera) << "the complete new file";
  else
    EXPECT_EQ(r.savedFile, images().otherText) << "the old file, as it was";
}

void singleRestoreChecks(const Outcome& r) {
  const Words& before = images().camera;
  const Words& file = images().other;
  if (r.exitCode == 0) {
    EXPECT_EQ(r.eeprom, file);
    EXPECT_TRUE(has(r.out, "written and verified")) << r.out;
    return;
  }
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      r.err, m, std::regex("stopped at word ([0-9]+) .*The camera took ([0-9]+) words before it")))
      << r.err;
  const unsigned at = std::stoul(m[1]);
  ASSERT_EQ(std::stoul(m[2]), at);
  for (const auto& [address, word] : r.eeprom) {
    SCOPED_TRACE(address);
    if (address < at)
      EXPECT_EQ(word, file.at(address)) << "a word the message says was written";
    else if (address > at)
      EXPECT_EQ(word, before.at(address)) << "a word the message says was not sent";
    else
      EXPECT_TRUE(word == file.at(address) || word == before.at(address));
  }
}

void blockRestoreChecks(const Outcome& r) {
  if (r.exitCode == 0) {
    EXPECT_EQ(r.eeprom, images().other);
    EXPECT_TRUE(has(r.out, "written and verified")) << r.out;
    return;
  }
  EXPECT_TRUE(has(r.err, "may or may not have taken the block")) << r.err;
  EXPECT_TRUE(r.eeprom == images().camera || r.eeprom == images().other)
      << "the block is taken whole or not at all";
}

void eepReadChecks(const Outcome& r) {
  eepromUntouched(r);
  if (r.exitCode == 0) EXPECT_TRUE(r.out.rfind("A ", 0) == 0 && has(r.out, "\nO ")) << r.out;
}

void afChecks(const Outcome& r) {
  eepromUntouched(r);
  if (r.exitCode == 0) EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 20) << r.out;
}

const Operation kOperations[] = {
    {"backup",
     {"--service", "--yes", "backup", "{cam}"},
     "310C#500",
     "Camera->PC stopped at word",
     backupChecks},
    {"restore",
     {"--service", "restore", "{other}"},
     "210C#500",
     "PC->Camera(Single) stopped at word",
     singleRestoreChecks},
    {"block_restore",
     {"--service", "restore", "{other}", "--batch"},
     "block#1",
     "PC->Camera stopped",
     blockRestoreChecks},
    {"eep_read", {"--service", "defects", "read"}, "313612#8", "EEP READ stopped at row H", eepReadChecks},
    {"defect_table_load",
     {"--service", "click", "kizu_load", "get", "Defect_A"},
     "313A42#1",
     "Load stopped at chunk 3 of 6",
     eepromUntouched},
    {"af_sampling",
     {"af-sample", "--count", "20"},
     "3139#10",
     "af-sample stopped after 9 of 20 samples",
     afChecks},
    // Page reads, chains and the service commands, each hit half-way.
    {"easy_read", {"info"}, "3160#5", "page read stopped at step 5|refused 31 60 04", eepromUntouched},
    {"title",
     {"set", "CName=ABCDEFGHIJKLMNOPQRST", "click", "SetTitle"},
     "2110#2",
     "Title stopped",
     eepromUntouched},
    {"partner_read", {"set", "BLC=1"}, "3148", "BLC stopped", eepromUntouched},
    {"awb_polls", {"set", "wb_select=1", "click", "AWB"}, "311B04#2", "AWB stopped", eepromUntouched},
    {"defect_read",
     {"--service", "click", "KizuRead", "get", "kin_x1"},
     "313602",
     "Defect Read stopped|refused 31 36 02",
     eepromUntouched},
    {"eeprom_reads",
     {"--service", "eeprom", "read", "10", "4"},
     "310C0012",
     "refused 31 0C 00 12|port /dev/pts",
     eepromUntouched},
};

struct FaultKind {
  const char* name;
  int exitCode;  // 0: the link recovers by itself
};

const FaultKind kFaults[] = {
    {"drop", 0},
    {"bad-crc", 0},
    {"no-etx", 0},
    {"noise", 0},
    {"acknak", 0},
    {"split", 0},
    {"bad-status", 4},
    {"delay", 0},
    {"hangup", 2},
    // Answers out of place: late, for another command, twice, the one
    // before again, or another command's instead. None of them stops
    // anything: the link takes each answer for its own command only.
    {"late=1100", 0},
    {"late=1500", 0},
    {"late=3000", 0},
    {"stray", 0},
    {"twice", 0},
    {"stale", 0},
    {"wrong", 0},
};

struct Case {
  const Operation* op;
  const FaultKind* fault;
};

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const auto& op : kOperations)
    for (const auto& f : kFaults) cases.push_back({&op, &f});
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.op->name << " with " << c.fault->name << " at " << c.op->middle;
}

class FaultInTheMiddle : public ::testing::TestWithParam<Case> {};

TEST_P(FaultInTheMiddle, EndsAsItSaysAndLeavesCameraAndFileAsItSays) {
  const Case& c = GetParam();
  ASSERT_FALSE(images().camera.empty()) << "z3u70-camsim gave no EEPROM image";
  const Outcome r =
      runAgainstFault({"--fault", std::string(c.fault->name) + "@" + c.op->middle}, c.op->command);
  SCOPED_TRACE("stdout:\n" + r.out + "stderr:\n" + r.err);
  ASSERT_NE(r.exitCode, -1) << "z3u70 did not end";
  EXPECT_EQ(r.exitCode, c.fault->exitCode);
  if (r.exitCode != 0) {
    bool said = false;
    std::istringstream alternatives(c.op->stopSays);
    for (std::string part; std::getline(alternatives, part, '|');) said = said || has(r.err, part);
    EXPECT_TRUE(said) << "where it stopped: " << c.op->stopSays;
  }
  if (c.fault->exitCode == 2) EXPECT_TRUE(has(r.err, "port")) << "that the port was lost";
  ASSERT_EQ(r.eeprom.size(), 1023u) << "z3u70-camsim wrote no EEPROM at exit";
  c.op->check(r);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.op->name) + "_" + info.param.fault->name;
  for (char& ch : name)
    if (ch == '-' || ch == '=') ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryLongOperation, FaultInTheMiddle, ::testing::ValuesIn(allCases()), caseName);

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
