#include "link/hex.h"

namespace z3u70 {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
std::string fixed(std::uint32_t v, int digits) {
  std::string s(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
  return s;
}
}  // namespace

std::string hex_digit(unsigned v) { return fixed(v & 0xF, 1); }
std::string hex_byte(unsigned v) { return fixed(v & 0xFF, 2); }
std::string hex_pair(unsigned hi, unsigned lo) { return hex_byte(hi) + hex_byte(lo); }
std::string hex_word(unsigned v) { return fixed(v & 0xFFFF, 4); }
std::string hex_dword(std::uint32_t v) { return fixed(v, 8); }

std::string hex_bytes(const std::uint8_t* data, std::size_t count) {
  std::string s;
  s.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    s += kDigits[data[i] >> 4];
    s += kDigits[data[i] & 0xF];
  }
  return s;
}

long hex_value(std::string_view text) {
  long v = 0;
  for (char ch : text) {
    int d;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
      d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    else
      return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace z3u70
