#include "platform/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace z3u70
