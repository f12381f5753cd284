/*
 * Lists the words where two word sets differ, and formats addresses and values for display.
 */
#include "transfer/word_compare.h"

#include "link/hex.h"

namespace z3u70::adjust {

std::vector<WordDifference> compareWords(const Words& a, const Words& b) {
  std::vector<WordDifference> out;
  // Only indices below kFileWords are compared. An unset word on one side counts as differing from
  // a set one.
  for (int i = 0; i < kFileWords; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (a[k] != b[k]) out.push_back({static_cast<std::uint16_t>(i), a[k], b[k]});
  }
  return out;
}

std::string differenceLine(const WordDifference& d) {
  auto value = [](const std::optional<std::uint16_t>& v) { return v ? hex_word(*v) : std::string("----"); };
  return hex_word(d.address) + "  " + value(d.a) + "  " + value(d.b);
}

std::string wordName(unsigned address) {
  return "word " + std::to_string(address) + " (" + hex_word(address) + ")";
}

}  // namespace z3u70::adjust
