#include "link/resend_rules.h"

namespace z3u70 {

namespace {
constexpr std::uint8_t kWrite = 0x21;
}

const std::vector<UnrepeatableCommand>& unrepeatableCommands() {
  static const std::vector<UnrepeatableCommand> rows = {
      // Mask P2 (0..3), item P3: 3 move left/right, 4 up/down, 5 and 6 size,
      // each by the mask's step from where the mask is now.
      {.group = 0x57,
       .p2From = 0,
       .p2To = 3,
       .p3From = 3,
       .p3To = 6,
       .what = "a privacy mask move or resize"},
      // Start, next result and retry step the camera's own search.
      {.group = 0x3A, .p2From = 0x30, .p2To = 0x32, .what = "a step of the camera's defect search"},
      {.group = 0x55, .what = "a manual lens drive"},
      {.group = 0x32, .what = "a push-switch key (it steps the camera's menu)"},
      // The camera answers when the adjustment is done; asking again would
      // start it anew.
      {.group = 0x46, .what = "the wait for the lens adjustment"},
  };
  return rows;
}

const char* unrepeatable(std::uint8_t p0, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3) {
  if (p0 != kWrite) return nullptr;
  for (const auto& r : unrepeatableCommands())
    if (r.group == p1 && p2 >= r.p2From && p2 <= r.p2To && p3 >= r.p3From && p3 <= r.p3To) return r.what;
  return nullptr;
}

}  // namespace z3u70
