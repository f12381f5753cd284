#pragma once
// The files the tool reads, and the logs it appends to, are regular files.
// A FIFO, a device, a socket or a folder given by mistake is refused at once
// and named for what it is, instead of waiting for ever for a writer, writing
// into a device or reading a folder. Symbolic links are followed.
#include <sys/types.h>

#include <memory>
#include <ostream>
#include <streambuf>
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

enum class OpenFor {
  Reading,
  Appending,  // created when missing; every write goes to its end
  Rewriting,  // created when missing, emptied once it is known to be a regular file
};

// Opens the regular file at `path`, or returns no handle and says why in
// `why`: what the file is when it is no regular file, or the system's
// reason. Never blocks, whatever the path names: the file is looked at
// before it is opened (opening a device may act on it) and again once it is
// open (something else may have taken the name in between). `size`, when
// given, receives the file's size; a file made is given `createMode`, less
// the umask.
FileHandle openRegularFile(const std::string& path, OpenFor how, std::string& why, off_t* size = nullptr,
                           mode_t createMode = 0666);

// A stream that writes to an open file; std::flush hands what it holds to
// the system, so that another process can follow the file as it grows.
class FileOutStream : public std::ostream {
 public:
  explicit FileOutStream(FileHandle file);
  ~FileOutStream() override;

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
};

// A log file for a program's whole run, opened as `how` says (Appending or
// Rewriting); nullptr and `why` when it cannot be.
std::unique_ptr<FileOutStream> openLogFile(const std::string& path, OpenFor how, std::string& why);

}  // namespace z3u70
