#pragma once
// Files on disk for the transfers: read whole, and written so that a save
// that fails half way leaves the file that was there as it was.
#include <cstddef>
#include <string>
#include <string_view>

namespace z3u70::adjust {

struct FileBytes {
  std::string bytes;
  std::string error;  // the system's reason; empty when read
};

// An adjustment data file is 32 KB; anything much larger is another file.
inline constexpr std::size_t kAdjustFileLimit = 1 << 20;

// The whole regular file, refused when it is larger than `limit` bytes (not
// an adjustment data file, and not to be held in memory), and at once when
// it is a FIFO, a device, a socket or a folder, which are named.
FileBytes readFileBytes(const std::string& path, std::size_t limit);

// The bytes in place of the file at `path` (replaceFile, which says what is
// and is not replaced). Returns the reason it was not, or empty on success.
std::string writeFileReplacing(const std::string& path, std::string_view bytes);

// The name without its folder ("cam.dat" of "/tmp/cam.dat" or "C:\\x\\cam.dat").
std::string fileNameOf(const std::string& path);

}  // namespace z3u70::adjust
