// The trace the logic writes: composed only for a sink that listens at that
// level; a trace file appended to, each run under its header, each message
// one line with the wall clock and the time since the run started.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/manual_event_loop.h"
#include "platform/trace_file.h"
#include "support/file_kinds.h"
#include "support/recording_trace.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

using trace::Area;
using trace::Level;

// Reads the file line by line without the newlines; a file that cannot be opened gives an empty
// vector.
std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Trace, AMessageIsComposedOnlyForASinkListeningAtItsLevel) {
  int composed = 0;
  // The counter shows whether the callable passed to trace::debug or trace::info was run to build
  // its text.
  const auto compose = [&composed] {
    ++composed;
    return std::string("sent 31 60 00");
  };
  trace::debug(Area::Link, compose);
  EXPECT_EQ(composed, 0) << "nobody listens";

  ManualEventLoop loop;
  // A sink listening from Level::Info up; it is installed for its lifetime, as the inner one in
  // the next test.
  RecordingTrace t(loop, Level::Info);
  trace::debug(Area::Link, compose);
  EXPECT_EQ(composed, 0) << "the sink wants info and above";
  trace::info(Area::Port, compose);
  // A plain string argument needs no composing, so composed stays at 1 while two entries are
  // recorded.
  trace::warning(Area::Transfer, "plain text");
  EXPECT_EQ(composed, 1);
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[0].area, Area::Port);
  EXPECT_EQ(t.entries[0].text, "sent 31 60 00");
  EXPECT_EQ(t.entries[1].level, Level::Warning);
  EXPECT_EQ(t.entries[1].text, "plain text");
}

// Sinks nest: while inner lives it takes the messages, and once it is destroyed the outer one
// receives them again.
TEST(Trace, ASinkInstalledForAWhileGivesWayToTheOneBefore) {
  ManualEventLoop loop;
  RecordingTrace outer(loop);
  {
    RecordingTrace inner(loop);
    trace::info(Area::Ui, "inner");
    EXPECT_EQ(inner.entries.size(), 1u);
  }
  trace::info(Area::Ui, "outer");
  ASSERT_EQ(outer.entries.size(), 1u);
  EXPECT_EQ(outer.entries[0].text, "outer");
}

TEST(TraceFile, RunsAreAppendedEachUnderItsHeaderOneLineAMessageWithItsTimes) {
  TempDir dir;
  const std::string path = dir.file("trace.txt");
  for (const char* program : {"z3u70", "z3u70-adjust"}) {
    std::string why;
    auto file = TraceFile::open(path, why);
    ASSERT_TRUE(file) << why;
    // Writes the run's header line, the first of three lines each run adds; the regexes below
    // check them.
    file->start(program);
    TraceFileSink sink(*file);
    const trace::ScopedSink installed(sink);
    // Below the file's level, so each run adds three lines: header, info and warning, six in all
    // over the two runs.
    trace::debug(Area::Link, "sent 31 60 00");  // below the file's level
    trace::info(Area::Link, "no answer to 31 60 00 within 1000 ms: sent again, try 2");
    // The embedded newline must not split the message: the file holds a backslash and an n instead
    // (see the lost regex).
    trace::warning(Area::Port, "COM1 lost: first line\nsecond line");
  }
  const auto lines = linesOf(path);
  ASSERT_EQ(lines.size(), 6u);
  const std::regex header(R"(# (z3u70|z3u70-adjust) run, trace started \d{4}-\d\d-\d\d \d\d:\d\d:\d\d .*)");
  // Wall clock to the millisecond, then seconds since the run started with three decimals, e.g.
  // "+0.012".
  const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \+\d+\.\d{3} )";
  const std::regex resend(stamp + "link info: no answer to 31 60 00 within 1000 ms: sent again, try 2");
  // In the raw string, \\n matches a literal backslash followed by n, so the whole message is one
  // line.
  const std::regex lost(stamp + R"(port warning: COM1 lost: first line\\nsecond line)");
  for (std::size_t run = 0; run < 2; ++run) {
    EXPECT_TRUE(std::regex_match(lines[3 * run], header)) << lines[3 * run];
    EXPECT_TRUE(std::regex_match(lines[3 * run + 1], resend)) << lines[3 * run + 1];
    EXPECT_TRUE(std::regex_match(lines[3 * run + 2], lost)) << lines[3 * run + 2];
  }
  // The header regex admits either program, so this pins the second run's header to the second
  // name, showing the runs are in order.
  EXPECT_NE(lines[3].find("z3u70-adjust"), std::string::npos);
}

TEST(TraceFile, ANameThatIsNoRegularFileIsRefusedAtOnceAndNamed) {
  TempDir dir;
  ASSERT_TRUE(makeFifo(dir.file("fifo")));
  const struct {
    std::string path;
    const char* why;
  } rows[] = {
      {dir.path(), "it is a folder, not a regular file"},
      {dir.file("fifo"), "it is a FIFO, not a regular file"},
      {dir.file("missing/trace.txt"), "No such file or directory"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    std::string why;
    // A refusal comes back as an empty result, with the reason in why, for folders and FIFOs as
    // well as missing folders.
    EXPECT_FALSE(TraceFile::open(row.path, why));
    EXPECT_EQ(why, row.why);
  }
}

}  // namespace
}  // namespace z3u70::testing
