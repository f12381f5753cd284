#include "transfer/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/replace_file.h"

namespace z3u70::adjust {

namespace {

struct Closer {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, Closer>;

std::string systemReason() {
  return std::strerror(errno);
}

}  // namespace

FileBytes readFileBytes(const std::string& path, std::size_t limit) {
  FileBytes r;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    r.error = "it is a folder";
    return r;
  }
  errno = 0;
  File f{std::fopen(path.c_str(), "rb")};
  if (!f) {
    r.error = systemReason();
    return r;
  }
  char buf[8192];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
    r.bytes.append(buf, n);
    if (r.bytes.size() > limit) {
      r.bytes.clear();
      r.error = "it is larger than " + std::to_string(limit / 1024) + " KB, not an adjustment data file";
      return r;
    }
    if (n < sizeof buf) break;
  }
  if (std::ferror(f.get())) {
    r.bytes.clear();
    r.error = systemReason();
  }
  return r;
}

std::string writeFileReplacing(const std::string& path, std::string_view bytes) {
  const ReplaceResult r = replaceFile(path, bytes);
  return r.written() ? std::string() : r.why;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace z3u70::adjust
