#include "platform/append_whole.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/regular_file.h"

namespace z3u70 {

bool appendWhole(const std::string& path, std::string_view bytes, std::string& why) {
  FileHandle f = openRegularFile(path, OpenFor::Appending, why, nullptr, 0644);
  if (!f) return false;
  if (!bytes.empty()) {
    // One write: with O_APPEND the system places it whole at the end. A
    // write cut short is not carried on, which could put another writer's
    // line between the two halves; the line is then reported as not stored.
    ssize_t n;
    do {
      n = ::write(f.get(), bytes.data(), bytes.size());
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
    if (::fsync(f.get()) != 0) {
      why = std::string("it was written but not stored on disk: ") + std::strerror(errno);
      return false;
    }
  }
  // A network file system may report a failed write only when the file is
  // closed.
  if (::close(f.release()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace z3u70
