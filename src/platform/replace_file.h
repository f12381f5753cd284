#pragma once
// The one way the tool writes a file: whole or not at all, and only over a
// regular file.
//
// The bytes go to a new file created exclusively beside the target
// (NAME.tmp), which is synced to the disk and only then renamed over the
// target; the folder is synced after the rename, so that after a power cut
// the name holds the old file or the new one, never a part. On any failure
// the temporary file is removed and the target is as it was.
//
// What the name may hold:
//  - nothing yet, or a regular file the user may write: replaced;
//  - a symbolic link: followed to the file it names (also when that file
//    does not exist yet), which is replaced; the link stays a link;
//  - a folder, a FIFO, a socket or a device: refused, nothing written;
//  - a file the user may not write (read-only, or on a read-only disk):
//    refused, as opening it for writing would be.
// The new file keeps the old one's permissions, and its owner and group
// where the program may set them.
#include <functional>
#include <string>
#include <string_view>

namespace z3u70 {

struct ReplaceOptions {
  // Asked at the moment of replacing, when the name is taken (a file, or a
  // link to one or to nothing); false keeps what is there. Unset: replaced.
  std::function<bool()> mayOverwrite;
  // When mayOverwrite says no: the bytes go to a free name beside the file
  // (cam.1.dat, cam.2.dat, ... for cam.dat) instead of being dropped.
  bool keepBesideWhenDeclined = false;
};

struct ReplaceResult {
  enum class Status {
    Written,        // the target holds the new bytes
    WrittenBeside,  // mayOverwrite said no; the bytes are in `path` instead
    Kept,           // mayOverwrite said no; nothing was written
    Failed,         // nothing was written; `why` says why
  };
  Status status = Status::Failed;
  std::string path;  // where the bytes went: the file itself (a link's target), or the free name
  std::string why;   // of Failed: "it is a FIFO, not a regular file", or the system's reason
  bool written() const { return status == Status::Written || status == Status::WrittenBeside; }
};

ReplaceResult replaceFile(const std::string& path, std::string_view content,
                          const ReplaceOptions& options = {});

// Why replaceFile would refuse `path` now, or empty: the same checks of the
// name, the file and its folder, made before a long operation so that it is
// refused before it starts rather than at its end.
std::string whyNotReplaceable(const std::string& path);

// True when the name holds anything: a file of any kind, or a link, even one
// to nothing. Such a name is only replaced once the user has agreed.
bool nameTaken(const std::string& path);

}  // namespace z3u70
