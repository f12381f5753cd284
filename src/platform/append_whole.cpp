#include "platform/append_whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace z3u70 {

namespace {

// What a file that is not a regular one is, for the message.
const char* notRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes it now; false when the close reports an error (a network file
  // system may report a failed write only here).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

bool appendWhole(const std::string& path, std::string_view bytes, std::string& why) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    const int err = errno;
    // A FIFO that nobody reads cannot be opened without blocking, a folder
    // not for writing: say what it is rather than the system's word for it.
    struct stat st {};
    why =
        ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? notRegular(st.st_mode) : std::strerror(err);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = notRegular(st.st_mode);
    return false;
  }
  if (!bytes.empty()) {
    // One write: with O_APPEND the system places it whole at the end. A
    // write cut short is not carried on, which could put another writer's
    // line between the two halves; the line is then reported as not stored.
    ssize_t n;
    do {
      n = ::write(fd.get(), bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (static_cast<std::size_t>(n) != bytes.size()) {
      why = "only " + std::to_string(n) + " of its " + std::to_string(bytes.size()) +
            " bytes were written (is the disk full?)";
      return false;
    }
    if (::fsync(fd.get()) != 0) {
      why = std::string("it was written but not stored on disk: ") + std::strerror(errno);
      return false;
    }
  }
  if (!fd.close()) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace z3u70
