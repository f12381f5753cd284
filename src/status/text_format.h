#pragma once
// Number formats of the decoded edits, and the UTF-8 the edits hold.
#include <cstddef>
#include <cstdio>
#include <string>

namespace z3u70 {

// Two decimal digits with a leading zero ("%02d"): positions, alarm numbers.
inline std::string decimal2(int v) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d", v);
  return s;
}

// Length of the UTF-8 sequence starting at text[i] (1 for ASCII), or 0
// when it is not a valid one: a stray continuation byte, a sequence cut
// short, an overlong form ("\xC1\xB1" for 'q'), a surrogate or a value
// beyond U+10FFFF must not pass for the character it would spell.
inline std::size_t utf8SequenceLength(const std::string& text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  if (n == 1) return 1;
  char32_t cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // the least value of each length
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace z3u70
