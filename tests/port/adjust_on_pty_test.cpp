// The real program on a pseudo-terminal: it opens the port it is given,
// starts reading the Easy page, and sends the next step once answered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/codec.h"

namespace z3u70 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Reads exactly n bytes or gives up at the deadline.
Bytes readBytes(int fd, std::size_t n, Clock::time_point deadline) {
  Bytes out;
  while (out.size() < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    std::uint8_t buf[64];
    const ssize_t got = read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (got > 0) out.insert(out.end(), buf, buf + got);
  }
  return out;
}

Bytes command(std::initializer_list<std::uint8_t> payload) {
  const auto f = makeCommandFrame(payload, 1);
  return Bytes(f.begin(), f.end());
}

class AdjustOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128] = {};
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    // Raw from the start: nothing the test writes may echo back before the
    // program has set the line up itself.
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    path_ = name;
    log_ = ::testing::TempDir() + "z3u70_adjust_pty.log";
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    // The slave stays open on this side until the end, so that the master
    // never sees a hang-up while the program starts or stops.
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  void start(const std::vector<std::string>& args) {
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      close(master_);
      close(slave_);
      const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(Z3U70_ADJUST));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(Z3U70_ADJUST, argv.data());
      _exit(127);
    }
  }

  std::string programOutput() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  int master_ = -1, slave_ = -1;
  pid_t child_ = -1;
  std::string path_, log_;
};

TEST_F(AdjustOnPty, ReadsTheEasyPageStepByStep) {
  start({"--port", path_});
  // Start-up of a GUI program on a busy machine: generous, but bounded.
  const auto deadline = Clock::now() + std::chrono::seconds(20);

  EXPECT_EQ(readBytes(master_, kCommandFrameSize, deadline), command({0x31, 0x60, 0x00}))
      << "program output:\n"
      << programOutput();

  std::array<std::uint8_t, kReplyBodySize> body{};
  body[0] = 0xA0;  // a normal answer to status item 0, all values zero
  body[1] = 0x60;
  const auto reply = makeReplyFrame(body);
  ASSERT_EQ(write(master_, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));

  EXPECT_EQ(readBytes(master_, kCommandFrameSize, deadline), command({0x31, 0x60, 0x01}))
      << "program output:\n"
      << programOutput();
}

}  // namespace
}  // namespace z3u70
