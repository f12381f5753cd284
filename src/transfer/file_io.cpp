/*
 * Reads a whole file into memory under a size cap, and writes one through replaceFile. Each
 * outcome turns into a reason string, which is empty on success.
 */
#include "transfer/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/regular_file.h"
#include "platform/replace_file.h"

namespace z3u70::adjust {

FileBytes readFileBytes(const std::string& path, std::size_t limit) {
  FileBytes r;
  // The limit is shown in whole KB, rounded down: 1 << 20 gives "1024 KB".
  const std::string tooLarge =
      "it is larger than " + std::to_string(limit / 1024) + " KB, not an adjustment data file";
  off_t size = 0;
  FileHandle f = openRegularFile(path, OpenFor::Reading, r.error, &size);
  if (!f) return r;
  // The size seen at open refuses a large file early; the loop below checks again as bytes arrive.
  if (static_cast<std::uintmax_t>(size) > limit) {
    r.error = tooLarge;
    return r;
  }
  // Read to the end rather than to the size seen: the file may grow meanwhile.
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(f.get(), buf, sizeof buf);
    // A read interrupted by a signal is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes read so far are dropped, so an error never comes with part of a file.
      r.bytes.clear();
      r.error = std::strerror(errno);
      return r;
    }
    if (n == 0) break;
    r.bytes.append(buf, static_cast<std::size_t>(n));
    if (r.bytes.size() > limit) {
      r.bytes.clear();
      r.error = tooLarge;
      return r;
    }
  }
  return r;
}

std::string writeFileReplacing(const std::string& path, std::string_view bytes) {
  const ReplaceResult r = replaceFile(path, bytes);
  return r.written() ? std::string() : r.why;
}

std::string fileNameOf(const std::string& path) {
  // Both separators count, so "C:\x\cam.dat" and "/tmp/cam.dat" both give "cam.dat".
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace z3u70::adjust
