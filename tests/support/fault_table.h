#pragma once
// Faults in the middle of every long operation, page read, chain and
// service command: the camera spoiling one answer half-way through, putting
// it out of place (late, twice, for another command), or going away there so
// that the port vanishes. Each operation must end by itself, with its
// documented exit code, say where it stopped, and leave the camera's EEPROM
// and the file on disk as it says.
//
// One table for both ways of running it: z3u70 against z3u70-camsim across
// processes, and the command line against the simulated camera in process.
// Each fault is written as camsim's --fault takes it, KIND@WHERE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace z3u70::testing {

using Words = std::map<unsigned, unsigned>;  // EEPROM address -> word

// The data records of an adjustment data file.
inline Words wordsOf(const std::string& fileText) {
  Words w;
  std::istringstream in(fileText);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 12 || (line.compare(0, 4, "210C") != 0 && line.compare(0, 4, "210c") != 0)) continue;
    w[std::stoul(line.substr(4, 4), nullptr, 16)] = std::stoul(line.substr(8, 4), nullptr, 16);
  }
  return w;
}

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The camera's own adjustment, and a file that differs from it in every
// seventh word, to restore.
struct Images {
  std::string cameraText, otherText;
  Words camera, other;
};

inline Images imagesFrom(const std::string& cameraText) {
  Images i;
  i.cameraText = cameraText;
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
}

// How one run ended: what the tool printed and exited with, the camera's
// EEPROM when it was done, and the backup's folder.
struct FaultRun {
  int exitCode = -1;
  std::string out, err;
  Words eeprom;
  std::string savedFile;  // the backup's target afterwards
  std::vector<std::string> outFolder;
};

// ---- the table ---------------------------------------------------------------

// Each operation runs with "{other}" standing for a file of Images::other
// and "{cam}" for out/cam.dat, which holds Images::otherText beforehand: an
// older file where the backup goes, kept whole unless the new one is.
struct Operation {
  const char* name;
  std::vector<std::string> command;
  const char* middle;  // camsim's CMD#N: an answer half-way through
  // What the messages say of where it stopped (one of several, split by '|').
  const char* stopSays;
  // What must hold of the camera and the file, given how the run ended.
  void (*check)(const FaultRun&, const Images&);
};

inline void eepromUntouched(const FaultRun& r, const Images& im) {
  EXPECT_EQ(r.eeprom, im.camera) << "a read changed the camera's EEPROM";
}

inline void backupChecks(const FaultRun& r, const Images& im) {
  eepromUntouched(r, im);
  EXPECT_EQ(r.outFolder, std::vector<std::string>{"cam.dat"}) << "nothing but the file, no half-written copy";
  if (r.exitCode == 0)
    EXPECT_EQ(wordsOf(r.savedFile), im.camera) << "the complete new file";
  else
    EXPECT_EQ(r.savedFile, im.otherText) << "the old file, as it was";
}

inline void singleRestoreChecks(const FaultRun& r, const Images& im) {
  const Words& before = im.camera;
  const Words& file = im.other;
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

inline void blockRestoreChecks(const FaultRun& r, const Images& im) {
  if (r.exitCode == 0) {
    EXPECT_EQ(r.eeprom, im.other);
    EXPECT_TRUE(has(r.out, "written and verified")) << r.out;
    return;
  }
  EXPECT_TRUE(has(r.err, "may or may not have taken the block")) << r.err;
  EXPECT_TRUE(r.eeprom == im.camera || r.eeprom == im.other) << "the block is taken whole or not at all";
}

inline void eepReadChecks(const FaultRun& r, const Images& im) {
  eepromUntouched(r, im);
  if (r.exitCode == 0) EXPECT_TRUE(r.out.rfind("A ", 0) == 0 && has(r.out, "\nO ")) << r.out;
}

inline void afChecks(const FaultRun& r, const Images& im) {
  eepromUntouched(r, im);
  if (r.exitCode == 0) EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 20) << r.out;
}

inline const Operation kOperations[] = {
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
     "refused 31 0C 00 12|port {port}",
     eepromUntouched},
};

struct FaultKind {
  const char* name;
  int exitCode;  // 0: the link recovers by itself
};

inline const FaultKind kFaults[] = {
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

inline const Operation& operationNamed(const std::string& name) {
  for (const auto& op : kOperations)
    if (name == op.name) return op;
  throw std::invalid_argument("no operation " + name);
}
inline const FaultKind& faultNamed(const std::string& name) {
  for (const auto& f : kFaults)
    if (name == f.name) return f;
  throw std::invalid_argument("no fault " + name);
}

struct FaultCase {
  const Operation* op;
  const FaultKind* fault;
  // The fault as camsim's --fault takes it.
  std::string option() const { return std::string(fault->name) + "@" + op->middle; }
};

inline std::vector<FaultCase> everyFaultCase() {
  std::vector<FaultCase> cases;
  for (const auto& op : kOperations)
    for (const auto& f : kFaults) cases.push_back({&op, &f});
  return cases;
}

inline void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.op->name << " with " << c.fault->name << " at " << c.op->middle;
}

inline std::string faultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  std::string name = std::string(info.param.op->name) + "_" + info.param.fault->name;
  for (char& ch : name)
    if (ch == '-' || ch == '=') ch = '_';
  return name;
}

// What every row holds of its run: its exit code, where the messages say it
// stopped (on the port `port` when it was lost), then the operation's own.
inline void expectEndedAsItSays(const FaultCase& c, const FaultRun& r, const Images& im,
                                const std::string& port) {
  SCOPED_TRACE("stdout:\n" + r.out + "stderr:\n" + r.err);
  ASSERT_NE(r.exitCode, -1) << "z3u70 did not end";
  EXPECT_EQ(r.exitCode, c.fault->exitCode);
  if (r.exitCode != 0) {
    bool said = false;
    std::istringstream alternatives(c.op->stopSays);
    for (std::string part; std::getline(alternatives, part, '|');) {
      if (const auto at = part.find("{port}"); at != std::string::npos) part.replace(at, 6, port);
      said = said || has(r.err, part);
    }
    EXPECT_TRUE(said) << "where it stopped: " << c.op->stopSays;
  }
  if (c.fault->exitCode == 2) EXPECT_TRUE(has(r.err, "port")) << "that the port was lost";
  ASSERT_EQ(r.eeprom.size(), 1023u) << "the camera's EEPROM was not read at the end";
  c.op->check(r, im);
}

}  // namespace z3u70::testing
