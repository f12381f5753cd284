// z3u70 --report across processes, against z3u70-camsim on a
// pseudo-terminal: the user's Ctrl-C during a backup stops it, and the
// station record still gets its line, saying where the backup stopped,
// with the time of the wall clock.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ctime>
#include <sstream>
#include <string>

#include "camsim/camsim_run.h"
#include "camsim/child_process.h"
#include "support/file_watch.h"
#include "support/json_reader.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

// EEPROM words the camera has been asked for, in its wire log.
int eepromReads(const std::string& wireLog) {
  std::istringstream in(wireLog);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (has(line, " in cmd read g=0C")) ++n;
  return n;
}

// Seconds since 1970 of "2025-03-04T08:15:42Z"; -1 when it is not that form.
std::int64_t utcSeconds(const std::string& text) {
  std::tm tm{};
  char zone = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &zone) != 7 ||
      zone != 'Z' || text.size() != 20)
    return -1;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<std::int64_t>(timegm(&tm));
}

TEST(StationReportAcrossProcesses, CtrlCDuringABackupStopsItAndItsLineIsStillWritten) {
  TempDir dir;
  // Paced as the real line: the backup takes 40 s, so Ctrl-C lands in it.
  Child camsim({bin("z3u70-camsim"), "--pty", "--baud", "9600", "--log", dir.file("wire.log")});
  const std::string announced = camsim.firstLine(kStartTimeout);
  ASSERT_FALSE(announced.empty()) << "z3u70-camsim said nothing";
  const std::string pty = announced.substr(announced.find(' ') + 1);
  const std::string target = dir.file("cam.dat"), report = dir.file("station.jsonl");
  writeAll(target, "kept");

  const auto started = std::chrono::system_clock::now();
  Child tool({bin("z3u70"), "--port", pty, "--service", "--yes", "--report", report, "backup", target}, {},
             dir.file("stderr.txt"));
  ASSERT_TRUE(tool.started());
  // Ctrl-C once the backup is under way (the start-up read asks for one word).
  const std::string asked =
      FileWatch(dir.file("wire.log"))
          .waitFor([](const std::string& log) { return eepromReads(log) >= 20; }, kRunTimeout, tool.pid());
  ASSERT_GE(eepromReads(asked), 20) << readAll(dir.file("stderr.txt"));
  tool.signal(SIGINT);
  EXPECT_EQ(tool.exitCode(kRunTimeout), 130);
  const auto ended = std::chrono::system_clock::now();

  const std::string err = readAll(dir.file("stderr.txt"));
  EXPECT_TRUE(has(err, "z3u70: Camera->PC stopped at word ")) << err;
  EXPECT_EQ(readAll(target), "kept") << "a backup cancelled writes no file";

  std::istringstream lines(readAll(report));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_FALSE(std::getline(lines, line)) << "one line";
  JsonReader reader;
  const auto v = reader.read(readAll(report));
  ASSERT_TRUE(v) << reader.error();
  EXPECT_EQ(v->get("exit")->number, 130);
  EXPECT_EQ(v->get("port")->text, pty);
  EXPECT_EQ(v->get("title")->text, "Z3U70 SIM");
  EXPECT_TRUE(has(v->get("result")->text, ": stopped by Ctrl-C. No file was written; cam.dat is as it was."))
      << v->get("result")->text;
  // Every word the backup asked for but the one Ctrl-C stopped it at (the
  // start-up read asked for one of the 20).
  EXPECT_GE(v->get("words_read")->number, 18);
  EXPECT_LT(v->get("words_read")->number, 1024);
  EXPECT_TRUE(v->get("sha256")->isNull());
  // The time is the wall clock's when the run began, in UTC.
  const std::int64_t at = utcSeconds(v->get("time")->text);
  EXPECT_GE(at, std::chrono::duration_cast<std::chrono::seconds>(started.time_since_epoch()).count() - 1);
  EXPECT_LE(at, std::chrono::duration_cast<std::chrono::seconds>(ended.time_since_epoch()).count());
}

}  // namespace
}  // namespace z3u70::testing
