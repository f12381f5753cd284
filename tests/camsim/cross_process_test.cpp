// The real programs across processes: z3u70-adjust on a pseudo-terminal or a
// TCP port served by z3u70-camsim reads the Easy page. What crossed the line
// is read from the camera's wire log.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "camsim/child_process.h"
#include "link/codec.h"
#include "link/wire_log.h"
#include "support/file_watch.h"
#include "support/temp_dir.h"

namespace z3u70::testing {
namespace {

constexpr auto kReadTimeout = std::chrono::seconds(90);

struct Seen {
  std::vector<std::vector<std::uint8_t>> commands;  // payloads P0..P3
  std::vector<std::vector<std::uint8_t>> frames;    // the same commands, whole
  int intactReplies = 0;
};

Seen seenIn(const std::string& log) {
  Seen s;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto r = parseWireLine(line);
    if (!r) continue;
    if (r->kind == WireKind::Command && !r->outgoing && !r->broken) {
      s.commands.emplace_back(r->bytes.begin() + 1, r->bytes.begin() + 5);
      s.frames.push_back(r->bytes);
    }
    if (r->kind == WireKind::Reply && r->outgoing && !r->broken) ++s.intactReplies;
  }
  return s;
}

std::vector<std::vector<std::uint8_t>> easySequence() {
  std::vector<std::vector<std::uint8_t>> out;
  for (std::uint8_t k = 0; k < 12; ++k) out.push_back({0x31, 0x60, k, 0x00});
  out.push_back({0x31, 0x0C, 0x01, 0x51});
  return out;
}

Seen readLog(const std::string& path) {
  return seenIn(readAll(path));
}

// What the camera's wire log holds once the Easy page's exchanges are in
// it, or when `tool` has ended first or the time is up.
Seen waitForTheEasyPage(const std::string& log, Child& tool) {
  const auto easy = static_cast<int>(easySequence().size());
  return seenIn(FileWatch(log).waitFor(
      [easy](const std::string& text) {
        const Seen s = seenIn(text);
        return static_cast<int>(s.commands.size()) >= easy && s.intactReplies >= easy;
      },
      kReadTimeout, tool.pid()));
}

// Starts camsim with `serve` arguments, then the tool on the port its first
// line names, and waits until the Easy page's 13 exchanges are in the log.
void readsTheEasyPage(const std::vector<std::string>& serve, const std::string& portPrefix) {
  TempDir dir;
  const std::string log = dir.file("wire.log");
  std::vector<std::string> args = {bin("z3u70-camsim")};
  args.insert(args.end(), serve.begin(), serve.end());
  args.insert(args.end(), {"--log", log});
  Child camsim(args);
  ASSERT_TRUE(camsim.started()) << args[0];
  const std::string announced = camsim.firstLine(kStartTimeout);
  ASSERT_FALSE(announced.empty()) << "z3u70-camsim said nothing";
  const std::string where = announced.substr(announced.find(' ') + 1);

  Child tool({bin("z3u70-adjust"), "--port", portPrefix + where}, {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_TRUE(tool.started());
  const auto expected = easySequence();
  Seen seen = waitForTheEasyPage(log, tool);
  if (seen.commands.size() < expected.size()) ASSERT_TRUE(tool.running()) << "z3u70-adjust ended early";
  ASSERT_GE(seen.commands.size(), expected.size());
  seen.commands.resize(expected.size());
  EXPECT_EQ(seen.commands, expected);
  EXPECT_EQ(seen.intactReplies, static_cast<int>(expected.size()));
}

TEST(CrossProcess, ToolReadsTheEasyPageOnAPseudoTerminal) {
  readsTheEasyPage({"--pty"}, "");
}

TEST(CrossProcess, ToolReadsTheEasyPageOverTcp) {
  readsTheEasyPage({"--tcp", "127.0.0.1:0"}, "tcp://");
}

// The command line against the camera in another process: the value set
// goes out as the frame the window sends for it, after the start-up read.
TEST(CrossProcess, CommandLineSetsAValueOnAPseudoTerminal) {
  TempDir dir;
  const std::string log = dir.file("wire.log");
  Child camsim({bin("z3u70-camsim"), "--pty", "--log", log});
  ASSERT_TRUE(camsim.started());
  const std::string announced = camsim.firstLine(kStartTimeout);
  ASSERT_FALSE(announced.empty()) << "z3u70-camsim said nothing";

  Child tool({bin("z3u70"), "--port", announced.substr(announced.find(' ') + 1), "set", "AGCBar=5"});
  ASSERT_TRUE(tool.started());
  EXPECT_EQ(tool.output(kReadTimeout), "AGCBar=5\n");
  EXPECT_EQ(tool.exitCode(kStartTimeout), 0);

  const Seen seen = readLog(log);
  const auto easy = easySequence();
  ASSERT_EQ(seen.commands.size(), easy.size() + 1);
  EXPECT_EQ(std::vector(seen.commands.begin(), seen.commands.end() - 1), easy);
  const auto agc = makeCommandFrame({0x21, 0x1A, 0x01, 0x05}, 1);
  EXPECT_EQ(seen.frames.back(), std::vector<std::uint8_t>(agc.begin(), agc.end()));
  EXPECT_EQ(seen.intactReplies, static_cast<int>(easy.size()) + 1);
}

// A serial device server that goes away and comes back: the tool keeps
// trying to connect again, does once the server is back and reads the page
// anew; nothing is sent twice.
TEST(CrossProcess, ToolReconnectsWhenTheServerComesBack) {
  TempDir dir;
  const std::string logA = dir.file("a.log"), logB = dir.file("b.log"), trace = dir.file("trace.txt");
  auto camsimA = std::make_unique<Child>(
      std::vector<std::string>{bin("z3u70-camsim"), "--tcp", "127.0.0.1:0", "--log", logA});
  const std::string announced = camsimA->firstLine(kStartTimeout);
  ASSERT_FALSE(announced.empty());
  const std::string where = announced.substr(announced.find(' ') + 1);

  // The port's debug messages name each attempt to connect again that fails.
  Child tool({bin("z3u70-adjust"), "--port", "tcp://" + where, "--trace", trace},
             {"QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=z3u70.port.debug=true"});
  const auto easy = easySequence();
  ASSERT_EQ(waitForTheEasyPage(logA, tool).commands, easy);

  camsimA.reset();  // the server goes away
  const auto triedAgain = [](const std::string& text) {
    return text.find(" not back yet: ") != std::string::npos;
  };
  const std::string away = FileWatch(trace).waitFor(triedAgain, kReadTimeout, tool.pid());
  ASSERT_TRUE(triedAgain(away)) << away;
  ASSERT_TRUE(tool.running());
  Child camsimB({bin("z3u70-camsim"), "--tcp", where, "--log", logB});
  ASSERT_FALSE(camsimB.firstLine(kStartTimeout).empty());

  EXPECT_EQ(waitForTheEasyPage(logB, tool).commands, easy) << "the page read once more, from its first step";
  // The tool's own word that the read is over. Once a page is read the
  // window wakes nobody (no timer runs): whatever else it would send is on
  // its way before it takes SIGTERM. The tool ended, the camera takes what
  // reached its line before it ends.
  const auto readAgain = [](const std::string& text) {
    const auto back = text.find(" back after ");
    return back != std::string::npos && text.find("page read ended: \"Easy\"", back) != std::string::npos;
  };
  const std::string back = FileWatch(trace).waitFor(readAgain, kReadTimeout, tool.pid());
  EXPECT_TRUE(readAgain(back)) << back;
  tool.stop();
  camsimB.stop();
  EXPECT_EQ(readLog(logB).commands.size(), easy.size()) << "and nothing after it";
}

}  // namespace
}  // namespace z3u70::testing
