// Lines added to a file that others add to as well: each whole, after what
// is there, into regular files only, and a failure said, never a hang.
#include "platform/append_whole.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace z3u70 {
namespace {

using testing::readAll;
using testing::TempDir;
using testing::writeAll;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(AppendWhole, LinesGoAfterWhatIsThereInTheOrderGiven) {
  TempDir dir;
  const std::string path = dir.file("station.jsonl");
  writeAll(path, "kept\n");
  std::string why;
  EXPECT_TRUE(appendWhole(path, "first\n", why)) << why;
  EXPECT_TRUE(appendWhole(path, "", why)) << why;  // a check only
  EXPECT_TRUE(appendWhole(path, "second\n", why)) << why;
  EXPECT_EQ(readAll(path), "kept\nfirst\nsecond\n");
}

// Writers adding at the same moment (stations on one shared folder) each
// get their lines in whole: none begins inside another's.
TEST(AppendWhole, WritersAtOnceEachAddWholeLines) {
  TempDir dir;
  const std::string path = dir.file("station.jsonl");
  constexpr int kWriters = 4, kLines = 50;
  std::vector<std::thread> writers;
  std::vector<int> failures(kWriters, 0);
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int n = 0; n < kLines; ++n) {
        // Long lines, so that a line in pieces would show.
        const std::string line = std::to_string(w) + ":" + std::to_string(n) + ":" +
                                 std::string(4000, static_cast<char>('a' + w)) + "\n";
        std::string why;
        if (!appendWhole(path, line, why)) ++failures[static_cast<std::size_t>(w)];
      }
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  std::istringstream in(readAll(path));
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find(':'), second = line.find(':', first + 1);
    ASSERT_NE(second, std::string::npos) << line.substr(0, 40);
    const char fill = static_cast<char>('a' + std::stoi(line.substr(0, first)));
    EXPECT_EQ(line.substr(second + 1), std::string(4000, fill)) << line.substr(0, second);
    seen.insert(line.substr(0, second));
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kLines));
}

// A new file is made as the user's other files are: 0644 less the umask.
TEST(AppendWhole, AMissingFileIsMadeWithTheUsersUmask) {
  TempDir dir;
  const struct {
    mode_t umask;
    mode_t mode;
  } rows[] = {{022, 0644}, {027, 0640}, {077, 0600}};
  for (const auto& row : rows) {
    const std::string path = dir.file("record-" + std::to_string(row.umask));
    const mode_t before = ::umask(row.umask);
    std::string why;
    const bool added = appendWhole(path, row.umask == 022 ? "line\n" : "", why);
    ::umask(before);
    ASSERT_TRUE(added) << why;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, row.mode) << "umask " << row.umask;
  }
}

// What is not a regular file is refused, and a FIFO nobody reads does not
// hold the program.
TEST(AppendWhole, WhatIsNoRegularFileIsRefusedWithWhatItIs) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string readFifo = dir.file("read-pipe");
  ASSERT_EQ(::mkfifo(readFifo.c_str(), 0644), 0);
  const int reader = ::open(readFifo.c_str(), O_RDONLY | O_NONBLOCK);  // someone reads this one
  ASSERT_GE(reader, 0);
  const struct {
    std::string path;
    const char* says;
  } rows[] = {
      {dir.path(), "it is a folder"},
      {fifo, "it is a FIFO"},
      {readFifo, "it is a FIFO"},
      {"/dev/null", "it is a character device"},
      {dir.file("no-such-folder/station.jsonl"), "No such file or directory"},
  };
  for (const auto& row : rows) {
    std::string why;
    EXPECT_FALSE(appendWhole(row.path, "line\n", why)) << row.path;
    EXPECT_TRUE(has(why, row.says)) << row.path << ": " << why;
  }
  char buf[16];
  EXPECT_LE(::read(reader, buf, sizeof buf), 0) << "nothing went into the pipe";
  ::close(reader);
}

// A full disk takes part of a line at most: the line is reported as not
// stored rather than finished by a second write another station's line
// could come before.
TEST(AppendWhole, ALineTheDiskCannotTakeWholeIsReported) {
  TempDir dir;
  const std::string path = dir.file("station.jsonl");
  writeAll(path, std::string(100, 'x'));
  std::string why;
  {
    const testing::FileSizeLimit full(110);
    EXPECT_FALSE(appendWhole(path, std::string(20, 'y') + '\n', why));
  }
  EXPECT_TRUE(has(why, "only 10 of its 21 bytes were written")) << why;
  {
    const testing::FileSizeLimit full(100);
    EXPECT_FALSE(appendWhole(path, "line\n", why));
  }
  EXPECT_TRUE(has(why, "File too large")) << why;
}

}  // namespace
}  // namespace z3u70
