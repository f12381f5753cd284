#pragma once
// z3u70-camsim started by a benchmark: its announced line ("pty PATH" or
// "tcp HOST:PORT"), stopped (SIGTERM, then reaped) when this goes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "link/wire_log.h"
#include "support/child_process.h"

namespace z3u70::bench {

class CamsimProcess {
 public:
  // Runs `program` with `args`; empty announced() when it did not start.
  CamsimProcess(const std::string& program, const std::vector<std::string>& args);

  const std::string& announced() const { return announced_; }
  pid_t pid() const { return child_.pid(); }
  // Stops it and waits until it has exited (and written what it writes at exit).
  void stop() { child_.stop(); }

 private:
  static std::vector<std::string> commandOf(const std::string& program, const std::vector<std::string>& args);
  testing::Child child_;
  std::string announced_;
};

// The frames of the wire log it wrote (remarks left out).
std::vector<WireRecord> readWireLog(const std::string& path);

}  // namespace z3u70::bench
