// backup, restore, verify and compare against the simulated camera: the
// files they leave, what the camera received, what they print and exit with.
#include <fstream>
#include <optional>

#include "cli/cli_session.h"
#include "link/link.h"
#include "sim/camera_state.h"
#include "support/forwarding_device.h"
#include "support/temp_dir.h"
#include "transfer/adjust_file.h"

namespace z3u70::cli {
namespace {

using testing::readAll;
using testing::TempDir;

// Writes bytes to a file of that name inside dir and returns its full path. Binary mode keeps
// every byte as given, so CR LF line ends and cut-off contents reach the tool exactly as the test
// built them.
std::string writeFile(const TempDir& dir, const char* name, const std::string& bytes) {
  const std::string p = dir.file(name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
  // file is complete before its path is handed to a command.
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// Fixture for the transfer commands. CliSession supplies run, the simulated camera line and the
// event loop, and each test also gets its own temporary directory for the files it writes.
class TransferCommands : public CliSession {
 protected:
  TempDir dir;
  // Reads through the current camera pointer. After a test replaces camera with a fresh
  // SimulatedLine, this returns the new camera's state, not the old one's.
  sim::CameraState& cam() { return camera->camera().state(); }
  // True when the file loads into a fresh CameraState and its first 1023 words equal the camera's.
  // The word after them is not compared, which matches the 1023 words every message counts.
  bool cameraHolds(const std::string& file) {
    sim::CameraState other;
    // A non-empty result from loadAdjustFile is taken as a failed load, and then the camera cannot
    // be said to hold the file.
    if (!other.loadAdjustFile(file).empty()) return false;
    return std::equal(other.eeprom.begin(), other.eeprom.begin() + 1023, cam().eeprom.begin());
  }
};

// Three runs on one path. The first writes the file. The second finds it present and, without
// --yes, must leave it and exit with kExitFileError. The third, with --yes, replaces it.
TEST_F(TransferCommands, BackupWritesTheCamerasOwnFileAndReplacesOneOnlyWithYes) {
  const std::string path = dir.file("cam.dat");
  Outcome r = run({"--service", "backup", path});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(readAll(path), cam().adjustFileText());
  EXPECT_EQ(r.out, "Camera->PC: 1023 words saved in cam.dat.\n");

  // Flipping one bit of word 5 makes the camera's file text differ from what was saved, so the
  // check after the second run can tell a kept file from a rewritten one.
  cam().eeprom[5] ^= 1;
  r = run({"--service", "backup", path});
  EXPECT_EQ(r.code, kExitFileError);
  EXPECT_TRUE(has(r.err, "Confirm: Do you really want to over write cam.dat? -> No")) << r.err;
  EXPECT_TRUE(has(r.err, "cam.dat was kept; nothing was read. (--yes overwrites it)")) << r.err;
  // The file still holds the first backup's text, which no longer matches the changed camera.
  EXPECT_NE(readAll(path), cam().adjustFileText());

  r = run({"--service", "--yes", "backup", path});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(readAll(path), cam().adjustFileText());
}

// Without --yes a file that took the name while the camera was read is not
// replaced: the words go to a free name beside it, which the message gives,
// and the exit code says the file named was not written.
TEST_F(TransferCommands, ABackupDoesNotReplaceAFileThatAppearedWhileItReadUnlessYes) {
  // Each row is one run. A null camDat means cam.dat must end up holding the camera's own file
  // text, and says is checked only for the row without --yes.
  const struct {
    bool yes;
    int code;
    const char* camDat;  // what cam.dat reads afterwards: the camera's words, or the other file
    const char* says;
  } rows[] = {
      {false, kExitFileError, "someone else's",
       "z3u70: Camera->PC: cam.dat appeared while the camera was read and was kept; the 1023 words were "
       "saved "
       "in {dir}/cam.1.dat instead. (--yes overwrites it)"},
      {true, kExitOk, nullptr, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.yes ? "--yes" : "without --yes");
    TempDir here;
    const std::string path = here.file("cam.dat");
    // Each row gets a fresh line, so the previous row leaves no commands behind and the trigger
    // counts from this row's start-up.
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    // Someone saves a file under the backup's name while the camera is read
    // (after the start-up, the page's read and 500 words).
    AtCommand someone(*camera, 13 + 2 + 500 + 1, [&path] { testing::writeAll(path, "someone else's"); });
    std::vector<std::string> args = {"--service", "backup", path};
    if (row.yes) args.insert(args.begin(), "--yes");
    // The trigger fires on command 13 + 2 + 500 + 1 = 516, the request for word 500. So the other
    // file appears after the backup has begun reading and before it writes anything.
    const Outcome r = run(args, &someone);
    EXPECT_EQ(r.code, row.code) << r.err;
    const std::string image = cam().adjustFileText();
    // Without --yes the other file survives unchanged; with --yes it is replaced by the camera's
    // image.
    EXPECT_EQ(readAll(path), row.camDat ? row.camDat : image);
    // The confirmation line is printed in both rows; only its answer, No or Yes, follows --yes.
    EXPECT_TRUE(has(r.err, std::string("Confirm: Do you really want to over write cam.dat? -> ") +
                               (row.yes ? "Yes" : "No")))
        << r.err;
    if (row.yes) {
      EXPECT_EQ(r.out, "Camera->PC: 1023 words saved in cam.dat.\n");
      // With --yes the named file is written, so no side file may be created.
      EXPECT_FALSE(std::filesystem::exists(here.file("cam.1.dat")));
      continue;
    }
    std::string says = row.says;
    // 5 is the length of "{dir}", which is swapped for this row's temporary directory so that the
    // full path of the side file in the message can be matched.
    says.replace(says.find("{dir}"), 5, here.path());
    EXPECT_TRUE(has(r.err, says)) << r.err;
    // The side file cam.1.dat holds exactly the words read from the camera.
    EXPECT_EQ(readAll(here.file("cam.1.dat")), image);
  }
}

// Every way to restore leaves the camera holding the file, and says so.
TEST_F(TransferCommands, RestoreLeavesTheCameraHoldingTheFile) {
  // The command counts follow from the messages. A single-word restore sends the page read (2),
  // then 1023 word writes plus the reset (1024), then, when verifying, 1023 reads back. --batch
  // replaces the word writes with one block, giving 2 + 1 + 1 + 1023. blocks is 1 exactly in the
  // --batch rows.
  const struct {
    std::vector<std::string> options;
    int commands;  // what the camera received for it, page read included
    int blocks;
    const char* says;
  } rows[] = {
      {{},
       2 + 1024 + 1023,
       0,
       "PC->Camera(Single): written and verified: the camera holds the 1023 words of"},
      {{"--no-verify"}, 2 + 1024, 0, "PC->Camera(Single): 1023 words written and the camera reset."},
      {{"--batch"}, 2 + 1 + 1 + 1023, 1, "PC->Camera: written and verified"},
      {{"--batch", "--no-verify"}, 2 + 1 + 1, 1, "PC->Camera: 1023 words written and the camera reset."},
  };
  // One file text serves every row, and each row restores it into a fresh camera, so every row
  // starts from the same camera state.
  const std::string file = sim::CameraState(9).adjustFileText();
  const std::string path = writeFile(dir, "other.dat", file);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.says);
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    std::vector<std::string> args = {"--service", "restore", path};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const Outcome r = run(args);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_TRUE(has(r.out, row.says)) << r.out;
    EXPECT_TRUE(cameraHolds(file));
    // received() also holds the 13 start-up commands, which the table's counts leave out.
    EXPECT_EQ(static_cast<int>(camera->camera().received().size()), 13 + row.commands);
    EXPECT_EQ(camera->camera().stats().blocks, row.blocks);
  }
}

TEST_F(TransferCommands, ChangedOnlyRestoreWritesOnlyWhatDiffersAndCompareThenFindsNothing) {
  // A copy of the camera's words with bits flipped in words 7, 300 and 1000, so exactly three
  // words differ from the camera.
  auto words = cam().eeprom;
  for (unsigned a : {7u, 300u, 1000u}) words[a] ^= 0x0101;
  const std::string path = writeFile(dir, "three.dat", adjust::writeAdjustFile(words));
  Outcome r = run({"--service", "restore", path, "--changed-only"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // Exactly one write of that kind is sent per differing word: three, not the 1023 a full restore
  // sends.
  EXPECT_EQ(camera->camera().count(0x21, 0x0C), 3);
  EXPECT_TRUE(has(r.out, "PC->Camera(Changed): written and verified")) << r.out;
  // A compare that exits kExitOk afterwards shows the three writes left no difference.
  r = run({"--service", "compare", "camera", path});
  EXPECT_EQ(r.code, kExitOk) << r.err;
}

TEST_F(TransferCommands, VerifyAndCompareListTheWordsThatDiffer) {
  // The file is the camera's own text. Word 0x12C (300) is then changed on the camera only, so
  // exactly one word differs.
  const std::string path = writeFile(dir, "cam.dat", cam().adjustFileText());
  cam().eeprom[0x12C] = 0xAAAA;
  // The file's word at 0x12C is taken from a default-constructed CameraState and formatted as four
  // upper-case hex digits, the form the output lines use.
  const std::string fileWord = [&] {
    char w[8];
    std::snprintf(w, sizeof w, "%04X", sim::CameraState().eeprom[0x12C]);
    return std::string(w);
  }();
  const struct {
    std::vector<std::string> args;
    std::string line;
  } rows[] = {
      {{"--service", "verify", path}, "012C AAAA " + fileWord + "\n"},
      {{"--service", "compare", "camera", path}, "012C AAAA " + fileWord + "\n"},
      {{"--service", "compare", path, "camera"}, "012C " + fileWord + " AAAA\n"},
  };
  // verify and "compare camera FILE" print the camera's word before the file's. "compare FILE
  // camera" swaps the two columns, but the expected summary still names the camera first in all
  // three rows.
  for (const auto& row : rows) {
    const Outcome r = run(row.args);
    EXPECT_EQ(r.code, kExitDiffers) << r.err;
    EXPECT_EQ(r.out, row.line);
    // 300 is the decimal form of 0x012C, and both forms appear in the one summary line.
    EXPECT_TRUE(has(r.err, "1 word differs between camera and cam.dat, the first word 300 (012C)")) << r.err;
  }
  // In the JSON report, field a carries the camera's word, AAAA.
  const Outcome r = run({"--service", "--json", "verify", path});
  EXPECT_TRUE(has(r.out, "\"compared\":1023,\"differences\":[{\"address\":\"012C\",\"a\":\"AAAA\"")) << r.out;
}

TEST_F(TransferCommands, TwoFilesAreComparedWithoutACamera) {
  // All 1024 words are zero. b.dat differs from a.dat only in word 1, which is set to 0x0102.
  std::array<std::uint16_t, 1024> words{};
  const std::string a = writeFile(dir, "a.dat", adjust::writeAdjustFile(words));
  words[1] = 0x0102;
  const std::string b = writeFile(dir, "b.dat", adjust::writeAdjustFile(words));
  // The compare still succeeds with nothing on the line to answer, so comparing two files waits on
  // no reply from the port.
  BareLine nothing(loop);  // no camera behind the port
  Outcome r = run({"compare", a, b}, &nothing);
  EXPECT_EQ(r.code, kExitDiffers) << r.err;
  // One line per differing word: address 0001, a.dat's word 0000, then b.dat's word 0102.
  EXPECT_EQ(r.out, "0001 0000 0102\n");
  // A file compared against itself gives no difference lines, exits with kExitOk and prints one
  // summary line.
  r = run({"compare", a, a}, &nothing);
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "a.dat and a.dat hold the same 1023 words.\n");
}

TEST_F(TransferCommands, AFileThatIsNotWholeIsRefusedWithExitCode6AndNothingSent) {
  std::string broken = cam().adjustFileText();
  broken.resize(516 * 32 + 10);
  const std::string path = writeFile(dir, "cut.dat", broken);
  // Both commands must refuse the file in the same way, each on a fresh camera.
  for (const char* command : {"restore", "verify"}) {
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    const Outcome r = run({"--service", command, path});
    EXPECT_EQ(r.code, kExitFileError);
    EXPECT_TRUE(has(r.err, "File.ERR: File read Error occured\n" + path + "\nline 517:")) << r.err;
    // Only the start-up and page-read commands arrive, so the file is judged whole or not before
    // any word goes out or is read.
    EXPECT_EQ(camera->camera().received().size(), 13u + 2u) << "the start-up and the page read only";
  }
}

TEST_F(TransferCommands, ASilentCameraStopsABackupAtItsWordWithExitCode3) {
  // A file with known content shows afterwards that the failed backup did not touch it.
  const std::string path = writeFile(dir, "cam.dat", "kept");
  // The camera stops answering after 13 + 2 + 300 commands, so the request for word 300 (012C) is
  // the first one left unanswered. --yes keeps the overwrite prompt from being what stops the run.
  DeafAfter deaf(*camera, 13 + 2 + 300);  // start-up, page read, words 0..299
  const Outcome r = run({"--service", "--yes", "backup", path}, &deaf);
  EXPECT_EQ(r.code, kExitNoAnswer);
  EXPECT_TRUE(has(r.err,
                  "Camera->PC stopped at word 300 (012C): the camera did not answer. No file was written; "
                  "cam.dat is as it was."))
      << r.err;
  // Words 0 to 299 were read, yet the file keeps its old content: nothing is written unless every
  // word arrives.
  EXPECT_EQ(readAll(path), "kept");
}

// The block's answer is waited for 30 s before it is sent again, longer
// than --timeout's 30 s: the command line waits as long as the link does.
TEST_F(TransferCommands, ABlockWhoseAnswerIsLostIsSentAgainAndTheRestoreCompletes) {
  const std::string file = sim::CameraState(9).adjustFileText();
  const std::string path = writeFile(dir, "other.dat", file);
  // One answer to the adjustment block is dropped, so the block goes out a second time.
  camera->camera().once(sim::Fault::Drop, {.prefix = {}, .block = true});
  const Outcome r = run({"--service", "restore", path, "--batch"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(has(r.out, "PC->Camera: written and verified")) << r.out;
  EXPECT_TRUE(cameraHolds(file));
  // Two blocks: the first, whose answer was lost, and the resend that completes the restore.
  EXPECT_EQ(camera->camera().stats().blocks, 2);
}

TEST_F(TransferCommands, ARefusedBlockIsNamedAsTheBlock) {
  const std::string path = writeFile(dir, "other.dat", sim::CameraState(9).adjustFileText());
  // The block's answer carries a bad status once, so the batch restore ends with kExitRefused.
  camera->camera().once(sim::Fault::BadStatus, {.prefix = {}, .block = true});
  const Outcome r = run({"--service", "restore", path, "--batch"});
  EXPECT_EQ(r.code, kExitRefused);
  EXPECT_TRUE(has(r.err, "the camera refused the adjustment block (status A1)")) << r.err;
  EXPECT_TRUE(has(r.err, "The camera may or may not have taken the block.")) << r.err;
}

// Each row breaks a command-line rule. The exit is kExitUsage and the camera receives nothing, not
// even the start-up.
TEST_F(TransferCommands, MistakesAreRefusedBeforeThePortOpens) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"--service", "restore", "x.dat", "--changed-only", "--batch"}, "exclude each other"},
      {{"--service", "compare", "camera", "camera"}, "camera against camera"},
      {{"backup", "x.dat"}, "add --service"},
      {{"compare", "camera", "x.dat"}, "add --service"},
      {{"--service", "restore"}, "restore needs more"},
  };
  for (const auto& row : rows) {
    const Outcome r = run(row.args);
    EXPECT_EQ(r.code, kExitUsage) << r.err;
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
    // The fixture's camera is not replaced between rows, so an empty list here means no row opened
    // the port.
    EXPECT_TRUE(camera->camera().received().empty());
  }
}

}  // namespace
}  // namespace z3u70::cli

namespace z3u70::cli {
namespace {

// A restore is complete once the reset has gone out: its answer is welcome
// but not needed, and a camera that restarts deaf for a while is waited
// for before the words are read back.
TEST_F(TransferCommands, TheResetsAnswerLateMissingOrARestartingCameraStillEndsVerified) {
  // Each row changes only the reset's answer or how long the camera stays deaf after the reset,
  // and every row must still end written and verified.
  const struct {
    const char* how;
    std::optional<sim::Fault> fault;  // of the reset's answer
    int ms;                           // how late, for Late
    int restartMs;                    // how long the camera hears nothing after its reset
  } resets[] = {
      {"answered", std::nullopt, 0, 0},
      {"not answered", sim::Fault::Drop, 0, 0},
      {"answered 1.5 s late", sim::Fault::Late, 1500, 0},
      {"answered 3 s late", sim::Fault::Late, 3000, 0},
      {"answered twice", sim::Fault::Twice, 0, 0},
      {"answered after a stray answer", sim::Fault::Stray, 0, 0},
      {"answered twice, deaf for 5 s", sim::Fault::Twice, 0, 5000},
      {"not answered, deaf for 5 s", sim::Fault::Drop, 0, 5000},
      {"answered, deaf for 8 s", std::nullopt, 0, 8000},
  };
  const std::string file = sim::CameraState(9).adjustFileText();
  const std::string path = writeFile(dir, "other.dat", file);
  // Three restore modes times nine reset cases make 27 restores, each into a fresh camera.
  for (const char* mode : {"", "--changed-only", "--batch"}) {
    for (const auto& reset : resets) {
      SCOPED_TRACE(std::string(mode) + ", reset " + reset.how);
      sim::SimOptions options;
      options.restartMs = reset.restartMs;
      camera = std::make_unique<sim::SimulatedLine>(loop, options);
      // The fault applies once, to the answer to a frame starting 0xF1, which is the frame counted
      // below as the reset. ms matters only for Late.
      if (reset.fault) camera->camera().once(*reset.fault, {.prefix = {0xF1}}, 1, reset.ms);
      std::vector<std::string> args = {"--service", "restore", path};
      // The empty mode adds no argument, giving the plain single-word restore.
      if (*mode) args.emplace_back(mode);
      const Outcome r = run(args);
      ASSERT_EQ(r.code, kExitOk) << r.err;
      EXPECT_TRUE(has(r.out, "written and verified: the camera holds the 1023 words of other.dat")) << r.out;
      EXPECT_TRUE(cameraHolds(file));
      // The reset frame is counted on the camera side, so a tool that resent it after a lost or
      // late answer fails here.
      EXPECT_EQ(camera->camera().count(0xF1, 0x00), 1) << "the reset is never sent twice";
      // The waiting message must appear in exactly the rows with a deaf time, and in no others.
      EXPECT_EQ(has(r.err, "waiting for the camera to restart"), reset.restartMs > 0) << r.err;
    }
  }
}

// A camera that stays silent after its reset is given up once its restart
// has had its time, not before and not never.
TEST_F(TransferCommands, ACameraThatNeverComesBackFromItsResetFailsTheVerify) {
  const std::string path = writeFile(dir, "other.dat", sim::CameraState(9).adjustFileText());
  sim::SimOptions options;
  // 600 000 ms of deafness after the reset, far beyond the restart time the link allows.
  options.restartMs = 600'000;
  camera = std::make_unique<sim::SimulatedLine>(loop, options);
  // nowMs is the loop's simulated clock, so the bounds below measure simulated waiting.
  const std::int64_t start = loop.nowMs();
  const Outcome r = run({"--service", "restore", path});
  EXPECT_EQ(r.code, kExitNoAnswer);
  // The words went out before the reset, so the message says they were written and that reading
  // them back failed at the first word.
  EXPECT_TRUE(has(r.err, "the words were written, but the verify stopped at word 0 (0000)")) << r.err;
  // More than kRestartMs shows the restart was waited for; under 60 000 ms shows the wait did end.
  EXPECT_GT(loop.nowMs() - start, Link::kRestartMs);
  EXPECT_LT(loop.nowMs() - start, 60'000);
}

// Ctrl-C or SIGTERM in the middle of a transfer ends it at once, says how
// far it came and what that leaves, and exits as shells expect.
TEST_F(TransferCommands, ASignalEndsATransferSayingWhatItHadDone) {
  // own.dat must still read "kept" after every row: the interrupted backup writes nothing, and the
  // other rows never touch it.
  const std::string own = writeFile(dir, "own.dat", "kept");
  const std::string other = writeFile(dir, "other.dat", sim::CameraState(9).adjustFileText());
  const struct {
    std::vector<std::string> args;
    int signal;
    // Shell exit codes are 128 plus the signal number: 2 (Ctrl-C) gives 130 and 15 (SIGTERM) gives
    // 143.
    int code;
    // In the restore row, the camera took words 0 to 99 and not word 100 itself, so 1023 - 100 - 1
    // = 922 words remain after it.
    const char* says;
  } rows[] = {
      {{"restore", other},
       2,
       130,
       "PC->Camera(Single) stopped at word 100 (0064): stopped by Ctrl-C. The camera took 100 words before "
       "it; 922 words after it and the reset were not sent."},
      {{"--yes", "backup", own},
       15,
       143,
       "Camera->PC stopped at word 100 (0064): stopped by SIGTERM. No file was written; own.dat is as it "
       "was."},
      {{"eeprom", "read", "0", "3FF"}, 2, 130, "stopped by Ctrl-C"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.says);
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    // Start-up, the page's read, then 100 words: the signal comes while
    // word 100's answer is awaited.
    const int pageRead = row.args[0] == "eeprom" ? 1 : 2;
    // An eeprom read takes one page-read command and the others take two. The stopper fires on
    // command 13 + pageRead + 101, the request for word 100. interrupt is posted to the loop so
    // that it runs after the camera has taken that request, not inside its handling.
    AtCommand stopper(*camera, 13 + pageRead + 101,
                      [this, &row] { loop.post([this, signal = row.signal] { interrupt(signal); }); });
    std::vector<std::string> args = {"--service"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    // before is taken on the fresh camera, so the limit below counts only this run's commands.
    const std::size_t before = camera->camera().received().size();
    const Outcome r = run(args, &stopper);
    EXPECT_EQ(r.code, row.code);
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
    // At most the commands up to word 100's request may arrive: after the signal nothing more goes
    // out, and for the restore not even the reset.
    EXPECT_LE(camera->camera().received().size(), before + 13 + pageRead + 101) << "nothing sent after it";
    EXPECT_EQ(readAll(own), "kept");
  }
}

}  // namespace
}  // namespace z3u70::cli

namespace z3u70::cli {
namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // Replaces every occurrence. The search resumes after the inserted text, so a replacement that
  // itself contains from is not replaced again. For example, "a\r\nb" with " \t\r\n" becomes "a
  // \t\r\nb", and the next search starts at index 5, past the inserted CR LF.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// What editors and other systems do to a good file changes no frame that
// goes out: it restores exactly as the file the tool wrote.
TEST_F(TransferCommands, AFileWithOtherLineEndsRestoresExactlyAsTheToolsOwn) {
  // The tool's own file text, from which every variant below is built.
  const std::string file = sim::CameraState(9).adjustFileText();
  const struct {
    const char* what;
    std::string bytes;
  } variants[] = {
      {"LF alone", replaced(file, "\r\n", "\n")},
      {"blanks before CR LF", replaced(file, "\r\n", " \t\r\n")},
      {"an empty line after the end record", file + "\r\n"},
  };
  // Each mode runs the reference file and then every variant, and compares each variant only with
  // the reference from the same mode.
  for (const char* mode : {"--no-verify", "--batch"}) {
    // Restores the bytes into a fresh camera through f.dat, which is rewritten on each call.
    // Returns every frame the camera received, together with the words it holds afterwards.
    auto sent = [&](const std::string& bytes) {
      camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
      const Outcome r = run({"--service", "restore", writeFile(dir, "f.dat", bytes), mode});
      EXPECT_EQ(r.code, kExitOk) << r.err;
      std::vector<sim::Received> got = camera->camera().received();
      return std::make_pair(got, cam().eeprom);
    };
    // The reference: the frames and words produced by the unaltered file.
    const auto want = sent(file);
    for (const auto& v : variants) {
      SCOPED_TRACE(std::string(mode) + ": " + v.what);
      const auto got = sent(v.bytes);
      // The variant must give the same number of frames, each payload byte-identical, and the same
      // words in the camera afterwards.
      ASSERT_EQ(got.first.size(), want.first.size());
      for (std::size_t i = 0; i < got.first.size(); ++i) EXPECT_EQ(got.first[i].p, want.first[i].p) << i;
      EXPECT_EQ(got.second, want.second);
    }
  }
}

}  // namespace
}  // namespace z3u70::cli
