#pragma once
// Which commands may be sent a second time when their answer is lost.
//
// A lost answer does not tell whether the camera carried the command out.
// Sending a read again, or a write that sets an absolute value, is harmless:
// the camera ends up where the adjuster wanted it either way. A command that
// moves, steps or toggles would be applied twice, so it is never resent; the
// adjuster is told that the camera may or may not have taken it.
#include <cstdint>
#include <string>
#include <vector>

namespace z3u70 {

struct UnrepeatableCommand {
  std::uint8_t group;           // P1
  int p2From = 0, p2To = 0xFF;  // P2 range
  int p3From = 0, p3To = 0xFF;  // P3 range
  const char* what;             // for the adjuster: "a privacy mask move or resize"
};

// The writes that must never go out twice, one row each.
const std::vector<UnrepeatableCommand>& unrepeatableCommands();

// What the command P0..P3 does when it must not be repeated; nullptr when
// it may be sent again (reads always may).
const char* unrepeatable(std::uint8_t p0, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3);

}  // namespace z3u70
