// The logs a run writes as it goes: appended to, or written afresh, only in
// a regular file (through links); anything else is refused at once, named.
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_kinds.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

namespace fs = std::filesystem;

// Each row builds run.log in a fresh folder, opens it with openLogFile, and then checks one of two
// outcomes. An opened log must read back exactly row.reads after one line is written. A refused
// one must give row.why and leave the name's kind as it was.
TEST(LogFile, IsWrittenOnlyIntoARegularFile) {
  const struct {
    const char* what;
    OpenFor how;
    // Rows with this set make device nodes and run only when runningAsRoot() is true; elsewhere
    // they are skipped, not failed.
    bool rootOnly;
    void (*make)(const TempDir&);  // makes "run.log"
    const char* why;               // empty: opened
    const char* reads;             // what the file run.log leads to reads after one line
    // Defaults to "run.log"; only the last row overrides it, with a path inside a folder that is
    // never made.
    const char* name = "run.log";
  } rows[] = {
      {"a new name", OpenFor::Appending, false, [](const TempDir&) {}, "", "line\n"},
      {"a log of earlier runs, appended to", OpenFor::Appending, false,
       [](const TempDir& d) { writeAll(d.file("run.log"), "earlier\n"); }, "", "earlier\nline\n"},
      {"an old log, written afresh", OpenFor::Rewriting, false,
       [](const TempDir& d) { writeAll(d.file("run.log"), "earlier\n"); }, "", "line\n"},
      {"a link to a log", OpenFor::Appending, false,
       [](const TempDir& d) {
         writeAll(d.file("real.log"), "earlier\n");
         // The target "real.log" is relative, so it resolves from the folder holding the link, and
         // writing through run.log lands in real.log.
         fs::create_symlink("real.log", d.file("run.log"));
       },
       "", "earlier\nline\n"},
      {"a link to nothing", OpenFor::Rewriting, false,
       [](const TempDir& d) { fs::create_symlink("real.log", d.file("run.log")); }, "", "line\n"},
      {"a FIFO nobody reads", OpenFor::Appending, false,
       [](const TempDir& d) { makeFifo(d.file("run.log")); }, "it is a FIFO, not a regular file", nullptr},
      {"a FIFO, written afresh", OpenFor::Rewriting, false,
       [](const TempDir& d) { makeFifo(d.file("run.log")); }, "it is a FIFO, not a regular file", nullptr},
      {"a folder", OpenFor::Appending, false,
       [](const TempDir& d) { fs::create_directory(d.file("run.log")); },
       "it is a folder, not a regular file", nullptr},
      {"a socket", OpenFor::Rewriting, false, [](const TempDir& d) { makeSocket(d.file("run.log")); },
       "it is a socket, not a regular file", nullptr},
      {"a character device", OpenFor::Appending, true,
       [](const TempDir& d) { makeDevice(d.file("run.log"), false); },
       "it is a character device, not a regular file", nullptr},
      {"a block device", OpenFor::Rewriting, true,
       [](const TempDir& d) { makeDevice(d.file("run.log"), true); },
       "it is a block device, not a regular file", nullptr},
      {"in a missing folder", OpenFor::Appending, false, [](const TempDir&) {}, "No such file or directory",
       nullptr, "missing/run.log"},
  };
  for (const auto& row : rows) {
    if (row.rootOnly && !runningAsRoot()) continue;
    SCOPED_TRACE(row.what);
    TempDir dir;
    row.make(dir);
    const std::string name = dir.file(row.name);
    // Taken before opening, so that a refused row can show that nothing was made or changed under
    // the name.
    const std::string before = kindOf(name);
    std::string why;
    {
      NoHang guard;
      // The guard and the log both end at the closing brace, so the stream is destroyed before
      // run.log is read back below.
      auto log = openLogFile(name, row.how, why);
      EXPECT_EQ(why, row.why);
      // A null log must come exactly with a nullptr reads; an opened log must come with an empty
      // why, as checked just above.
      EXPECT_EQ(log != nullptr, row.reads != nullptr);
      // Flushed here so the line is in the file even while the stream is still alive.
      if (log) *log << "line\n" << std::flush;
    }
    if (row.reads)
      EXPECT_EQ(readAll(name), row.reads);
    else
      EXPECT_EQ(kindOf(name), before) << "left as it was";
  }
}

}  // namespace
}  // namespace z3u70::testing
