#pragma once
// One line of the auto-focus evaluation log: the three evaluation values
// A1, A2, A3, each as eight upper-case hexadecimal digits, and for the
// "AF , Focus" kind the focus position F as four, separated by one blank:
//
//   0x38 "AF Only"     R2..R5 A1, R6..R9 A2, R10..R13 A3 (32 bits each)
//                      -> "00C01234 01201B4E 00600912"             26 characters
//   0x39 "AF , Focus"  R2..R4 A1 (24 bits), R5..R8 A2 (32), R9..R11 A3 (24),
//                      R12..R13 F -> "00010203 00001000 000A0B0C 1234" 31 characters
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace z3u70 {

struct AfSample {
  std::uint32_t a1 = 0, a2 = 0, a3 = 0;
  std::optional<std::uint16_t> focus;  // "AF , Focus" samples only
  bool operator==(const AfSample&) const = default;
};

// The sample an accepted reply R0..R14 of group 0x38 or 0x39 carries;
// nullopt for any other group.
std::optional<AfSample> afSampleFromReply(const std::array<std::uint8_t, 15>& r);
// The line the log lists for a sample.
std::string afLine(const AfSample& s);
// A line of the log back into its sample; nullopt for a line that is not
// one (the adjuster may type into the list).
std::optional<AfSample> parseAfLine(const std::string& line);

}  // namespace z3u70
