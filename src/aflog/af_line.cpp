/*
 * Converts auto-focus samples between the 15-byte reply R0..R14, the text line the log lists and
 * back again. afSampleFromReply picks the field widths by the group byte R1 and reads each field
 * with bigEndian. afLine prints the fields as upper-case hexadecimal. parseAfLine checks the
 * line's length and blanks before hexGroup reads each field, so a typed line can round-trip to the
 * same sample.
 */
#include "aflog/af_line.h"

#include <cstdio>

#include "link/hex.h"
#include "link/protocol.h"

namespace z3u70 {

namespace {

// Reads `bytes` bytes from `first` on, most significant first: R2..R5 = 00 C0 12 34 gives
// 0x00C01234. The caller keeps first + bytes within 15.
std::uint32_t bigEndian(const std::array<std::uint8_t, 15>& r, int first, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | r[static_cast<std::size_t>(first + i)];
  return v;
}

// `digits` hexadecimal digits at `at`, nothing else.
bool hexGroup(const std::string& s, std::size_t at, int digits, std::uint32_t& v) {
  v = 0;
  for (int i = 0; i < digits; ++i) {
    // A negative digit means a character that is not hexadecimal, so the whole group fails; the
    // caller has already checked that at + digits fits the string.
    const int d = hex_digit(s[at + static_cast<std::size_t>(i)]);
    if (d < 0) return false;
    v = v << 4 | static_cast<std::uint32_t>(d);
  }
  return true;
}

}  // namespace

std::optional<AfSample> afSampleFromReply(const std::array<std::uint8_t, 15>& r) {
  AfSample s;
  switch (r[1]) {
    case proto::group::AfSample:
      s.a1 = bigEndian(r, 2, 4);
      s.a2 = bigEndian(r, 6, 4);
      s.a3 = bigEndian(r, 10, 4);
      return s;
    case proto::group::AfSampleFocus:
      s.a1 = bigEndian(r, 2, 3);
      s.a2 = bigEndian(r, 5, 4);
      s.a3 = bigEndian(r, 9, 3);
      // F is R12..R13; only this group sets focus, and afLine tests it to choose the four-digit
      // form.
      s.focus = static_cast<std::uint16_t>(bigEndian(r, 12, 2));
      return s;
    default: return std::nullopt;
  }
}

std::string afLine(const AfSample& s) {
  // The longest line is 31 characters plus the terminating NUL, well inside 40.
  char buf[40];
  if (s.focus)
    std::snprintf(buf, sizeof buf, "%08X %08X %08X %04X", static_cast<unsigned>(s.a1),
                  static_cast<unsigned>(s.a2), static_cast<unsigned>(s.a3), static_cast<unsigned>(*s.focus));
  else
    std::snprintf(buf, sizeof buf, "%08X %08X %08X", static_cast<unsigned>(s.a1), static_cast<unsigned>(s.a2),
                  static_cast<unsigned>(s.a3));
  return buf;
}

std::optional<AfSample> parseAfLine(const std::string& line) {
  // 26 is three eight-digit groups plus two blanks; 31 adds a blank and four focus digits. No
  // other length is a line.
  const bool withFocus = line.size() == 31;
  if (line.size() != 26 && !withFocus) return std::nullopt;
  // Blanks stand at 8 and 17, and at 26 before F; without this check a letter there would go
  // unread, since the groups skip those positions.
  if (line[8] != ' ' || line[17] != ' ' || (withFocus && line[26] != ' ')) return std::nullopt;
  AfSample s;
  std::uint32_t f = 0;
  if (!hexGroup(line, 0, 8, s.a1) || !hexGroup(line, 9, 8, s.a2) || !hexGroup(line, 18, 8, s.a3))
    return std::nullopt;
  if (withFocus) {
    if (!hexGroup(line, 27, 4, f)) return std::nullopt;
    s.focus = static_cast<std::uint16_t>(f);
  }
  return s;
}

}  // namespace z3u70
