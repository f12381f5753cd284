#pragma once
// Number formats of the decoded edits.
#include <cstdio>
#include <string>

namespace z3u70 {

// Two decimal digits with a leading zero ("%02d"): positions, alarm numbers.
inline std::string decimal2(int v) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d", v);
  return s;
}

}  // namespace z3u70
