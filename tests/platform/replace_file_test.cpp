// The one way files are written: what a name may hold and what becomes of
// it, the old file's permissions, the overwrite question at the moment of
// replacing, and nothing left behind whatever happens.
#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/file_kinds.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

namespace fs = std::filesystem;
using Status = ReplaceResult::Status;

// The CR LF is compared byte for byte by readAll, so any change to the bytes on the way, line
// endings included, fails the tests.
const std::string kNew = "the new bytes\r\n";

// Says which rows run: Anyone always, RootOnly only as root, NotRoot only when not root.
enum class Who { Anyone, RootOnly, NotRoot };

bool applies(Who who) {
  // As root, RootOnly gives true == true and NotRoot gives false == true, so only the first
  // applies. Not as root, the reverse holds.
  return who == Who::Anyone || (who == Who::RootOnly) == runningAsRoot();
}

// Every kind of thing a name can hold, saved over: the bytes go to the
// file the name leads to, or nowhere with the reason why; what the name
// held stays what it was, and no temporary file is left.
TEST(ReplaceFile, WhatTheNameHoldsDecidesWhatIsReplaced) {
  // Each row saves kNew over what make left at cam.dat. It then checks where the bytes went, the
  // reason text, and what the name holds afterwards.
  const struct {
    const char* what;
    Who who;
    void (*make)(const TempDir&);  // makes "cam.dat" (and whatever it leads to)
    const char* why;               // empty: written
    const char* writtenTo;         // where the new bytes are, when written
    // A kindOf text; an empty string leaves it unchecked (see the test on *row.nameHolds below).
    const char* nameHolds;         // what cam.dat holds afterwards
  } rows[] = {
      {"a new name", Who::Anyone, [](const TempDir&) {}, "", "cam.dat", "file"},
      {"a regular file", Who::Anyone, [](const TempDir& d) { writeAll(d.file("cam.dat"), "old"); }, "",
       "cam.dat", "file"},
      {"a link to a file in another folder", Who::Anyone,
       [](const TempDir& d) {
         fs::create_directory(d.file("sub"));
         writeAll(d.file("sub/real.dat"), "old");
         // The link stays a link; the bytes go to sub/real.dat, and r.path must name that file,
         // not cam.dat.
         fs::create_symlink("sub/real.dat", d.file("cam.dat"));
       },
       "", "sub/real.dat", "link to sub/real.dat"},
      {"a link to a link to a file", Who::Anyone,
       [](const TempDir& d) {
         writeAll(d.file("real.dat"), "old");
         fs::create_symlink("real.dat", d.file("middle.dat"));
         // Two levels: cam.dat holds an absolute target, middle.dat a relative one, and the save
         // must follow both to real.dat. nameHolds is empty because the absolute target's text
         // depends on the temporary folder.
         fs::create_symlink(d.file("middle.dat"), d.file("cam.dat"));
       },
       "", "real.dat", ""},
      {"a link to nothing: its target is the new name", Who::Anyone,
       [](const TempDir& d) { fs::create_symlink("made.dat", d.file("cam.dat")); }, "", "made.dat",
       "link to made.dat"},
      {"a FIFO", Who::Anyone, [](const TempDir& d) { makeFifo(d.file("cam.dat")); },
       "it is a FIFO, not a regular file", nullptr, "FIFO"},
      {"a link to a FIFO", Who::Anyone,
       [](const TempDir& d) {
         makeFifo(d.file("pipe"));
         fs::create_symlink("pipe", d.file("cam.dat"));
       },
       "it is a FIFO, not a regular file", nullptr, "link to pipe"},
      {"a folder", Who::Anyone, [](const TempDir& d) { fs::create_directory(d.file("cam.dat")); },
       "it is a folder, not a regular file", nullptr, "folder"},
      {"a socket", Who::Anyone, [](const TempDir& d) { makeSocket(d.file("cam.dat")); },
       "it is a socket, not a regular file", nullptr, "socket"},
      {"a character device", Who::RootOnly, [](const TempDir& d) { makeDevice(d.file("cam.dat"), false); },
       "it is a character device, not a regular file", nullptr, "character device 1,3"},
      {"a block device", Who::RootOnly, [](const TempDir& d) { makeDevice(d.file("cam.dat"), true); },
       "it is a block device, not a regular file", nullptr, "block device 7,0"},
      {"a link that leads round in a circle", Who::Anyone,
       [](const TempDir& d) {
         fs::create_symlink("b.dat", d.file("cam.dat"));
         // The two links name each other, so resolving cam.dat fails with the system's ELOOP text,
         // and the link is left in place.
         fs::create_symlink("cam.dat", d.file("b.dat"));
       },
       "Too many levels of symbolic links", nullptr, "link to b.dat"},
      {"a read-only file: refused as opening it for writing would be", Who::NotRoot,
       [](const TempDir& d) {
         writeAll(d.file("cam.dat"), "old");
         // Mode 0444: as a non-root user the save is refused with the same "Permission denied" an
         // open for writing would give.
         fs::permissions(d.file("cam.dat"), fs::perms(0444));
       },
       "Permission denied", nullptr, "file"},
      {"a read-only file, which root may write", Who::RootOnly,
       [](const TempDir& d) {
         writeAll(d.file("cam.dat"), "old");
         // The same read-only file as root: the save succeeds, and the mode is kept (see the
         // permissions test).
         fs::permissions(d.file("cam.dat"), fs::perms(0444));
       },
       "", "cam.dat", "file"},
  };
  for (const auto& row : rows) {
    if (!applies(row.who)) continue;
    SCOPED_TRACE(row.what);
    TempDir dir;
    row.make(dir);
    const std::string name = dir.file("cam.dat");
    const std::string before = kindOf(name);
    // Asked before the save, this answer must match the reason the save itself gives, row by row,
    // including the empty one on success.
    const std::string whyBefore = whyNotReplaceable(name);
    const ReplaceResult r = replaceFile(name, kNew);
    EXPECT_EQ(whyBefore, row.why) << "the check before a long operation says what the save would";
    EXPECT_EQ(r.why, row.why);
    // A non-null writtenTo marks a row expected to succeed; r.path must then be the full path of
    // the file that got the bytes.
    if (row.writtenTo) {
      EXPECT_EQ(r.status, Status::Written);
      EXPECT_EQ(r.path, dir.file(row.writtenTo));
      EXPECT_EQ(readAll(dir.file(row.writtenTo)), kNew);
    } else {
      EXPECT_EQ(r.status, Status::Failed);
      // On failure the name keeps its kind, so no row's refusal may replace a FIFO, device, folder
      // or link with a file.
      EXPECT_EQ(kindOf(name), before);
    }
    if (*row.nameHolds) EXPECT_EQ(kindOf(name), row.nameHolds);
    // Checked for every row, success or failure: no temporary file may remain anywhere in the
    // folder.
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  }
}

TEST(ReplaceFile, AFileNoWhereToBeIsRefusedWithTheReason) {
  TempDir dir;
  // "plain" is a regular file, so using it as a folder in a path gives "Not a directory".
  writeAll(dir.file("plain"), "x");
  // The first row names the missing folder itself. The trailing slash on "missing/" makes the name
  // a folder rather than a file. The empty path gets its own message.
  const struct {
    std::string path;
    std::string why;
  } rows[] = {
      {dir.file("missing/cam.dat"), "there is no folder " + dir.file("missing")},
      {dir.file("plain/cam.dat"), "Not a directory"},
      {dir.file("missing") + "/", "it names a folder, not a file"},
      {"", "no file name was given"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const ReplaceResult r = replaceFile(row.path, kNew);
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_EQ(r.why, row.why);
  }
  // After all four refusals, nothing was left beside, and the regular file used as a path
  // component is untouched.
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(readAll(dir.file("plain")), "x");
}

TEST(ReplaceFile, AFolderTheUserMayNotWriteIsNamed) {
  if (runningAsRoot()) GTEST_SKIP() << "root writes any folder";
  TempDir dir;
  fs::create_directory(dir.file("locked"));
  writeAll(dir.file("locked/cam.dat"), "old");
  // Mode 0555 takes write permission from the folder, so nothing new can be made in it even though
  // cam.dat exists.
  fs::permissions(dir.file("locked"), fs::perms(0555));
  const ReplaceResult r = replaceFile(dir.file("locked/cam.dat"), kNew);
  // Restored at once, before any check, so the folder is writable again by the time dir goes out
  // of scope.
  fs::permissions(dir.file("locked"), fs::perms(0755));
  EXPECT_EQ(r.status, Status::Failed);
  // The message names the folder, not the file, and carries the system's text in brackets.
  EXPECT_EQ(r.why, "the folder " + dir.file("locked") + " cannot be written (Permission denied)");
  EXPECT_EQ(readAll(dir.file("locked/cam.dat")), "old");
}

// The new file is the old one with other bytes: its permissions, and as
// root its owner and group, stay; a new file gets what any new file gets.
TEST(ReplaceFile, TheNewFileKeepsTheOldOnesPermissionsAndOwner) {
  // umask can only be read by setting it, so it is set to 0 and put back on the next line. The
  // mask gives the mode a new file gets, e.g. mask 022 → 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // -1 stands for no file before the save, so the new file must get the umask-derived mode.
  for (const int mode : {0600, 0640, 0644, 0755, 0444, -1}) {
    // Non-root saves over a 0444 file are refused, as the first test shows, so there is nothing to
    // compare.
    if (mode == 0444 && !runningAsRoot()) continue;  // refused, above
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string name = dir.file("cam.dat");
    if (mode >= 0) {
      writeAll(name, "old");
      fs::permissions(name, fs::perms(mode));
      // As root the old file is given owner and group 65534, so keeping the owner differs from
      // taking root's.
      if (runningAsRoot()) ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(replaceFile(name, kNew).status, Status::Written);
    EXPECT_EQ(modeOf(name), mode >= 0 ? mode : static_cast<int>(0666 & ~mask));
    if (mode >= 0 && runningAsRoot()) EXPECT_EQ(ownerOf(name), 65534u);
    EXPECT_EQ(readAll(name), kNew);
  }
}

// A disk that fills up half way: the old file whole, or no file at all.
TEST(ReplaceFile, AWriteThatFailsLeavesWhatWasThereAndNothingBeside) {
  // Both cases must end the same way: the old bytes intact when there was a file, and no file at
  // all for a new name.
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over a file" : "a new name");
    TempDir dir;
    const std::string name = dir.file("cam.dat");
    if (existed) writeAll(name, "the old adjustment");
    ReplaceResult r;
    {
      // While full lives, the 32768-byte write is expected to fail with "File too large". The
      // block ends it before the checks below read any file.
      FileSizeLimit full(1000);
      r = replaceFile(name, std::string(32768, 'x'));
    }
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_EQ(r.why, "File too large");
    // A failed save to a new name must not leave a partial file under the name.
    EXPECT_EQ(kindOf(name), existed ? "file" : "nothing");
    if (existed) EXPECT_EQ(readAll(name), "the old adjustment");
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  }
}

// The question is asked when the name is taken, at the moment of
// replacing; a No keeps what is there, or puts the bytes beside it under a
// free name when the caller would rather not lose them.
TEST(ReplaceFile, TheOverwriteQuestionDecidesAndANoCanKeepTheBytesBeside) {
  using Reads = std::vector<std::pair<const char*, const char*>>;  // file, its bytes (nullptr: no file)
  // Each row sets the caller's answer to the overwrite question and whether a No keeps the bytes
  // beside. It then checks the status, whether the question was asked, where the bytes went, and
  // every file named in after.
  const struct {
    const char* what;
    const char* name;
    Reads before;
    bool linkToMade;  // the name is a link to made.dat, which does not exist
    bool answer;
    bool beside;
    // True when mayOverwrite must run exactly once, false when it must never run; a name holding
    // nothing is never asked about.
    bool asked;
    Status status;
    const char* writtenTo;  // "" for nowhere
    // Each file with its expected bytes afterwards; nullptr means the file must not exist.
    Reads after;
  } rows[] = {
      {"a new name: nobody is asked",
       "cam.dat",
       {},
       false,
       false,
       false,
       false,
       Status::Written,
       "cam.dat",
       {{"cam.dat", "new"}}},
      {"a file, Yes",
       "cam.dat",
       {{"cam.dat", "old"}},
       false,
       true,
       false,
       true,
       Status::Written,
       "cam.dat",
       {{"cam.dat", "new"}}},
      {"a file, No",
       "cam.dat",
       {{"cam.dat", "old"}},
       false,
       false,
       false,
       true,
       Status::Kept,
       "",
       {{"cam.dat", "old"}, {"cam.1.dat", nullptr}}},
      {"a link to nothing, No: nothing is made",
       "cam.dat",
       {},
       true,
       false,
       false,
       true,
       Status::Kept,
       "",
       {{"made.dat", nullptr}}},
      {"a link to nothing, Yes: its target is made",
       "cam.dat",
       {},
       true,
       true,
       false,
       true,
       Status::Written,
       "made.dat",
       {{"made.dat", "new"}}},
      {"a file, No, kept beside",
       "cam.dat",
       {{"cam.dat", "old"}},
       false,
       false,
       true,
       true,
       Status::WrittenBeside,
       "cam.1.dat",
       {{"cam.dat", "old"}, {"cam.1.dat", "new"}}},
      {"a file and its first free name taken, No, kept beside",
       "cam.dat",
       {{"cam.dat", "old"}, {"cam.1.dat", "older"}},
       false,
       false,
       true,
       true,
       Status::WrittenBeside,
       "cam.2.dat",
       {{"cam.dat", "old"}, {"cam.1.dat", "older"}, {"cam.2.dat", "new"}}},
      {"a name without an ending, No, kept beside",
       "cam",
       {{"cam", "old"}},
       false,
       false,
       true,
       true,
       Status::WrittenBeside,
       "cam.1",
       {{"cam", "old"}, {"cam.1", "new"}}},
  };
  // The free name puts a counter before the ending: cam.dat gives cam.1.dat, or cam.2.dat when
  // cam.1.dat is taken. A name with no ending gets the counter at its end, cam → cam.1.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    for (const auto& [file, bytes] : row.before) writeAll(dir.file(file), bytes);
    // A link to nothing still counts as a name that is taken: its row expects the question, and a
    // Yes makes made.dat.
    if (row.linkToMade) fs::create_symlink("made.dat", dir.file(row.name));
    int asked = 0;
    ReplaceOptions options;
    // Counts each call, so the test can show the question comes at most once and not at all for a
    // new name.
    options.mayOverwrite = [&] {
      ++asked;
      return row.answer;
    };
    options.keepBesideWhenDeclined = row.beside;
    const ReplaceResult r = replaceFile(dir.file(row.name), "new", options);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(asked, row.asked ? 1 : 0);
    // An empty r.path is expected whenever nothing was written, as with Kept.
    EXPECT_EQ(r.path, *row.writtenTo ? dir.file(row.writtenTo) : "");
    for (const auto& [file, bytes] : row.after) {
      SCOPED_TRACE(file);
      if (bytes)
        EXPECT_EQ(readAll(dir.file(file)), bytes);
      else
        EXPECT_EQ(kindOf(dir.file(file)), "nothing");
    }
    // Whatever the answer, the dangling link itself stays a link to made.dat.
    if (row.linkToMade) EXPECT_EQ(kindOf(dir.file(row.name)), "link to made.dat");
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  }
}

// What cannot be replaced is refused before anybody is asked about it.
TEST(ReplaceFile, NobodyIsAskedAboutWhatCannotBeReplaced) {
  TempDir dir;
  makeFifo(dir.file("cam.dat"));
  int asked = 0;
  ReplaceOptions options;
  // The comma operator counts the call and then answers Yes. Together with keepBesideWhenDeclined,
  // any answer would have let the bytes through, so a refusal here can only come from the FIFO
  // check.
  options.mayOverwrite = [&] { return ++asked, true; };
  options.keepBesideWhenDeclined = true;
  const ReplaceResult r = replaceFile(dir.file("cam.dat"), "new", options);
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_EQ(r.why, "it is a FIFO, not a regular file");
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(kindOf(dir.file("cam.dat")), "FIFO");
  // Keeping beside applies only after a No; a refused name gets no cam.1.dat either.
  EXPECT_EQ(kindOf(dir.file("cam.1.dat")), "nothing");
}

}  // namespace
}  // namespace z3u70::testing
