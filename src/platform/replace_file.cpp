#include "platform/replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/regular_file.h"

namespace z3u70 {

namespace {

namespace fs = std::filesystem;

std::string reason(int e) {
  return std::strerror(e);
}

// The file a name stands for once its links are followed, and what is
// there now.
struct Target {
  std::string path;    // no link: the file itself, or the name a new file takes
  std::string folder;  // where it is, and where the temporary file goes
  std::string name;    // its name in that folder
  bool exists = false;
  struct stat st {};
};

// Follows the symbolic links the name ends in, to a file that need not
// exist: a link to nothing names the file a save creates.
bool followLinks(const std::string& path, std::string& target, std::string& why) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        why = reason(errno);
        return false;
      }
      target = p;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = p;
      return true;
    }
    std::vector<char> to(PATH_MAX + 1);
    const ssize_t n = ::readlink(p.c_str(), to.data(), to.size() - 1);
    if (n < 0) {
      why = reason(errno);
      return false;
    }
    fs::path next(std::string(to.data(), static_cast<std::size_t>(n)));
    // A relative link counts from the folder the link is in.
    if (next.is_relative()) next = fs::path(p).parent_path() / next;
    p = next.string();
  }
  why = reason(ELOOP);
  return false;
}

// The checks of the file and its folder that decide whether a save may go
// ahead; the same before a long operation and at the moment of replacing.
bool examine(const std::string& path, Target& t, std::string& why) {
  if (path.empty()) {
    why = "no file name was given";
    return false;
  }
  if (!followLinks(path, t.path, why)) return false;
  const fs::path p(t.path);
  t.name = p.filename().string();
  t.folder = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
  if (::stat(t.path.c_str(), &t.st) == 0) {
    t.exists = true;
    why = notRegularReason(t.st.st_mode);
    if (!why.empty()) return false;
    // Refused as opening it for writing would be: a read-only file stays
    // read-only, though the folder would let a rename replace it.
    if (::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) {
      why = reason(errno);
      return false;
    }
  } else if (errno != ENOENT) {
    why = reason(errno);
    return false;
  }
  if (t.name.empty()) {
    why = "it names a folder, not a file";
    return false;
  }
  struct stat folder {};
  if (::stat(t.folder.c_str(), &folder) != 0) {
    why = errno == ENOENT ? "there is no folder " + t.folder : t.folder + ": " + reason(errno);
    return false;
  }
  if (!S_ISDIR(folder.st_mode)) {
    why = t.folder + " is not a folder";
    return false;
  }
  if (::faccessat(AT_FDCWD, t.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    why = "the folder " + t.folder + " cannot be written (" + reason(errno) + ")";
    return false;
  }
  return true;
}

// A name beside the target that nobody else holds: created exclusively, so
// that two saves never write into one file.
FileHandle createTemporary(const Target& t, std::string& tmp, std::string& why) {
  // Room for the ending within the longest name a folder takes.
  const std::string stem = t.name.substr(0, 200);
  for (int n = 0; n < 100; ++n) {
    tmp =
        (fs::path(t.folder) / (stem + (n == 0 ? std::string() : "." + std::to_string(n)) + ".tmp")).string();
    FileHandle f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666)};
    if (f) return f;
    if (errno != EEXIST) {
      why = reason(errno);
      tmp.clear();
      return {};
    }
  }
  tmp.clear();
  why = "no free temporary name beside the file";
  return {};
}

bool writeAll(int fd, std::string_view content, std::string& why) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? reason(errno) : "the data could not be written";
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The new file takes the old one's permissions, and its owner and group
// where this program may give them (all of them as root, the group when the
// user belongs to it).
bool keepAttributes(int fd, const struct stat& old, std::string& why) {
  if (::geteuid() == 0) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      why = reason(errno);
      return false;
    }
  } else {
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    why = reason(errno);
    return false;
  }
  return true;
}

// The complete bytes in a temporary file beside the target, on the disk.
bool writeTemporary(const Target& t, std::string_view content, std::string& tmp, std::string& why) {
  FileHandle f = createTemporary(t, tmp, why);
  if (!f) return false;
  bool ok = writeAll(f.get(), content, why) && (!t.exists || keepAttributes(f.get(), t.st, why));
  if (ok && ::fsync(f.get()) != 0) {
    why = reason(errno);
    ok = false;
  }
  if (ok && ::close(f.release()) != 0) {
    why = reason(errno);
    ok = false;
  }
  if (!ok) {
    f.reset();
    ::unlink(tmp.c_str());
  }
  return ok;
}

// Renames `from` to `to` unless `to` exists: 0, or the error (EEXIST when
// something has the name).
int placeExclusively(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  // A file system that cannot: a second name for the file, made
  // exclusively, then the temporary name dropped.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// The rename itself reaches the disk only once the folder is synced. A
// folder that cannot be synced still holds the old file or the new one.
void syncFolder(const std::string& folder) {
  FileHandle d{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d) ::fsync(d.get());
}

// cam.dat -> cam.N.dat in the same folder.
std::string besideName(const Target& t, int n) {
  const fs::path name(t.name);
  return (fs::path(t.folder) / (name.stem().string() + "." + std::to_string(n) + name.extension().string()))
      .string();
}

}  // namespace

bool nameTaken(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

std::string whyNotReplaceable(const std::string& path) {
  Target t;
  std::string why;
  examine(path, t, why);
  return why;
}

ReplaceResult replaceFile(const std::string& path, std::string_view content, const ReplaceOptions& options) {
  using Status = ReplaceResult::Status;
  ReplaceResult r;
  Target t;
  if (!examine(path, t, r.why)) return r;
  auto agreed = [&] { return !options.mayOverwrite || options.mayOverwrite(); };
  bool taken = nameTaken(path);
  bool mayReplace = !taken || agreed();
  if (!mayReplace && !options.keepBesideWhenDeclined) {
    r.status = Status::Kept;
    return r;
  }
  std::string tmp;
  if (!writeTemporary(t, content, tmp, r.why)) return r;
  auto fail = [&](std::string why) {
    ::unlink(tmp.c_str());
    r.status = Status::Failed;
    r.why = std::move(why);
    return r;
  };
  auto done = [&](Status status, std::string where) {
    syncFolder(t.folder);
    r.status = status;
    r.path = std::move(where);
    return r;
  };
  while (mayReplace) {
    if (taken) {
      // What is there is looked at again: it may have changed while the
      // bytes were written.
      Target now;
      std::string why;
      if (!examine(path, now, why)) return fail(why);
      if (now.path != t.path) return fail("its name was given to another file while it was written");
      if (::rename(tmp.c_str(), t.path.c_str()) != 0) return fail(reason(errno));
      return done(Status::Written, t.path);
    }
    const int e = placeExclusively(tmp, t.path);
    if (e == 0) return done(Status::Written, t.path);
    if (e != EEXIST) return fail(reason(e));
    // A file took the name while the bytes were written: it is asked
    // about as one that was there.
    taken = true;
    mayReplace = agreed();
  }
  if (!options.keepBesideWhenDeclined) {
    ::unlink(tmp.c_str());
    r.status = Status::Kept;
    return r;
  }
  for (int n = 1; n < 1000; ++n) {
    const std::string beside = besideName(t, n);
    const int e = placeExclusively(tmp, beside);
    if (e == 0) return done(Status::WrittenBeside, beside);
    if (e != EEXIST) return fail(reason(e));
  }
  return fail("no free name beside " + t.name);
}

}  // namespace z3u70
