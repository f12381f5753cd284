#pragma once
// The programs of this build as child processes, for the tests that run them
// across a pseudo-terminal.
#include <chrono>
#include <string>

#include "support/child_process.h"

namespace z3u70::testing {

// How long a program may take to start and announce itself. Generous: a
// loaded machine builds and runs several test programs at once.
constexpr auto kStartTimeout = std::chrono::seconds(30);

// A program of this build.
inline std::string bin(const char* name) {
  // Appended, not added: GCC 12 takes a moved-from literal string for an
  // overflow (-Warray-bounds) when it inlines operator+.
  std::string path(Z3U70_BIN_DIR);
  return path.append("/").append(name);
}

}  // namespace z3u70::testing
