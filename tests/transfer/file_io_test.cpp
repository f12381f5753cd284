// Files on disk: a save replaces the old file only when it is whole.
#include "transfer/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_kinds.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace z3u70::adjust {
namespace {

namespace fs = std::filesystem;

// Reads the file in binary, so CR LF and every other byte come back exactly as written.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The second save replaces the first. The folder then holds one entry, so nothing written beside
// the file was left behind.
TEST(FileIo, ASaveReplacesTheFileAndLeavesNothingBeside) {
  testing::TempDir dir;
  const std::string path = dir.file("cam.dat");
  // writeFileReplacing reports success as an empty string and failure as the reason text.
  ASSERT_EQ(writeFileReplacing(path, "old"), "");
  ASSERT_EQ(writeFileReplacing(path, std::string(32768, 'x')), "");
  EXPECT_EQ(contents(path), std::string(32768, 'x'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FileIo, ASaveCutShortLeavesTheOldFileAsItWasAndSaysWhy) {
  testing::TempDir dir;
  const std::string path = dir.file("cam.dat");
  ASSERT_EQ(writeFileReplacing(path, "the old adjustment"), "");
  std::string error;
  {
    // The limit is an object scoped to this block, so its lifetime ends before the file is read
    // back.
    testing::FileSizeLimit full(1000);  // the disk fills up half way
    error = writeFileReplacing(path, std::string(32768, 'x'));
  }
  // The reason is the system's text for the failed write. The old file and the folder's single
  // entry show the half-written data never replaced it.
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(contents(path), "the old adjustment");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary left";
}

// Each path that is not a regular file, or that exceeds the size limit, must give its reason and
// no bytes.
TEST(FileIo, FilesThatCannotBeReadSayWhy) {
  testing::TempDir dir;
  ASSERT_EQ(writeFileReplacing(dir.file("big.dat"), std::string(5000, 'x')), "");
  ASSERT_TRUE(testing::makeFifo(dir.file("fifo")));
  ASSERT_TRUE(testing::makeFifo(dir.file("fed")));
  ASSERT_TRUE(testing::makeSocket(dir.file("socket")));
  // The link's target is relative, so it resolves to the FIFO in the same folder, and the read
  // reports the FIFO rather than the link.
  fs::create_symlink("fifo", dir.file("link"));
  const bool root = testing::runningAsRoot();
  // Device nodes can be made only as root; their rows are skipped otherwise.
  if (root) {
    ASSERT_TRUE(testing::makeDevice(dir.file("chr"), false));
    ASSERT_TRUE(testing::makeDevice(dir.file("blk"), true));
  }
  // A FIFO with a writer that never writes: opening it would not wait, but
  // reading it would, for ever.
  const int writer = ::open(dir.file("fed").c_str(), O_RDWR);
  // The descriptor opened read-write keeps a writer on "fed" for the rest of the test.
  ASSERT_GE(writer, 0);
  const struct {
    std::string path;
    const char* error;
    bool rootOnly;
  } rows[] = {
      {dir.file("missing.dat"), "No such file or directory", false},
      {dir.path(), "it is a folder, not a regular file", false},
      {dir.file("big.dat"), "it is larger than 4 KB, not an adjustment data file", false},
      {dir.file("fifo"), "it is a FIFO, not a regular file", false},
      {dir.file("fed"), "it is a FIFO, not a regular file", false},
      {dir.file("link"), "it is a FIFO, not a regular file", false},
      {dir.file("socket"), "it is a socket, not a regular file", false},
      // Reads as empty, and would have passed for an empty file.
      {dir.file("chr"), "it is a character device, not a regular file", true},
      {dir.file("blk"), "it is a block device, not a regular file", true},
  };
  for (const auto& row : rows) {
    if (row.rootOnly && !root) continue;
    SCOPED_TRACE(row.path);
    testing::NoHang guard;
    // 4096 is the limit the "larger than 4 KB" message refers to; big.dat at 5000 bytes is over
    // it.
    const FileBytes got = readFileBytes(row.path, 4096);
    EXPECT_EQ(got.error, row.error);
    EXPECT_TRUE(got.bytes.empty());
  }
  ::close(writer);
}

// Both '/' and '\\' end the folder part, and a bare name comes back unchanged.
TEST(FileIo, TheNameWithoutItsFolder) {
  EXPECT_EQ(fileNameOf("/tmp/x/cam.dat"), "cam.dat");
  EXPECT_EQ(fileNameOf("C:\\adjust\\cam.dat"), "cam.dat");
  EXPECT_EQ(fileNameOf("cam.dat"), "cam.dat");
}

}  // namespace
}  // namespace z3u70::adjust
