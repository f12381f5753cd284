#pragma once
// A file another program writes as it runs (a wire log, a trace), for the
// tests that wait until it holds something: it is read again each time its
// folder says a file was written (inotify), never on a timer, and the wait
// ends as soon as the program that would write more has ended (its pidfd
// turns readable), since then nothing more comes.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace z3u70::testing {

class FileWatch {
 public:
  // `path` need not exist yet: its folder is watched, best one of the
  // test's own (TempDir), where little else is written.
  explicit FileWatch(std::string path) : path_(std::move(path)) {
    events_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    if (events_ >= 0)
      ::inotify_add_watch(events_, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
  }
  ~FileWatch() {
    if (events_ >= 0) ::close(events_);
  }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // The file's text once `holds` it; else its text when the process
  // `writer` ended (-1: none to watch) or the time ran out.
  std::string waitFor(const std::function<bool(const std::string&)>& holds, std::chrono::milliseconds timeout,
                      pid_t writer = -1) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int ended = writer > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, writer, 0)) : -1;
    std::string text;
    for (;;) {
      // Read with the watch already set: a write after this read still
      // wakes the poll below.
      text = readAll(path_);
      if (holds(text)) break;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || events_ < 0) break;
      pollfd p[2] = {{events_, POLLIN, 0}, {ended, POLLIN, 0}};
      const int ready = ::poll(p, ended >= 0 ? 2 : 1, static_cast<int>(left.count()));
      if (ready < 0 && errno != EINTR) break;
      char drained[4096];
      while (::read(events_, drained, sizeof drained) > 0) {
      }
      if (ended >= 0 && p[1].revents != 0) {
        text = readAll(path_);  // what it wrote before it ended
        break;
      }
    }
    if (ended >= 0) ::close(ended);
    return text;
  }

 private:
  std::string path_;
  int events_ = -1;
};

}  // namespace z3u70::testing
