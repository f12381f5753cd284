/*
 * Turns numbers and byte runs into upper-case hex digits and parses such text back; the formatters
 * share fixed, and every parser rests on hex_digit, whose -1 marks a non-digit.
 */
#include "link/hex.h"

namespace z3u70 {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
std::string fixed(std::uint32_t v, int digits) {
  std::string s(static_cast<std::size_t>(digits), '0');
  // Fills from the right, shifting v a nibble per digit: v=0x1A, digits=2 gives s[1]='A', then
  // s[0]='1'; bits beyond the digit count are dropped.
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
  return s;
}
}  // namespace

std::string hex_byte(unsigned v) {
  return fixed(v & 0xFF, 2);
}
std::string hex_word(unsigned v) {
  return fixed(v & 0xFFFF, 4);
}
std::string hex_dword(std::uint32_t v) {
  return fixed(v, 8);
}

std::string hex_bytes(const std::uint8_t* data, std::size_t count) {
  std::string s;
  s.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    s += kDigits[data[i] >> 4];
    s += kDigits[data[i] & 0xF];
  }
  return s;
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

int hex_pair(char hi, char lo) {
  const int h = hex_digit(hi);
  const int l = hex_digit(lo);
  // For example '3','f' gives 3*16+15 = 63.
  return h < 0 || l < 0 ? -1 : h * 16 + l;
}

long hex_value(std::string_view text) {
  std::uint32_t v = 0;
  for (char ch : text) {
    const int d = hex_digit(ch);
    if (d < 0) return -1;
    // The unsigned shift drops digits past the eighth instead of overflowing.
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<long>(v);
}

std::array<std::uint8_t, 15> rawCommandBytes(std::string_view text) {
  std::array<std::uint8_t, 15> bytes{};
  // n counts nibbles from 2: an even n starts byte n/2 (1-based), an odd n
  // completes byte (n-1)/2.
  std::size_t n = 2;
  for (char ch : text) {
    const int v = hex_digit(ch);
    if (v < 0) {
      // For "1 23": '1' at n=2 sets byte 1 to 1, the blank at n=3 moves to 4, so '2' starts byte
      // 2.
      if (n % 2 == 1) ++n;  // the byte keeps its single digit
      continue;
    }
    const std::size_t k = n / 2;  // the byte this digit belongs to, 1-based
    // Digits past byte 15 still advance n but are not stored.
    if (k <= bytes.size()) {
      auto& b = bytes[k - 1];
      b = n % 2 == 0 ? static_cast<std::uint8_t>(v) : static_cast<std::uint8_t>((b << 4) | v);
    }
    ++n;
  }
  return bytes;
}

}  // namespace z3u70
