// --trace FILE on the real programs: what the link did, with its times, in
// a file appended to run after run; QT_LOGGING_RULES switches the trace's
// categories; a run without them prints exactly what it printed before.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "camsim/camsim_run.h"
#include "support/file_kinds.h"

namespace z3u70::testing {
namespace {

// A trace line's wall clock to the millisecond and seconds since the start.
const std::string kStamp = R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) \+(\d+)\.(\d{3}) )";

// Splits text at each newline into its lines, without the newline; a last line without a newline
// is still kept, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(TraceRun, ALostAnswerLeavesItsResendWithItsTimeInTheTraceAndNothingElseChanges) {
  TempDir dir;
  const std::string path = dir.file("trace.txt");
  // The same dropped-answer fault is run twice, once without --trace and once with it, so the only
  // difference between the runs is the trace file.
  const Outcome plain = runAgainstFault({"--fault", "drop@3160#1"}, {"get", "AGCBar"});
  const Outcome traced = runAgainstFault({"--fault", "drop@3160#1"}, {"--trace", path, "get", "AGCBar"});
  // Exit 0 means the resend recovered the lost answer; the next three checks require that tracing
  // changes neither the exit code nor anything printed.
  ASSERT_EQ(traced.exitCode, 0) << traced.err;
  EXPECT_EQ(traced.exitCode, plain.exitCode);
  EXPECT_EQ(traced.out, plain.out);
  EXPECT_EQ(traced.err, plain.err);

  const auto lines = linesOf(readAll(path));
  ASSERT_FALSE(lines.empty());
  // The file's first line is the run's header, before any stamped line.
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(# z3u70 run, trace started .*)"))) << lines[0];
  const std::regex resend(
      kStamp + "link info: no answer to 31 60 00 within 1000 ms: sent again, try 2; waiting 2000 ms more");
  std::smatch m;
  // find_if stops at the first matching line, so `m` keeps that line's groups for the check on the
  // seconds below.
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return std::regex_match(l, m, resend); });
  ASSERT_NE(at, lines.end()) << readAll(path);
  // Group 2 is the whole seconds since the start: a resend stamped "+1.003" gives 1, and one
  // stamped at "+0.xxx" would fail, as the wait was 1000 ms.
  EXPECT_GE(std::stoi(m[2]), 1) << "a second after the read went out: " << *at;
  // The run's last trace line is its end, with the exit code.
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex(kStamp + "ui info: run ended: exit code 0")))
      << lines.back();
}

// Each row runs z3u70 --simulate info with optional logging rules and an optional trace file, then
// checks which texts appear on stderr and in the file.
TEST(TraceRun, QtLoggingRulesSwitchTheCategoriesWithOrWithoutATraceFile) {
  const struct {
    const char* rules;  // QT_LOGGING_RULES; empty: unset
    bool toFile;
    std::vector<std::string> inFile, notInFile;  // "" when there is no file
    std::vector<std::string> onStderr, notOnStderr;
  } rows[] = {
      {"", false, {}, {}, {}, {"z3u70."}},
      {"z3u70.link.debug=true", false, {}, {}, {"z3u70.link: sent 31 60 00"}, {"z3u70.ui"}},
      {"",
       true,
       {"port info: simulated camera open", "ui info: run started: info on the simulated camera"},
       {"link debug"},
       {},
       {"z3u70."}},
      {"z3u70.link.debug=true",
       true,
       {"link debug: sent 31 60 00", "ui info: run ended"},
       {},
       {},
       {"z3u70."}},
      {"z3u70.ui.info=false", true, {"port info: simulated camera open"}, {"ui info"}, {}, {"z3u70."}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.rules) + (row.toFile ? " --trace" : ""));
    TempDir dir;
    std::vector<std::string> argv = {bin("z3u70"), "--simulate"};
    if (row.toFile) argv.insert(argv.end(), {"--trace", dir.file("trace.txt")});
    argv.push_back("info");
    std::vector<std::string> env;
    // A row with no rules adds nothing to the environment, so the variable is left unset for that
    // run.
    if (*row.rules) env.push_back(std::string("QT_LOGGING_RULES=") + row.rules);
    const Ran r = runToEnd(argv, dir, env);
    ASSERT_EQ(r.code, 0) << r.said;
    const std::string err = readAll(dir.file("stderr.txt"));
    for (const auto& s : row.onStderr) EXPECT_TRUE(has(err, s)) << s << " in:\n" << err;
    for (const auto& s : row.notOnStderr) EXPECT_FALSE(has(err, s)) << s << " in:\n" << err;
    // Rows without a trace file stop after the stderr checks; their file lists are empty.
    if (!row.toFile) continue;
    const std::string file = readAll(dir.file("trace.txt"));
    for (const auto& s : row.inFile) EXPECT_TRUE(has(file, s)) << s << " in:\n" << file;
    for (const auto& s : row.notInFile) EXPECT_FALSE(has(file, s)) << s << " in:\n" << file;
  }
}

TEST(TraceRun, TheWindowAppendsItsRunToATraceFileThatHoldsAnother) {
  TempDir dir;
  const std::string path = dir.file("trace.txt");
  // The command-line run writes the file first, so the window's run finds it already holding
  // another run.
  ASSERT_EQ(runToEnd({bin("z3u70"), "--simulate", "--trace", path, "info"}, dir).code, 0);
  const Ran window = runToEnd(
      {bin("z3u70-adjust"), "--simulate", "--trace", path, "--screenshot", dir.file("easy.png")}, dir);
  ASSERT_EQ(window.code, 0) << window.said;
  const std::string file = readAll(path);
  const auto z3u70 = file.find("# z3u70 run, trace started ");
  const auto adjust = file.find("# z3u70-adjust run, trace started ");
  ASSERT_NE(z3u70, std::string::npos) << file;
  ASSERT_NE(adjust, std::string::npos) << file;
  // The first header coming before the second shows the window appended to the file instead of
  // replacing it.
  EXPECT_LT(z3u70, adjust) << "the earlier run is kept, the later one follows it";
  // Searching only from the window's header ties the page-read lines to the window's run.
  EXPECT_TRUE(has(file.substr(adjust), "ui info: page read started: \"Easy\"")) << file;
  EXPECT_TRUE(has(file.substr(adjust), "ui info: page read ended: \"Easy\"")) << file;
}

TEST(TraceRun, ATraceThatCannotBeWrittenIsRefusedAtOnceWithItsReason) {
  TempDir dir;
  // Without the FIFO the second row would test a missing file instead.
  ASSERT_TRUE(makeFifo(dir.file("fifo")));
  // The three paths are the temp folder itself, a FIFO, and a file inside a folder that does not
  // exist.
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
    const Ran cli = runToEnd({bin("z3u70"), "--simulate", "--trace", row.path, "info"}, dir);
    // For the same unwritable trace the command line exits 6 and the window 2; both name the
    // program, the path and the reason.
    EXPECT_EQ(cli.code, 6);
    EXPECT_TRUE(has(cli.said, "z3u70: cannot write the trace " + row.path + ": " + row.why)) << cli.said;
    const Ran window = runToEnd({bin("z3u70-adjust"), "--simulate", "--trace", row.path}, dir);
    EXPECT_EQ(window.code, 2);
    EXPECT_TRUE(has(window.said, "z3u70-adjust: cannot write the trace " + row.path + ": " + row.why))
        << window.said;
  }
}

}  // namespace
}  // namespace z3u70::testing
