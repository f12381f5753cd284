#include "platform/replace_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace z3u70 {

bool replaceFile(const std::string& path, const std::string& content, std::string& why, FileContent kind) {
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::out | std::ios::trunc |
                                (kind == FileContent::Bytes ? std::ios::binary : std::ios::openmode{}));
    if (!out) {
      why = "cannot write " + temp;
      return false;
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      why = "writing " + temp + " failed";
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    why = "cannot replace " + path + ": " + ec.message();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace z3u70
