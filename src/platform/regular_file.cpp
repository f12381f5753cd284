#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace z3u70 {

std::string notRegularReason(mode_t mode) {
  if (S_ISREG(mode)) return {};
  const char* what = S_ISDIR(mode)    ? "a folder"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                                      : nullptr;
  return what ? std::string("it is ") + what + ", not a regular file" : "it is not a regular file";
}

void FileHandle::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FileHandle openRegularFile(const std::string& path, OpenFor how, std::string& why, off_t* size,
                           mode_t createMode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    why = notRegularReason(st.st_mode);
    if (!why.empty()) return {};
  } else if (errno != ENOENT || how == OpenFor::Reading) {
    why = std::strerror(errno);
    return {};
  }
  // O_NONBLOCK: should a FIFO have taken the name since, opening it does
  // not wait for its other end (and fstat below refuses it).
  int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  flags |= how == OpenFor::Reading ? O_RDONLY : O_WRONLY | O_CREAT;
  if (how == OpenFor::Appending) flags |= O_APPEND;
  FileHandle f{::open(path.c_str(), flags, createMode)};
  if (!f) {
    why = std::strerror(errno);
    return {};
  }
  if (::fstat(f.get(), &st) != 0) {
    why = std::strerror(errno);
    return {};
  }
  why = notRegularReason(st.st_mode);
  if (!why.empty()) return {};
  // Reads and writes of a regular file wait for the disk as they always do.
  ::fcntl(f.get(), F_SETFL, ::fcntl(f.get(), F_GETFL) & ~O_NONBLOCK);
  if (how == OpenFor::Rewriting && st.st_size > 0) {
    if (::ftruncate(f.get(), 0) != 0) {
      why = std::strerror(errno);
      return {};
    }
    st.st_size = 0;
  }
  if (size) *size = st.st_size;
  return f;
}

// Holds what is written until a flush or a full buffer, then writes it whole.
class FileOutStream::Buffer : public std::streambuf {
 public:
  explicit Buffer(FileHandle f) : f_(std::move(f)) { setp(buf_, buf_ + sizeof buf_); }
  ~Buffer() override { drain(); }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0) {
      const ssize_t n = ::write(f_.get(), p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        setp(buf_, buf_ + sizeof buf_);  // lost: a log that cannot be written does not stop the run
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    setp(buf_, buf_ + sizeof buf_);
    return true;
  }

  FileHandle f_;
  char buf_[4096];
};

FileOutStream::FileOutStream(FileHandle file)
    : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(std::move(file))) {
  rdbuf(buffer_.get());
}

FileOutStream::~FileOutStream() {
  flush();
}

std::unique_ptr<FileOutStream> openLogFile(const std::string& path, OpenFor how, std::string& why) {
  FileHandle f = openRegularFile(path, how, why);
  if (!f) return nullptr;
  return std::make_unique<FileOutStream>(std::move(f));
}

}  // namespace z3u70
