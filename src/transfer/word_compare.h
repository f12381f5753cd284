#pragma once
// Two sets of EEPROM words side by side: the camera and a file, or two
// files. Word 1023 has no place in a file and is never compared.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transfer/adjust_file.h"

namespace z3u70::adjust {

struct WordDifference {
  std::uint16_t address;
  std::optional<std::uint16_t> a, b;  // unset: that side does not have the word
};

// Words 0..1022 in ascending order where a and b differ, a word only one
// side has included.
std::vector<WordDifference> compareWords(const Words& a, const Words& b);

// "012C  1234  1235", with "----" for a word one side does not have.
std::string differenceLine(const WordDifference& d);

// "word 300 (012C)": the decimal the adjuster counts in, the hex the
// service page shows.
std::string wordName(unsigned address);

}  // namespace z3u70::adjust
