/*
 * Finds the by-id link for a device by resolving both through their links and returning the first
 * directory entry that leads to the same place; any error while resolving the device gives "".
 */
#include "platform/stable_port_path.h"

#include <filesystem>

namespace z3u70 {

std::string stablePortPath(const std::string& device, const std::string& byIdDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(device, ec);
  if (ec) return {};
  // A folder that cannot be read, or fails partway through, ends the search with no match.
  for (fs::directory_iterator it(byIdDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (fs::weakly_canonical(it->path(), ec2) == target && !ec2) return it->path().string();
  }
  return {};
}

}  // namespace z3u70
