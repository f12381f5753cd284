#pragma once
// What each page reads when it is shown or loaded: one read per step, each
// sent after the answer to the one before. The "Easy", "Line" and "Easy2"
// pages have their own; every other page reads the resolution and TV
// system words that its decoders scale the picture by.
#include <cstdint>
#include <vector>

namespace z3u70 {

struct ReadStep {
  std::vector<std::uint8_t> payload;
  // The step reads a privacy mask of the position shown in MASK_POS: that
  // number, as the adjuster typed it, is appended to the payload.
  bool maskPosition = false;
};

// The read script of page index `page` (0..7).
const std::vector<ReadStep>& readScript(int page);

}  // namespace z3u70
