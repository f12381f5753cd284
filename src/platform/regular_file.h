#pragma once
// The files the tool writes are regular files. A FIFO, a device, a socket or
// a folder given by mistake is refused at once and named for what it is.
#include <sys/types.h>

#include <string>

namespace z3u70 {

// What a file of this mode is when it is not a regular file, as the
// reason a message gives: "it is a FIFO, not a regular file". Empty for a
// regular file.
std::string notRegularReason(mode_t mode);

// An open file descriptor, closed when dropped.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { reset(); }
  FileHandle(FileHandle&& o) noexcept : fd_(o.release()) {}
  FileHandle& operator=(FileHandle&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = o.release();
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();

 private:
  int fd_ = -1;
};

}  // namespace z3u70
