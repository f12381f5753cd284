#pragma once
// A program run as a child process, for the tests and the benchmarks that
// start the real programs: standard output on a pipe, standard error to a
// file when asked; stopped (SIGTERM, then SIGKILL after 5 s) when dropped.
// Its end is waited for on a pidfd, which turns readable when it exits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace z3u70::testing {

using Clock = std::chrono::steady_clock;

// A child process with its standard output on a pipe; killed when dropped.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
        const std::string& stderrPath = "") {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    if (!stderrPath.empty())
      posix_spawn_file_actions_addopen(&fa, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    out_ = out[0];
  }
  ~Child() { stop(); }
  // SIGTERM, as a user's Ctrl-C would end it, then waits (SIGKILL after 5 s).
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      if (!awaitExit(Clock::now() + std::chrono::seconds(5))) ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    if (out_ >= 0) ::close(out_);
    out_ = -1;
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running() {
    if (pid_ <= 0) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == 0) return true;
    pid_ = -1;  // reaped: its status is kept for exitCode
    return false;
  }
  // Everything it prints until it ends (or the time is up), then its exit
  // code (-1 when it did not end in time).
  std::string output(std::chrono::seconds timeout) {
    std::string text;
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      const auto n = ::read(out_, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
  }
  int exitCode(std::chrono::seconds timeout) {
    if (pid_ > 0) {
      if (!awaitExit(Clock::now() + timeout) || ::waitpid(pid_, &status_, 0) != pid_) return -1;
      pid_ = -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  // Sends it a signal, as a user's Ctrl-C sends SIGINT.
  void signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
  }
  // The first line of its output, or "" when none comes in time.
  std::string firstLine(std::chrono::seconds timeout) {
    std::string line;
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return "";
  }

 private:
  // Blocks until it has ended (true; not reaped yet) or the deadline has
  // passed (false).
  bool awaitExit(Clock::time_point deadline) {
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (exited < 0 && errno == ESRCH) return true;  // reaped already: waitpid says so at once
    if (exited < 0) {
      // A system without pidfds: asked until the deadline.
      siginfo_t info{};
      while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             info.si_pid == 0) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return true;
    }
    pollfd p{exited, POLLIN, 0};
    int ready = 0;
    do {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    } while (ready < 0 && errno == EINTR);
    ::close(exited);
    return ready > 0;
  }

  pid_t pid_ = -1;
  int status_ = -1;  // as waitpid gave it, once reaped (-1: not ended)
  int out_ = -1;
};

}  // namespace z3u70::testing
