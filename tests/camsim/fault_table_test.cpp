// Faults in the middle of every long operation, across processes: z3u70
// against z3u70-camsim on a pseudo-terminal, the camera spoiling one answer
// half-way through (or going away there, so that the port vanishes). Each
// operation must end by itself, with its documented exit code, say where it
// stopped, and leave the camera's EEPROM and the file on disk as it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "camsim/child_process.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

// The longest fault is a lost answer to the adjustment block: the link waits
// 30 s for it before sending it again.
constexpr auto kRunTimeout = std::chrono::seconds(100);

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

using Words = std::map<unsigned, unsigned>;  // EEPROM address -> word

// The data records of an adjustment data file.
Words wordsOf(const std::string& fileText) {
  Words w;
  std::istringstream in(fileText);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 12 || (line.compare(0, 4, "210C") != 0 && line.compare(0, 4, "210c") != 0)) continue;
    w[std::stoul(line.substr(4, 4), nullptr, 16)] = std::stoul(line.substr(8, 4), nullptr, 16);
  }
  return w;
}

// The camera's own adjustment (seed 1), and a file that differs from it in
// every seventh word, to restore.
struct Images {
  std::string cameraText, otherText;
  Words camera, other;
};

const Images& images() {
  static const Images im = [] {
    Images i;
    TempDir dir;
    Child camsim({bin("z3u70-camsim"), "--pty", "--dump", dir.file("camera.dat")});
    if (camsim.firstLine(kStartTimeout).empty()) return i;
    camsim.stop();
    i.cameraText = readAll(dir.file("camera.dat"));
    std::istringstream in(i.cameraText);
    int n = 0;
    for (std::string line; std::getline(in, line); ++n) {
      if (line.compare(0, 4, "210C") == 0 && n % 7 == 0) {
        char word[5];
        std::snprintf(word, sizeof word, "%04lX",
                      (std::stoul(line.substr(8, 4), nullptr, 16) ^ 0x5A5A) & 0xFFFF);
        line.replace(8, 4, word);
      }
      i.otherText += line + "\n";
    }
    i.camera = wordsOf(i.cameraText);
    i.other = wordsOf(i.otherText);
    return i;
  }();
  return im;
}

// One run: camsim with its fault, the tool's command, what came of it.
struct Outcome {
  int exitCode = -1;
  std::string out, err;
  Words eeprom;           // the camera's EEPROM when it was done
  std::string savedFile;  // the backup's target afterwards
  std::vector<std::string> outFolder;
};

Outcome runAgainstFault(const std::vector<std::string>& fault, const std::vector<std::string>& command) {
  TempDir dir;
  Outcome r;
  writeAll(dir.file("other.dat"), images().otherText);
  std::filesystem::create_directory(dir.file("out"));
  // An older file where the backup goes: kept whole unless the new one is.
  writeAll(dir.file("out/cam.dat"), images().otherText);

  std::vector<std::string> camsimArgs = {bin("z3u70-camsim"), "--pty", "--dump", dir.file("end.dat")};
  camsimArgs.insert(camsimArgs.end(), fault.begin(), fault.end());
  Child camsim(camsimArgs);
  const std::string announced = camsim.firstLine(kStartTimeout);
  if (announced.empty()) return r;

  std::vector<std::string> args = {bin("z3u70"), "--port", announced.substr(announced.find(' ') + 1)};
  for (std::string a : command) {
    if (a == "{other}") a = dir.file("other.dat");
    if (a == "{cam}") a = dir.file("out/cam.dat");
    args.push_back(a);
  }
  Child tool(args, {}, dir.file("stderr.txt"));
  r.out = tool.output(kRunTimeout);
  r.exitCode = tool.exitCode(std::chrono::seconds(5));
  tool.stop();
  camsim.stop();
  r.err = readAll(dir.file("stderr.txt"));
  r.eeprom = wordsOf(readAll(dir.file("end.dat")));
  r.savedFile = readAll(dir.file("out/cam.dat"));
  for (const auto& e : std::filesystem::directory_iterator(dir.file("out")))
    r.outFolder.push_back(e.path().filename().string());
  return r;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- the table ---------------------------------------------------------------

struct Operation {
  const char* name;
  std::vector<std::string> command;
  const char* middle;  // camsim's CMD#N: an answer half-way through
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
};

struct FaultKind {
  const char* name;
  int exitCode;  // 0: the link recovers by itself
};

const FaultKind kFaults[] = {
    {"drop", 0},  {"bad-crc", 0},    {"no-etx", 0}, {"noise", 0},  {"acknak", 0},
    {"split", 0}, {"bad-status", 4}, {"delay", 0},  {"hangup", 2},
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
  if (r.exitCode != 0) EXPECT_TRUE(has(r.err, c.op->stopSays)) << "where it stopped";
  if (c.fault->exitCode == 2) EXPECT_TRUE(has(r.err, "port")) << "that the port was lost";
  ASSERT_EQ(r.eeprom.size(), 1023u) << "z3u70-camsim wrote no EEPROM at exit";
  c.op->check(r);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.op->name) + "_" + info.param.fault->name;
  for (char& ch : name)
    if (ch == '-') ch = '_';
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
