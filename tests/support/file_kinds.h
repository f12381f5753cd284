#pragma once
// Names that hold something other than a plain file, made in a test's own
// folder (never in /dev), and what a name holds afterwards: a FIFO, a
// socket, a device node (root only), a link; the kind, mode and owner of
// what is there; temporary files left behind.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace z3u70::testing {

inline bool runningAsRoot() {
  return ::geteuid() == 0;
}

inline bool makeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0644) == 0;
}

// A UNIX socket's name, left in the folder once the socket is closed.
inline bool makeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (path.size() >= sizeof a.sun_path) return ::close(fd), false;
  std::strcpy(a.sun_path, path.c_str());
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// A device node of its own (needs root): the null device's numbers for a
// character device, the first loop device's for a block device.
inline bool makeDevice(const std::string& path, bool block) {
  return ::mknod(path.c_str(), (block ? S_IFBLK : S_IFCHR) | 0666, block ? makedev(7, 0) : makedev(1, 3)) ==
         0;
}

// What the name holds, without following a link.
inline std::string kindOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (S_ISREG(st.st_mode)) return "file";
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISFIFO(st.st_mode)) return "FIFO";
  if (S_ISSOCK(st.st_mode)) return "socket";
  if (S_ISCHR(st.st_mode))
    return "character device " + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
  if (S_ISBLK(st.st_mode))
    return "block device " + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
  return "other";
}

// Permission bits of the file a name leads to (-1: none there).
inline int modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

inline uid_t ownerOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// Temporary files anywhere under the folder.
inline std::vector<std::string> temporaries(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
      found.push_back(it->path().string());
  }
  return found;
}

// A call that must return at once: should it block instead (on a FIFO that
// nobody writes, say), the test program says so and ends after a generous
// wait rather than hanging the suite.
class NoHang {
 public:
  explicit NoHang(unsigned seconds = 60) {
    std::signal(SIGALRM, [](int) {
      const char msg[] = "a call that must not wait blocked: ended by the test's guard\n";
      [[maybe_unused]] auto n = ::write(2, msg, sizeof msg - 1);
      ::_exit(1);
    });
    ::alarm(seconds);
  }
  ~NoHang() { ::alarm(0); }
  NoHang(const NoHang&) = delete;
  NoHang& operator=(const NoHang&) = delete;
};

}  // namespace z3u70::testing
