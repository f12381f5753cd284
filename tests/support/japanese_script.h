#pragma once
// Whether a UTF-8 text holds Japanese script: kana, half-width katakana,
// CJK ideographs or CJK punctuation ("。"). What a technician who reads no
// Japanese cannot read; symbols such as "●" or "γ" are not counted.
#include <cstdint>
#include <string>

namespace z3u70::testing {

inline bool isJapaneseScript(std::uint32_t c) {
  return (c >= 0x3000 && c <= 0x30FF)      // CJK punctuation, hiragana, katakana
         || (c >= 0x31F0 && c <= 0x31FF)   // katakana extensions
         || (c >= 0x3400 && c <= 0x4DBF)   // CJK extension A
         || (c >= 0x4E00 && c <= 0x9FFF)   // CJK ideographs
         || (c >= 0xF900 && c <= 0xFAFF)   // CJK compatibility ideographs
         || (c >= 0xFF61 && c <= 0xFF9F);  // half-width katakana
}

inline bool hasJapaneseScript(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t c = b;
    std::size_t n = 1;
    if (b >= 0xF0) {
      c = b & 0x07;
      n = 4;
    } else if (b >= 0xE0) {
      c = b & 0x0F;
      n = 3;
    } else if (b >= 0xC0) {
      c = b & 0x1F;
      n = 2;
    }
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (isJapaneseScript(c)) return true;
    i += n;
  }
  return false;
}

}  // namespace z3u70::testing
