// --report: the station record each run of backup, restore, verify, compare
// or defects write appends, run through the command line against the
// simulated camera on the fake clock. Each line is read back by a strict
// JSON reader, as the factory's tools would read it.
#include <sys/stat.h>

#include <csignal>
#include <regex>
#include <sstream>

#include "cli/cli_session.h"
#include "cli/sha256.h"
#include "sim/camera_state.h"
#include "support/file_size_limit.h"
#include "support/forwarding_device.h"
#include "support/json_reader.h"
#include "support/temp_dir.h"
#include "transfer/adjust_file.h"

namespace z3u70::cli {
namespace {

// A simulated camera whose line is paced at `baud` (0: answers at once).
sim::SimOptions pacedAt(int baud) {
  sim::SimOptions o;
  o.baud = baud;
  return o;
}

using testing::JsonReader;
using testing::JsonValue;
using testing::readAll;
using testing::TempDir;
using testing::writeAll;

// Every line of the record, each read as JSON; a line that is no JSON fails
// the test.
std::vector<JsonValue> recordLines(const std::string& path) {
  std::vector<JsonValue> lines;
  std::istringstream in(readAll(path));
  JsonReader reader;
  for (std::string line; std::getline(in, line);) {
    const auto v = reader.read(line);
    EXPECT_TRUE(v) << reader.error() << ": " << line;
    if (v) lines.push_back(*v);
  }
  return lines;
}

std::string text(const JsonValue& v, const char* key) {
  const JsonValue* m = v.get(key);
  return m && m->isString() ? m->text : std::string("<not a string>");
}

int number(const JsonValue& v, const char* key) {
  const JsonValue* m = v.get(key);
  return m && m->isNumber() ? static_cast<int>(m->number) : -1;
}

bool isNull(const JsonValue& v, const char* key) {
  const JsonValue* m = v.get(key);
  return m && m->isNull();
}

// A port that is not there.
class NoSuchPort : public SerialDeviceFactory {
 public:
  std::unique_ptr<SerialDevice> create(int) override { return nullptr; }
};

class StationReport : public CliSession {
 protected:
  TempDir dir;
  const std::string report = dir.file("station.jsonl");
  sim::CameraState& cam() { return camera->camera().state(); }
  std::string write(const char* name, const std::string& bytes) {
    const std::string p = dir.file(name);
    writeAll(p, bytes);
    return p;
  }
  // A run with --report, on a fresh camera.
  Outcome runReported(std::vector<std::string> args, SerialDeviceFactory* ports = nullptr) {
    args.insert(args.begin(), {"--report", report});
    return run(args, ports);
  }
  // The title the tool shows for the camera, without the blanks that fill
  // it to 20 characters.
  std::string shownTitle() {
    const Outcome r = run({"--json", "get", "CName"});
    JsonReader reader;
    const auto v = reader.read(r.out);
    if (!v || !v->get("CName")) return "<none>";
    std::string title = v->get("CName")->text;
    return title.erase(title.find_last_not_of(' ') + 1);
  }
};

// Each command appends one line: what it did, to which camera, with which
// file, and how it ended.
TEST_F(StationReport, EachCommandAppendsOneLineSayingWhatItDid) {
  const std::string title = shownTitle();
  ASSERT_EQ(title, "Z3U70 SIM");
  const std::string own = cam().adjustFileText();
  const std::string other = sim::CameraState(9).adjustFileText();
  auto words = cam().eeprom;
  for (unsigned a : {7u, 300u, 1000u}) words[a] ^= 0x0101;
  const std::string three = adjust::writeAdjustFile(words);
  words[1] ^= 0x0001;
  const std::string four = adjust::writeAdjustFile(words);
  const std::string backupPath = dir.file("cam.dat");

  const struct {
    std::vector<std::string> args;
    std::string file;      // what the record names as the file; "" none
    std::string contents;  // of the file, as read or written
    std::string fileB, contentsB;
    int read, written, verified, differing, exit;
    std::string result;  // how the result begins
    bool offline = false;
  } rows[] = {
      {{"--service", "backup", backupPath},
       backupPath,
       own,
       "",
       "",
       1024,
       0,
       0,
       0,
       kExitOk,
       "Camera->PC: 1023 words saved in cam.dat."},
      {{"--service", "restore", write("other.dat", other)},
       dir.file("other.dat"),
       other,
       "",
       "",
       1023,
       1023,
       1023,
       0,
       kExitOk,
       "PC->Camera(Single): written and verified"},
      {{"--service", "restore", dir.file("other.dat"), "--no-verify"},
       dir.file("other.dat"),
       other,
       "",
       "",
       0,
       1023,
       0,
       0,
       kExitOk,
       "PC->Camera(Single): 1023 words written and the camera reset."},
      // The camera is read whole first; only the three words are written
      // and read back, and the file is compared whole.
      {{"--service", "restore", write("three.dat", three), "--changed-only"},
       dir.file("three.dat"),
       three,
       "",
       "",
       1023 + 3,
       3,
       1023,
       0,
       kExitOk,
       "PC->Camera(Changed): written and verified"},
      // The block: word 1023, which no file gives, is read first.
      {{"--service", "restore", dir.file("other.dat"), "--batch"},
       dir.file("other.dat"),
       other,
       "",
       "",
       1 + 1023,
       1023,
       1023,
       0,
       kExitOk,
       "PC->Camera: written and verified"},
      {{"--service", "verify", write("four.dat", four)},
       dir.file("four.dat"),
       four,
       "",
       "",
       1023,
       0,
       1023,
       4,
       kExitDiffers,
       "Verify: 4 words differ between camera and four.dat"},
      {{"--service", "compare", "camera", dir.file("four.dat")},
       dir.file("four.dat"),
       four,
       "",
       "",
       1023,
       0,
       1023,
       4,
       kExitDiffers,
       "Verify: 4 words differ"},
      {{"compare", dir.file("three.dat"), dir.file("four.dat")},
       dir.file("three.dat"),
       three,
       dir.file("four.dat"),
       four,
       0,
       0,
       1023,
       1,
       kExitDiffers,
       "1 word differs between three.dat and four.dat",
       true},
      {{"--service", "defects", "write", "C", "2AB", "0F0", "on", "fix"},
       "",
       "",
       "",
       "",
       2 * 15,
       2,
       2,
       0,
       kExitOk,
       "C 02AB 00F0 1 1 0"},
  };
  std::size_t lines = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    BareLine nothing(loop);
    const Outcome r = runReported(row.args, row.offline ? &nothing : nullptr);
    EXPECT_EQ(r.code, row.exit) << r.err;
    const auto got = recordLines(report);
    ASSERT_EQ(got.size(), ++lines) << "one line a run";
    const JsonValue& v = got.back();
    EXPECT_EQ(text(v, "time"), "2025-03-04T08:15:00Z");
    EXPECT_TRUE(std::regex_match(text(v, "version"), std::regex("[0-9]+(\\.[0-9]+)*"))) << text(v, "version");
    std::string command;
    for (std::size_t i = row.args[0] == "--service" ? 1 : 0; i < row.args.size(); ++i)
      command += (command.empty() ? "" : " ") + row.args[i];
    EXPECT_EQ(text(v, "command"), command);
    if (row.offline) {
      for (const char* key : {"port", "id", "title"}) EXPECT_TRUE(isNull(v, key)) << key;
    } else {
      EXPECT_EQ(text(v, "port"), "COM1");
      EXPECT_EQ(number(v, "id"), 1);
      EXPECT_EQ(text(v, "title"), title);
    }
    if (row.file.empty()) {
      for (const char* key : {"file", "sha256"}) EXPECT_TRUE(isNull(v, key)) << key;
    } else {
      EXPECT_EQ(text(v, "file"), row.file);
      EXPECT_EQ(text(v, "sha256"), sha256Hex(row.contents));
    }
    if (row.fileB.empty()) {
      for (const char* key : {"file_b", "sha256_b"}) EXPECT_TRUE(isNull(v, key)) << key;
    } else {
      EXPECT_EQ(text(v, "file_b"), row.fileB);
      EXPECT_EQ(text(v, "sha256_b"), sha256Hex(row.contentsB));
    }
    EXPECT_EQ(number(v, "words_read"), row.read);
    EXPECT_EQ(number(v, "words_written"), row.written);
    EXPECT_EQ(number(v, "words_verified"), row.verified);
    EXPECT_EQ(number(v, "words_differing"), row.differing);
    EXPECT_EQ(text(v, "result").rfind(row.result, 0), 0u) << text(v, "result");
    EXPECT_EQ(number(v, "exit"), row.exit);
    ASSERT_TRUE(v.get("seconds") && v.get("seconds")->isNumber());
    EXPECT_GE(v.get("seconds")->number, 0);
  }
  EXPECT_EQ(readAll(backupPath), own) << "the backup recorded is the file written";
}

// The result is what the run printed: its last line when it succeeded,
// what it said on standard error when it did not.
TEST_F(StationReport, TheResultIsWhatTheRunPrinted) {
  const std::string path = write("other.dat", sim::CameraState(9).adjustFileText());
  Outcome r = runReported({"--service", "restore", path, "--no-verify"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  auto got = recordLines(report);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(text(got[0], "result") + "\n", r.out);

  r = runReported({"--service", "verify", write("cam.dat", sim::CameraState(5).adjustFileText())});
  ASSERT_EQ(r.code, kExitDiffers);
  got = recordLines(report);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(has(r.err, "z3u70: " + text(got[1], "result") + "\n")) << r.err;
}

// A paced camera, as a real one answers: a backup takes 40 s on the line,
// which the record's seconds tell.
TEST_F(StationReport, TheSecondsAreTheRunsOwn) {
  camera = std::make_unique<sim::SimulatedLine>(loop, pacedAt(9600));
  const Outcome r = runReported({"--service", "--id", "3", "backup", dir.file("cam.dat")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  const auto got = recordLines(report);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(number(got[0], "id"), 3);
  EXPECT_GT(got[0].get("seconds")->number, 40.0);
  EXPECT_LT(got[0].get("seconds")->number, 45.0);
}

TEST_F(StationReport, TwoRunsAppendTwoLinesAfterWhatWasThere) {
  writeAll(report, "{\"earlier\":true}\n");
  const std::string path = dir.file("cam.dat");
  ASSERT_EQ(runReported({"--service", "backup", path}).code, kExitOk);
  ASSERT_EQ(runReported({"--service", "verify", path}).code, kExitOk);
  const auto got = recordLines(report);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0].get("earlier"));
  EXPECT_EQ(text(got[1], "command"), "backup " + path);
  EXPECT_EQ(text(got[2], "command"), "verify " + path);
  EXPECT_EQ(text(got[1], "sha256"), text(got[2], "sha256")) << "the file verified is the one written";
}

// A run that stops, is ended by Ctrl-C or SIGTERM, or meets a bad file
// still leaves its line, with what it said and its exit code.
TEST_F(StationReport, ARunThatStopsStillLeavesItsLine) {
  const std::string kept = write("kept.dat", "kept");
  std::string cut = cam().adjustFileText();
  cut.resize(516 * 32 + 10);
  const std::string cutPath = write("cut.dat", cut);
  write("other.dat", sim::CameraState(9).adjustFileText());
  enum class Then { Nothing, DeafAfterWord300, CtrlCAt10s, SigtermAt10s, NoPort };
  const struct {
    std::vector<std::string> args;
    Then then;
    int exit;
    std::vector<std::string> says;
    int read;
    bool sha;  // the file is fingerprinted
  } rows[] = {
      {{"--service", "--yes", "backup", kept},
       Then::DeafAfterWord300,
       kExitNoAnswer,
       {"Camera->PC stopped at word 300 (012C): the camera did not answer. No file was written; kept.dat is "
        "as it was."},
       300,
       false},
      {{"--service", "--yes", "backup", kept},
       Then::CtrlCAt10s,
       exitCodeForSignal(SIGINT),
       {"Camera->PC stopped at word ", ": stopped by Ctrl-C. No file was written; kept.dat is as it was."},
       -1,
       false},
      {{"--service", "restore", dir.file("other.dat")},
       Then::SigtermAt10s,
       exitCodeForSignal(SIGTERM),
       {"PC->Camera(Single) stopped at word ", ": stopped by SIGTERM. The camera took "},
       0,
       true},
      {{"--service", "restore", cutPath},
       Then::Nothing,
       kExitFileError,
       {"cut.dat was refused, line 517:"},
       0,
       true},
      {{"--service", "verify", dir.file("missing.dat")},
       Then::Nothing,
       kExitFileError,
       {"missing.dat could not be read (No such file or directory)"},
       0,
       false},
      {{"--service", "backup", kept},
       Then::Nothing,
       kExitFileError,
       {"kept.dat was kept; nothing was read."},
       0,
       false},
      {{"--service", "backup", kept},
       Then::NoPort,
       kExitPort,
       {"cannot open the camera port COM1"},
       0,
       false},
  };
  std::size_t lines = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    const int signal = row.then == Then::CtrlCAt10s ? SIGINT : row.then == Then::SigtermAt10s ? SIGTERM : 0;
    camera = std::make_unique<sim::SimulatedLine>(loop, pacedAt(signal ? 9600 : 0));
    DeafAfter deaf(*camera, 13 + 2 + 300);  // start-up, page read, words 0..299
    NoSuchPort none;
    // The signal 10 s into the run (the fake clock's), a quarter of the way
    // through a transfer.
    const auto pressCtrlC = loop.createTimer(10000 - static_cast<int>(loop.nowMs() % 10000), [this, signal] {
      if (interrupt) interrupt(signal);
    });
    pressCtrlC->setEnabled(signal != 0);
    SerialDeviceFactory* ports = nullptr;
    if (row.then == Then::DeafAfterWord300) ports = &deaf;
    if (row.then == Then::NoPort) ports = &none;
    const Outcome r = runReported(row.args, ports);
    pressCtrlC->setEnabled(false);
    EXPECT_EQ(r.code, row.exit) << r.err;
    const auto got = recordLines(report);
    ASSERT_EQ(got.size(), ++lines);
    const JsonValue& v = got.back();
    EXPECT_EQ(number(v, "exit"), row.exit);
    for (const auto& part : row.says) {
      EXPECT_TRUE(has(text(v, "result"), part)) << text(v, "result");
      EXPECT_TRUE(has(r.err, part)) << "said as the record says: " << r.err;
    }
    if (row.read >= 0)
      EXPECT_EQ(number(v, "words_read"), row.read);
    else
      EXPECT_GT(number(v, "words_read"), 0);
    EXPECT_EQ(v.get("sha256") && v.get("sha256")->isString(), row.sha);
    EXPECT_EQ(isNull(v, "title"), row.then == Then::NoPort);
  }
  EXPECT_EQ(readAll(kept), "kept");
}

// Quotes, line ends, backslashes and characters beyond ASCII in a file's
// name or the camera's title come out as JSON escapes or UTF-8.
TEST_F(StationReport, NamesAndTitlesAreEscaped) {
  // The title's characters beyond ASCII are the katakana full stop and
  // corner bracket.
  ASSERT_EQ(run({"set", "CName=Cam \"5\" ｢No.1｡", "click", "SetTitle"}).code, kExitOk);
  const std::string title = shownTitle();
  ASSERT_TRUE(has(title, "Cam \"5\" ｢No.1｡")) << title;
  for (const char* name :
       {"say \"cam\".dat", "two\nlines.dat", "back\\slash.dat", "Prüfung ｶﾒﾗ.dat", "tab\tand\x01.dat"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    ASSERT_EQ(runReported({"--service", "backup", path}).code, kExitOk);
    const auto got = recordLines(report);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(text(got.back(), "file"), path);
    EXPECT_EQ(text(got.back(), "title"), title);
    EXPECT_EQ(text(got.back(), "command"), "backup " + path);
  }
  std::istringstream in(readAll(report));
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  EXPECT_EQ(n, 5) << "a name with a line end stays on its line";
}

// What cannot take the record is refused before the camera is asked
// anything: a station that leaves no trace does no work.
TEST_F(StationReport, ATargetThatIsNoRegularFileIsRefusedBeforeTheRun) {
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    std::string target;
    const char* says;
  } rows[] = {
      {dir.path(), "it is a folder"},
      {fifo, "it is a FIFO"},
      {"/dev/null", "it is a character device"},
      {dir.file("no/such/folder.jsonl"), "No such file or directory"},
  };
  const std::string path = write("cam.dat", cam().adjustFileText());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.target);
    const Outcome r = run({"--report", row.target, "--service", "verify", path});
    EXPECT_EQ(r.code, kExitFileError);
    EXPECT_TRUE(has(r.err, "z3u70: cannot add the station record to " + row.target + ": " + row.says))
        << r.err;
    EXPECT_TRUE(camera->camera().received().empty());
  }
}

// A record that cannot be written is said, and a run that succeeded ends
// with the file error code; a run that failed keeps its own. What the run
// printed is not lost either way.
TEST_F(StationReport, ARecordThatCannotBeWrittenIsSaidWithoutHidingTheRun) {
  const std::string same = write("same.dat", cam().adjustFileText());
  const std::string differs = write("differs.dat", sim::CameraState(5).adjustFileText());
  writeAll(report, std::string(100, ' ') + "\n");
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* prints;
  } rows[] = {
      {{"--service", "verify", same},
       kExitFileError,
       "Verify: the camera holds the 1023 words of same.dat.\n"},
      {{"--service", "verify", differs}, kExitDiffers, "Verify: "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[2]);
    Outcome r;
    {
      const testing::FileSizeLimit full(101);  // the disk is full
      r = runReported(row.args);
    }
    EXPECT_EQ(r.code, row.exit) << r.err;
    EXPECT_TRUE(has(r.out + r.err, row.prints)) << r.out << r.err;
    EXPECT_TRUE(has(r.err, "z3u70: the station record could not be added to " + report + ": File too large"))
        << r.err;
  }
  EXPECT_EQ(readAll(report), std::string(100, ' ') + "\n");
}

TEST_F(StationReport, ItRecordsOnlyARunOfOneCommandItKnows) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"--report", "r.jsonl", "get", "AGCBar"}, "not of get"},
      {{"--report", "r.jsonl", "--service", "defects", "read"}, "not of defects read"},
      {{"--report", "r.jsonl", "--service", "backup", "a.dat", "verify", "a.dat"}, "not of backup, verify"},
      {{"--report", "r.jsonl", "pages"}, "not of pages"},
      {{"--report=", "--service", "backup", "a.dat"}, "--report needs a file name"},
      {{"--service", "backup", "a.dat", "--report"}, "--report needs a value"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    const Outcome r = run(row.args);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
    EXPECT_TRUE(camera->camera().received().empty());
  }
  struct stat st {};
  EXPECT_NE(::stat("r.jsonl", &st), 0) << "no record was started";
}

}  // namespace
}  // namespace z3u70::cli
