/*
 * Tells whether the settings file may be opened by looking at what its name leads to, without
 * opening it. The answer is empty for a regular file of at most kMaxSettingsFileBytes or for no
 * file at all; otherwise it is a phrase naming what the name holds, or the error met while
 * examining it.
 */
#include "platform/settings_file.h"

#include <filesystem>
#include <system_error>

namespace z3u70 {

std::string settingsFileProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // status() follows symbolic links: what counts is what a read would open.
  const fs::file_status s = fs::status(path, ec);
  // Tested before ec, so a name that holds nothing counts as no file yet rather than as an error.
  if (s.type() == fs::file_type::not_found) return "";
  if (ec) return "cannot be examined: " + ec.message();
  switch (s.type()) {
    case fs::file_type::regular: {
      const std::uintmax_t size = fs::file_size(path, ec);
      if (ec) return "cannot be examined: " + ec.message();
      // The limit is 1 << 20, which is 1,048,576 bytes; a file of 2,000,000 bytes is refused with
      // its size in the text.
      if (size > kMaxSettingsFileBytes)
        return "is " + std::to_string(size) + " bytes, far more than settings take, so no settings file";
      return "";
    }
    case fs::file_type::directory: return "is a folder, not a settings file";
    case fs::file_type::fifo: return "is a FIFO (named pipe), not a settings file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, not a settings file";
    case fs::file_type::socket: return "is a socket, not a settings file";
    default: return "is not a regular file, so no settings file";
  }
}

}  // namespace z3u70
