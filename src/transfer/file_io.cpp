#include "transfer/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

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

// A temporary name beside the target that nobody else holds: created
// exclusively, so that two saves never write into one file.
File createTemporary(const std::string& path, std::string& tmp, std::string& error) {
  for (int n = 0; n < 100; ++n) {
    tmp = path + (n == 0 ? std::string(".tmp") : "." + std::to_string(n) + ".tmp");
    errno = 0;
    if (File f{std::fopen(tmp.c_str(), "wbx")}) return f;
    if (errno != EEXIST) {
      error = systemReason();
      return nullptr;
    }
  }
  error = "no free temporary name beside the file";
  return nullptr;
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
  std::string tmp, error;
  File f = createTemporary(path, tmp, error);
  if (!f) return error;
  errno = 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() && std::fflush(f.get()) == 0;
  if (ok) ok = std::fclose(f.release()) == 0;
  if (!ok) {
    error = errno ? systemReason() : "the data could not be written";
    f.reset();
    std::remove(tmp.c_str());
    return error;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    return ec.message();
  }
  return {};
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
