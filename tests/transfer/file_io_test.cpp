// Files on disk: a save replaces the old file only when it is whole.
#include "transfer/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace z3u70::adjust {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FileIo, ASaveReplacesTheFileAndLeavesNothingBeside) {
  testing::TempDir dir;
  const std::string path = dir.file("cam.dat");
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
    testing::FileSizeLimit full(1000);  // the disk fills up half way
    error = writeFileReplacing(path, std::string(32768, 'x'));
  }
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(contents(path), "the old adjustment");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary left";
}

TEST(FileIo, FilesThatCannotBeReadSayWhy) {
  testing::TempDir dir;
  ASSERT_EQ(writeFileReplacing(dir.file("big.dat"), std::string(5000, 'x')), "");
  const struct {
    std::string path;
    const char* error;
  } rows[] = {
      {dir.file("missing.dat"), "No such file or directory"},
      {dir.path(), "it is a folder"},
      {dir.file("big.dat"), "larger than 4 KB"},
  };
  for (const auto& row : rows) {
    const FileBytes got = readFileBytes(row.path, 4096);
    EXPECT_NE(got.error.find(row.error), std::string::npos) << row.path << ": " << got.error;
    EXPECT_TRUE(got.bytes.empty());
  }
}

TEST(FileIo, TheNameWithoutItsFolder) {
  EXPECT_EQ(fileNameOf("/tmp/x/cam.dat"), "cam.dat");
  EXPECT_EQ(fileNameOf("C:\\adjust\\cam.dat"), "cam.dat");
  EXPECT_EQ(fileNameOf("cam.dat"), "cam.dat");
}

}  // namespace
}  // namespace z3u70::adjust
