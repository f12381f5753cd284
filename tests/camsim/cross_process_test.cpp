// The real programs across processes: z3u70-adjust on a pseudo-terminal or a
// TCP port served by z3u70-camsim reads the Easy page. What crossed the line
// is read from the camera's wire log.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "camsim/child_process.h"
#include "link/codec.h"
#include "link/wire_log.h"

namespace z3u70::testing {
namespace {

constexpr auto kReadTimeout = std::chrono::seconds(90);

struct Seen {
  std::vector<std::vector<std::uint8_t>> commands;  // payloads P0..P3
  std::vector<std::vector<std::uint8_t>> frames;    // the same commands, whole
  int intactReplies = 0;
};

Seen readLog(const std::string& path) {
  Seen s;
  std::ifstream in(path);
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

std::string tempPath(const char* stem) {
  return (std::filesystem::temp_directory_path() /
          (std::string(stem) + "-" + std::to_string(::getpid()) + ".log"))
      .string();
}

// Starts camsim with `serve` arguments, then the tool on the port its first
// line names, and waits until the Easy page's 13 exchanges are in the log.
void readsTheEasyPage(const std::vector<std::string>& serve, const std::string& portPrefix) {
  const std::string log = tempPath("z3u70-camsim");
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
  Seen seen;
  const auto deadline = Clock::now() + kReadTimeout;
  while (Clock::now() < deadline) {
    seen = readLog(log);
    if (seen.commands.size() >= expected.size() && seen.intactReplies >= static_cast<int>(expected.size()))
      break;
    ASSERT_TRUE(tool.running()) << "z3u70-adjust ended early";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(seen.commands.size(), expected.size());
  seen.commands.resize(expected.size());
  EXPECT_EQ(seen.commands, expected);
  EXPECT_EQ(seen.intactReplies, static_cast<int>(expected.size()));
  std::remove(log.c_str());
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
  const std::string log = tempPath("z3u70-cli");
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
  std::remove(log.c_str());
}

// A serial device server that goes away and comes back: the tool connects
// again by itself and reads the page anew; nothing is sent twice.
TEST(CrossProcess, ToolReconnectsWhenTheServerComesBack) {
  const std::string logA = tempPath("z3u70-reconnect-a"), logB = tempPath("z3u70-reconnect-b");
  auto camsimA = std::make_unique<Child>(
      std::vector<std::string>{bin("z3u70-camsim"), "--tcp", "127.0.0.1:0", "--log", logA});
  const std::string announced = camsimA->firstLine(kStartTimeout);
  ASSERT_FALSE(announced.empty());
  const std::string where = announced.substr(announced.find(' ') + 1);

  Child tool({bin("z3u70-adjust"), "--port", "tcp://" + where}, {"QT_QPA_PLATFORM=offscreen"});
  const auto easy = easySequence();
  auto waitFor = [&](const std::string& log) {
    Seen seen;
    for (const auto deadline = Clock::now() + kReadTimeout; Clock::now() < deadline;) {
      seen = readLog(log);
      if (seen.intactReplies >= static_cast<int>(easy.size())) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return seen;
  };
  Seen a = waitFor(logA);
  ASSERT_EQ(a.commands, easy);

  camsimA.reset();  // the server goes away
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(tool.running());
  Child camsimB({bin("z3u70-camsim"), "--tcp", where, "--log", logB});
  ASSERT_FALSE(camsimB.firstLine(kStartTimeout).empty());

  const Seen b = waitFor(logB);
  EXPECT_EQ(b.commands, easy) << "the page read once more, from its first step";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(readLog(logB).commands.size(), easy.size()) << "and nothing after it";
  std::remove(logA.c_str());
  std::remove(logB.c_str());
}

}  // namespace
}  // namespace z3u70::testing
