#pragma once
// The tool's own wire log: every frame the link sends and takes, appended
// to a file, each run under a header line that says which program, which
// port and when, so that runs appended to one file stay apart.
#include <memory>
#include <string>

#include "link/link.h"
#include "link/wire_log.h"
#include "platform/regular_file.h"

namespace z3u70 {

class WireRecorder {
 public:
  // nullptr, and the reason in `why`, when the file cannot be opened for
  // appending: a FIFO, a device, a socket or a folder is refused at once.
  static std::unique_ptr<WireRecorder> open(const std::string& path, std::string& why);
  ~WireRecorder();
  // Starts recording the link's frames under a header for this run.
  void start(Link& link, const std::string& program);

 private:
  WireRecorder() = default;
  std::unique_ptr<FileOutStream> file_;
  std::unique_ptr<WireLog> log_;
  Link* link_ = nullptr;
  int tapId_ = 0;
};

}  // namespace z3u70
