#include "platform/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace z3u70 {

namespace {

struct Closer {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, Closer>;

// A temporary name beside the target that nobody else holds: created
// exclusively, so that two saves never write into one file.
File createTemporary(const std::string& path, FileContent kind, std::string& tmp, std::string& why) {
  const char* mode = kind == FileContent::Bytes ? "wbx" : "wx";
  for (int n = 0; n < 100; ++n) {
    tmp = path + (n == 0 ? std::string(".tmp") : "." + std::to_string(n) + ".tmp");
    errno = 0;
    if (File f{std::fopen(tmp.c_str(), mode)}) return f;
    if (errno != EEXIST) {
      why = std::strerror(errno);
      return nullptr;
    }
  }
  why = "no free temporary name beside the file";
  return nullptr;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view content, std::string& why, FileContent kind) {
  std::string tmp;
  File f = createTemporary(path, kind, tmp, why);
  if (!f) return false;
  errno = 0;
  bool ok =
      std::fwrite(content.data(), 1, content.size(), f.get()) == content.size() && std::fflush(f.get()) == 0;
  if (ok) ok = std::fclose(f.release()) == 0;
  if (!ok) {
    why = errno ? std::strerror(errno) : "the data could not be written";
    f.reset();
    std::remove(tmp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    why = ec.message();
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace z3u70
