// The real programs given names that hold something other than a plain
// file: z3u70's backup against z3u70-camsim into every kind of target, and
// every file the programs read or log to given a FIFO, a folder or a
// device. A refusal comes at once, names what the file is, and leaves it as
// it was; a save replaces the file a name leads to whole, with its
// permissions, and leaves nothing beside it.
#include <sys/stat.h>

#include "camsim/camsim_run.h"
#include "support/file_kinds.h"

namespace z3u70::testing {
namespace {

namespace fs = std::filesystem;

// Refusals come at once; this only bounds a run that waits where it must not.
constexpr auto kBounded = std::chrono::seconds(60);

// Every run here is bounded by kBounded, so a program stuck on a FIFO ends the test row with code
// -1 instead of hanging it.
Ran runProgram(const std::vector<std::string>& args, const TempDir& dir) {
  return runToEnd(args, dir, {}, kBounded);
}

// One simulated camera (unpaced: a backup takes a fraction of a second)
// serving each run of the tool on its pseudo-terminal in turn.
class CameraOnPty {
 public:
  // dir_ is declared before camsim_, so it exists when camsim_'s constructor asks it for the
  // wire.log path.
  CameraOnPty() : camsim_({bin("z3u70-camsim"), "--pty", "--log", dir_.file("wire.log")}) {
    const std::string announced = camsim_.firstLine(kStartTimeout);
    // port stays empty when camsim announced nothing; each test asserts it is non-empty before
    // use.
    if (!announced.empty()) port = announced.substr(announced.find(' ') + 1);
  }
  std::string port;
  // EEPROM words the camera has been asked for so far.
  int eepromReads() const {
    // The log is cumulative over every run the camera served, so callers take a difference of two
    // counts, not a single count.
    std::istringstream in(readAll(dir_.file("wire.log")));
    int n = 0;
    // Each matching line is one EEPROM read the camera received; the bool from has adds 0 or 1.
    for (std::string line; std::getline(in, line);) n += has(line, " in cmd read g=0C ");
    return n;
  }

 private:
  TempDir dir_;
  Child camsim_;
};

// Which rows run depends on whether the test runs as root: devices need root to make, and root may
// write a read-only file.
enum class Who { Anyone, RootOnly, NotRoot };

bool applies(Who who) {
  // For RootOnly the comparison is true only as root, for NotRoot only when not root; e.g. NotRoot
  // as root gives false == true, so the row is skipped.
  return who == Who::Anyone || (who == Who::RootOnly) == runningAsRoot();
}

void writeWithMode(const std::string& path, const std::string& bytes, int mode) {
  writeAll(path, bytes);
  // The mode is set outright, so the mode checked after the backup is the one the row started
  // with.
  fs::permissions(path, fs::perms(mode));
}

// What a target held before a run; a refused backup must leave it byte for byte.
const std::string kOld = "the old adjustment\r\n";

TEST(FileTargets, ABackupReplacesOnlyWhatItMayAndSaysWhyNot) {
  const struct {
    const char* what;
    Who who;
    void (*make)(const TempDir&);  // makes out/cam.dat, and what it leads to
    // Whether --yes is given, so an existing target may be overwritten without asking.
    bool yes;
    // The exit code expected: 0 for a save, 6 for each refusal.
    int code;
    // Text that must appear in the run's output or standard error.
    const char* says;
    const char* nameHolds;  // what out/cam.dat holds afterwards
    const char* file;       // the file the name leads to, under out/ ("" none)
    bool camerasWords;      // it holds the camera's words, else what it held (kOld)
    int mode;               // its permissions afterwards
  } rows[] = {
      {"a regular file", Who::Anyone,
       [](const TempDir& d) { writeWithMode(d.file("out/cam.dat"), kOld, 0640); }, true, 0,
       "Camera->PC: 1023 words saved in cam.dat.", "file", "cam.dat", true, 0640},
      {"a file only its owner may read", Who::Anyone,
       [](const TempDir& d) { writeWithMode(d.file("out/cam.dat"), kOld, 0600); }, true, 0,
       "Camera->PC: 1023 words saved in cam.dat.", "file", "cam.dat", true, 0600},
      {"a regular file, without --yes", Who::Anyone,
       [](const TempDir& d) { writeWithMode(d.file("out/cam.dat"), kOld, 0640); }, false, 6,
       "Camera->PC: cam.dat was kept; nothing was read. (--yes overwrites it)", "file", "cam.dat", false,
       0640},
      {"a link to a file: the file is replaced, the link stays", Who::Anyone,
       [](const TempDir& d) {
         // The old file the link leads to; the backup must replace its contents and keep its 0640.
         writeWithMode(d.file("out/real.dat"), kOld, 0640);
         // The link's target is relative, so it resolves inside out/ as out/real.dat.
         fs::create_symlink("real.dat", d.file("out/cam.dat"));
       },
       true, 0, "Camera->PC: 1023 words saved in cam.dat.", "link to real.dat", "real.dat", true, 0640},
      {"a link to nothing, without --yes: asked, and nothing made", Who::Anyone,
       [](const TempDir& d) { fs::create_symlink("made.dat", d.file("out/cam.dat")); }, false, 6,
       "Confirm: Do you really want to overwrite cam.dat? -> No", "link to made.dat", "", false, -1},
      {"a link to nothing: its target is made", Who::Anyone,
       [](const TempDir& d) { fs::create_symlink("made.dat", d.file("out/cam.dat")); }, true, 0,
       "Camera->PC: 1023 words saved in cam.dat.", "link to made.dat", "made.dat", true, -1},
      {"a FIFO", Who::Anyone, [](const TempDir& d) { makeFifo(d.file("out/cam.dat")); }, true, 6,
       "Camera->PC: cam.dat cannot be written (it is a FIFO, not a regular file); nothing was read.", "FIFO",
       "", false, -1},
      {"a folder", Who::Anyone, [](const TempDir& d) { fs::create_directory(d.file("out/cam.dat")); }, true,
       6, "Camera->PC: cam.dat cannot be written (it is a folder, not a regular file); nothing was read.",
       "folder", "", false, -1},
      {"a socket", Who::Anyone, [](const TempDir& d) { makeSocket(d.file("out/cam.dat")); }, true, 6,
       "Camera->PC: cam.dat cannot be written (it is a socket, not a regular file); nothing was read.",
       "socket", "", false, -1},
      {"a read-only file", Who::NotRoot,
       [](const TempDir& d) { writeWithMode(d.file("out/cam.dat"), kOld, 0444); }, true, 6,
       "Camera->PC: cam.dat cannot be written (Permission denied); nothing was read.", "file", "cam.dat",
       false, 0444},
      {"a read-only file, which root may write", Who::RootOnly,
       [](const TempDir& d) { writeWithMode(d.file("out/cam.dat"), kOld, 0444); }, true, 0,
       "Camera->PC: 1023 words saved in cam.dat.", "file", "cam.dat", true, 0444},
      {"a character device", Who::RootOnly,
       [](const TempDir& d) { makeDevice(d.file("out/cam.dat"), false); }, true, 6,
       "Camera->PC: cam.dat cannot be written (it is a character device, not a regular file); nothing was "
       "read.",
       "character device 1,3", "", false, -1},
      {"a block device", Who::RootOnly, [](const TempDir& d) { makeDevice(d.file("out/cam.dat"), true); },
       true, 6,
       "Camera->PC: cam.dat cannot be written (it is a block device, not a regular file); nothing was read.",
       "block device 7,0", "", false, -1},
  };
  // One camera serves every row in turn, so reads are counted per row as a difference.
  CameraOnPty camera;
  ASSERT_FALSE(camera.port.empty());
  for (const auto& row : rows) {
    // Rows meant for the other kind of user are skipped, not failed.
    if (!applies(row.who)) continue;
    SCOPED_TRACE(row.what);
    TempDir dir;
    fs::create_directory(dir.file("out"));
    row.make(dir);
    const int readsBefore = camera.eepromReads();
    // --lang en fixes the language the says column is matched in.
    std::vector<std::string> args = {bin("z3u70"), "--lang", "en", "--port", camera.port, "--service"};
    if (row.yes) args.push_back("--yes");
    args.insert(args.end(), {"backup", dir.file("out/cam.dat")});
    const Ran r = runProgram(args, dir);
    EXPECT_EQ(r.code, row.code) << r.said;
    EXPECT_TRUE(has(r.said, row.says)) << r.said;
    // kindOf describes the name itself without following it, so a link row still reads "link to
    // ..." after the save.
    EXPECT_EQ(kindOf(dir.file("out/cam.dat")), row.nameHolds);
    const int reads = camera.eepromReads() - readsBefore;
    // A save must have read the whole EEPROM, at least 1024 reads; a refusal may show at most one.
    if (row.code == 0)
      EXPECT_GE(reads, 1024) << "the camera was read";
    else
      EXPECT_LE(reads, 1) << "nothing was read";
    // An empty file column means there is no file to check, as for a FIFO, folder, socket or
    // device.
    if (*row.file) {
      const std::string file = dir.file("out/" + std::string(row.file));
      // A saved file must equal images().cameraText exactly; a kept one must still be kOld.
      EXPECT_EQ(readAll(file), row.camerasWords ? images().cameraText : kOld);
      // A mode of -1 skips the permission check, as for made.dat, which did not exist before.
      if (row.mode >= 0) EXPECT_EQ(modeOf(file), row.mode);
    }
    // fs::exists follows the link, so for a dangling link with no file expected this proves its
    // target was not created.
    if (!*row.file && kindOf(dir.file("out/cam.dat")).rfind("link to ", 0) == 0)
      EXPECT_FALSE(fs::exists(dir.file("out/cam.dat"))) << "the link still leads to nothing";
    // Nothing may be left beside the target, whether the run saved or refused.
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  }
}

// The gone folder is never made, so the backup's target has no folder to go into.
TEST(FileTargets, ABackupIntoAFolderThatIsNotThereReadsNothing) {
  CameraOnPty camera;
  ASSERT_FALSE(camera.port.empty());
  TempDir dir;
  const int readsBefore = camera.eepromReads();
  const Ran r = runProgram(
      {bin("z3u70"), "--port", camera.port, "--service", "--yes", "backup", dir.file("gone/cam.dat")}, dir);
  EXPECT_EQ(r.code, 6) << r.said;
  EXPECT_TRUE(has(r.said, "Camera->PC: cam.dat cannot be written (there is no folder " + dir.file("gone") +
                              "); nothing was read."))
      << r.said;
  // The same bound as a refusal in the table: at most one EEPROM read.
  EXPECT_LE(camera.eepromReads() - readsBefore, 1);
  // The missing folder is not created by the refusal.
  EXPECT_EQ(kindOf(dir.file("gone")), "nothing");
}

// Every file a program reads, and every log it writes as it runs, given
// something that is no regular file: refused at once (a FIFO nobody writes
// would otherwise be waited on for ever), named, and left as it was.
TEST(FileTargets, InputsAndLogsAreRegularFilesOnly) {
  // The camera serves the rows that need a port; the rest never touch it.
  CameraOnPty camera;
  ASSERT_FALSE(camera.port.empty());
  const struct {
    const char* what;
    Who who;
    // Any value other than FIFO or folder makes a character device, and each such row is RootOnly.
    const char* holds;  // what {bad} is: "FIFO", "folder" or "device"
    std::vector<std::string> args;
    int code;
    const char* says;
  } rows[] = {
      {"restore from a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70", "--port", "{port}", "--service", "restore", "{bad}"},
       6,
       "PC->Camera(Single): bad could not be read (it is a FIFO, not a regular file); nothing was sent."},
      {"verify against a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70", "--port", "{port}", "--service", "verify", "{bad}"},
       6,
       "Verify: bad could not be read (it is a FIFO, not a regular file); nothing was sent."},
      {"compare with a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70", "compare", "{bad}", "{good}"},
       6,
       "bad could not be read (it is a FIFO, not a regular file)"},
      {"restore from a folder",
       Who::Anyone,
       "folder",
       {"z3u70", "--port", "{port}", "--service", "restore", "{bad}"},
       6,
       "PC->Camera(Single): bad could not be read (it is a folder, not a regular file); nothing was sent."},
      {"restore from a device",
       Who::RootOnly,
       "device",
       {"z3u70", "--port", "{port}", "--service", "restore", "{bad}"},
       6,
       "PC->Camera(Single): bad could not be read (it is a character device, not a regular file); nothing "
       "was "
       "sent."},
      {"the wire log a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70", "--port", "{port}", "--log", "{bad}", "info"},
       6,
       "cannot write the wire log {bad}: it is a FIFO, not a regular file"},
      {"the wire log a device",
       Who::RootOnly,
       "device",
       {"z3u70", "--port", "{port}", "--log", "{bad}", "info"},
       6,
       "cannot write the wire log {bad}: it is a character device, not a regular file"},
      {"the camera's dump a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70-camsim", "--pty", "--dump", "{bad}"},
       2,
       "z3u70-camsim: cannot write {bad}: it is a FIFO, not a regular file"},
      {"the camera's dump a device",
       Who::RootOnly,
       "device",
       {"z3u70-camsim", "--pty", "--dump", "{bad}"},
       2,
       "z3u70-camsim: cannot write {bad}: it is a character device, not a regular file"},
      {"the camera's log a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70-camsim", "--pty", "--log", "{bad}"},
       2,
       "z3u70-camsim: cannot write {bad}: it is a FIFO, not a regular file"},
      {"the camera's EEPROM from a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70-camsim", "--pty", "--eeprom", "{bad}"},
       2,
       "z3u70-camsim: {bad}: it is a FIFO, not a regular file"},
      {"the window's picture a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70-adjust", "--simulate", "--screenshot", "{bad}"},
       1,
       "z3u70-adjust: cannot write {bad}: it is a FIFO, not a regular file"},
      // The window's restore given a FIFO by --file: the page says so and
      // the picture of it is taken.
      {"the window's --file a FIFO",
       Who::Anyone,
       "FIFO",
       {"z3u70-adjust", "--simulate", "--screenshot", "{shot}", "--page", "Copy", "--press", "ptocOk",
        "--file", "{bad}", "--after", "0"},
       0,
       "File.ERR: File read Error occured\n{bad}\nit is a FIFO, not a regular file"},
  };
  // Each row gets a fresh dir, so bad, good.dat and shot.png never carry over between rows.
  for (const auto& row : rows) {
    if (!applies(row.who)) continue;
    SCOPED_TRACE(row.what);
    TempDir dir;
    const std::string bad = dir.file("bad");
    const std::string holds = row.holds;
    // A device row reaches makeDevice only as root, since applies skipped it otherwise.
    if (holds == "FIFO")
      ASSERT_TRUE(makeFifo(bad));
    else if (holds == "folder")
      fs::create_directory(bad);
    else
      ASSERT_TRUE(makeDevice(bad, false));
    // Recorded before the run, so the check after it shows the program left bad as it was.
    const std::string before = kindOf(bad);
    // A valid adjustment file, the second file the compare row is given.
    writeAll(dir.file("good.dat"), images().cameraText);
    // Each placeholder is replaced wherever it occurs, searching again from the start after each
    // replacement; it is used on both arguments and expected text, so a message naming {bad} is
    // matched with the real path.
    auto fill = [&](std::string s) {
      for (const auto& [key, value] : {std::pair<std::string, std::string>{"{bad}", bad},
                                       {"{good}", dir.file("good.dat")},
                                       {"{port}", camera.port},
                                       {"{shot}", dir.file("shot.png")}})
        for (auto at = s.find(key); at != std::string::npos; at = s.find(key))
          s.replace(at, key.size(), value);
      return s;
    };
    std::vector<std::string> args;
    // The first argument is a program name, turned into its path in this build; the others get
    // their placeholders filled.
    for (const auto& a : row.args) args.push_back(a == row.args[0] ? bin(a.c_str()) : fill(a));
    const Ran r = runProgram(args, dir);
    // Code -1 is Ran's default, left when the program did not end within kBounded.
    EXPECT_EQ(r.code, row.code) << "-1: it did not end\n" << r.said;
    EXPECT_TRUE(has(r.said, fill(row.says))) << r.said;
    // The program refused bad without turning it into a regular file or removing it.
    EXPECT_EQ(kindOf(bad), before);
    // A refused input or log leaves no temporary file in the row's dir.
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace z3u70::testing
