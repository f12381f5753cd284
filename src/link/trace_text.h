#pragma once
// Pieces of the link's trace lines, shared by the files of the link.
#include <cstddef>
#include <string>

namespace z3u70::trace_text {

// "1 command", "3 commands".
inline std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace z3u70::trace_text
