#pragma once
// z3u70-camsim started by a benchmark: its announced line ("pty PATH" or
// "tcp HOST:PORT"), stopped (SIGTERM, then reaped) when this goes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "link/wire_log.h"

namespace z3u70::bench {

class CamsimProcess {
 public:
  // Runs `program` with `args`; empty announced() when it did not start.
  CamsimProcess(const std::string& program, const std::vector<std::string>& args);
  ~CamsimProcess();
  CamsimProcess(const CamsimProcess&) = delete;
  CamsimProcess& operator=(const CamsimProcess&) = delete;

  const std::string& announced() const { return announced_; }
  pid_t pid() const { return pid_; }
  // Stops it and waits until it has exited (and written what it writes at exit).
  void stop();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string announced_;
};

// The frames of the wire log it wrote (remarks left out).
std::vector<WireRecord> readWireLog(const std::string& path);

}  // namespace z3u70::bench
