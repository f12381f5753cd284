/*
 * Turns a frame's bytes into one wire-log line and reads such a line back. classifyWireBytes sorts
 * the bytes by their first byte, and sorts STX frames by which side logs and by the direction.
 * formatWireLine then writes both times, the kind's name, a summary from decode and the bytes in
 * hex after " |". parseWireLine reverses this: it splits the head into words, reads the times with
 * parseSeconds and the kind with kindFromName, marks the record broken from the markers decode
 * wrote, and reads the hex pairs. WireLog writes lines and remarks to its stream, flushing each.
 */
#include "link/wire_log.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "link/codec.h"
#include "link/hex.h"
#include "link/protocol.h"

namespace z3u70 {

namespace {

using proto::kRead;
using proto::kReset;
using proto::kWrite;

// Each kind has its own name, and parseWireLine turns these names back into kinds through
// kindFromName.
const char* kindName(WireKind k) {
  switch (k) {
    case WireKind::Command: return "cmd";
    case WireKind::Reply: return "reply";
    case WireKind::Block: return "block";
    case WireKind::Ack: return "ack";
    case WireKind::Nak: return "nak";
    case WireKind::Noise: return "noise";
  }
  // Reached only for a value outside the enumerators.
  return "noise";
}

// Compares the word with each name kindName gives, so the writer and the reader share one table;
// an unknown word gives nullopt.
std::optional<WireKind> kindFromName(std::string_view s) {
  for (auto k :
       {WireKind::Command, WireKind::Reply, WireKind::Block, WireKind::Ack, WireKind::Nak, WireKind::Noise})
    if (s == kindName(k)) return k;
  return std::nullopt;
}

// Microseconds as whole seconds and six decimals: -1500000 gives "-1.500000", and 42 gives
// "0.000042".
std::string seconds(std::int64_t us) {
  char buf[32];
  const bool neg = us < 0;
  // The magnitude in unsigned arithmetic: -INT64_MIN does not fit an int64.
  const auto a = neg ? 0ULL - static_cast<unsigned long long>(us) : static_cast<unsigned long long>(us);
  std::snprintf(buf, sizeof buf, "%s%llu.%06llu", neg ? "-" : "", a / 1000000, a % 1000000);
  return buf;
}

// Seconds with six decimals, as `seconds` writes them; why not, when not.
std::optional<std::int64_t> parseSeconds(std::string_view text, std::string* why) {
  std::string_view s = text;
  auto refuse = [&](const char* reason) -> std::optional<std::int64_t> {
    if (why) *why = "time '" + std::string(text) + "' " + reason;
    return std::nullopt;
  };
  // The minus is taken off and remembered. What is left must be digits, a dot and exactly six
  // digits, so "1.5" is refused.
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) s.remove_prefix(1);
  const auto dot = s.find('.');
  if (dot == std::string_view::npos || s.size() - dot - 1 != 6)
    return refuse("is not seconds with six decimals");
  unsigned long long whole = 0, frac = 0;
  // An empty whole part, as in ".500000", or a second minus fails here, since from_chars reads no
  // sign into an unsigned value.
  auto r1 = std::from_chars(s.data(), s.data() + dot, whole);
  auto r2 = std::from_chars(s.data() + dot + 1, s.data() + s.size(), frac);
  // Too many digits in the whole part is a range case, not a format case, so it gets its own
  // reason.
  if (r1.ec == std::errc::result_out_of_range) return refuse("is beyond the 64-bit range of microseconds");
  if (r1.ec != std::errc{} || r1.ptr != s.data() + dot || r2.ec != std::errc{} ||
      r2.ptr != s.data() + s.size())
    return refuse("is not seconds with six decimals");
  // A time beyond what 64 bits of microseconds hold is no time of this log;
  // the negative side holds one more than the positive (the formatter
  // writes INT64_MIN, so it must read back).
  const unsigned long long limit =
      static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()) + (neg ? 1 : 0);
  // The first test keeps whole * 1000000 from wrapping. For a positive time, 9223372036854.775807
  // passes and .775808 is refused; with a minus, the limit is one higher, so -9223372036854.775808
  // passes.
  if (whole > limit / 1000000 || whole * 1000000 > limit - frac)
    return refuse("is beyond the 64-bit range of microseconds");
  const unsigned long long magnitude = whole * 1000000 + frac;
  // Negated in unsigned arithmetic and converted back: no int64 overflows on the way.
  return static_cast<std::int64_t>(neg ? 0ULL - magnitude : magnitude);
}

// STX frames carry ETX at byte 16 and the CRC over bytes 1..16 after it; a
// block carries ETX after its data and the CRC over type, data and ETX.
bool frameIntact(const std::uint8_t* b, std::size_t n, std::size_t etxAt, bool* etxOk) {
  *etxOk = n > etxAt && b[etxAt] == ETX;
  // The frame must end exactly two CRC bytes after ETX, so a longer or shorter frame counts as not
  // intact; etxOk still tells whether ETX stood where expected.
  if (!*etxOk || n != etxAt + 3) return false;
  // The CRC is sent high byte first.
  const auto crc = static_cast<std::uint16_t>(b[etxAt + 1] << 8 | b[etxAt + 2]);
  // The CRC covers etxAt bytes from byte 1: the leading STX or SOH is left out and ETX is
  // included.
  return frameCrc(b + 1, etxAt) == crc;
}

std::string decode(WireKind kind, const std::uint8_t* b, std::size_t n) {
  // Bytes past the end read as 0, so a frame cut short still decodes, and is marked no-etx below.
  auto at = [&](std::size_t i) -> unsigned { return i < n ? b[i] : 0u; };
  std::string s;
  bool etxOk = false, intact = false;
  switch (kind) {
    case WireKind::Command: {
      const unsigned p0 = at(1);
      s = p0 == kRead ? "read" : p0 == kWrite ? "write" : p0 == kReset ? "reset" : "op=" + hex_byte(p0);
      // id is byte 15, the last before ETX at 16.
      s += " g=" + hex_byte(at(2)) + " i=" + hex_byte(at(3)) + " id=" + hex_byte(at(15));
      intact = frameIntact(b, n, 16, &etxOk);
      break;
    }
    case WireKind::Reply:
      s = "R0=" + hex_byte(at(1)) + " g=" + hex_byte(at(2)) + " i=" + hex_byte(at(3));
      intact = frameIntact(b, n, 16, &etxOk);
      break;
    case WireKind::Block: {
      // The data length follows from the type byte, so ETX is expected after SOH, type and data,
      // at 2 + len.
      const std::size_t len = blockDataLength(static_cast<std::uint8_t>(at(1)));
      s = "type=" + hex_byte(at(1)) + " len=" + std::to_string(len);
      intact = frameIntact(b, n, 2 + len, &etxOk);
      break;
    }
    // Ack, nak and noise have no ETX or CRC to check: only their size is told.
    default: return std::to_string(n) + (n == 1 ? " byte" : " bytes");
  }
  // no-etx wins over crc-error, since without ETX where expected the CRC is not checked.
  if (!etxOk)
    s += " no-etx";
  else if (!intact)
    s += " crc-error";
  return s;
}

}  // namespace

// Only a lone ACK or NAK byte is an ack or a nak. SOH needs more than two bytes and STX more than
// one; anything else is noise.
WireKind classifyWireBytes(WireSide side, bool outgoing, const std::uint8_t* b, std::size_t n) {
  if (n == 0) return WireKind::Noise;
  if (n == 1 && b[0] == ACK) return WireKind::Ack;
  if (n == 1 && b[0] == NAK) return WireKind::Nak;
  if (b[0] == SOH && n > 2) return WireKind::Block;
  if (b[0] == STX && n > 1) {
    // The frame came from the tool when the tool logs it going out or the camera logs it coming
    // in. Camera side and outgoing gives false == true, so a reply.
    const bool toolSends = (side == WireSide::Tool) == outgoing;
    return toolSends ? WireKind::Command : WireKind::Reply;
  }
  return WireKind::Noise;
}

std::string formatWireLine(WireSide side, bool outgoing, const std::uint8_t* bytes, std::size_t count,
                           std::int64_t firstUs, std::int64_t lastUs) {
  const auto kind = classifyWireBytes(side, outgoing, bytes, count);
  std::string line = seconds(firstUs) + ' ' + seconds(lastUs) + (outgoing ? " out " : " in ") +
                     kindName(kind) + ' ' + decode(kind, bytes, count) + " |";
  // Each byte gets a leading space, so the hex starts one space after the bar.
  for (std::size_t i = 0; i < count; ++i) line += ' ' + hex_byte(bytes[i]);
  return line;
}

std::optional<WireRecord> parseWireLine(std::string_view line, std::string* why) {
  // Cleared first, so that a remark or an empty line leaves why empty.
  if (why) why->clear();
  if (line.empty() || line[0] == '#') return std::nullopt;
  auto refuse = [why](const char* reason) -> std::optional<WireRecord> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // A line ending in CRLF loses its CR, so the last hex pair still reads.
  if (line.back() == '\r') line.remove_suffix(1);
  // The formatter writes no " |" in the head, so the first one starts the bytes.
  const auto bar = line.find(" |");
  if (bar == std::string_view::npos) return refuse("no ' |' before the bytes");
  std::string_view head = line.substr(0, bar), tail = line.substr(bar + 2);
  std::vector<std::string_view> words;
  // Runs of spaces give no empty words.
  for (std::size_t i = 0; i < head.size();) {
    const auto j = head.find(' ', i);
    const auto end = j == std::string_view::npos ? head.size() : j;
    if (end > i) words.push_back(head.substr(i, end - i));
    i = end + 1;
  }
  // Only the two times, the direction and the kind are read back; of the decoded words, only the
  // broken markers count.
  if (words.size() < 4) return refuse("not TIME TIME DIRECTION KIND before the bytes");
  WireRecord r;
  // parseSeconds fills why itself with the time's text and the reason.
  const auto first = parseSeconds(words[0], why);
  if (!first) return std::nullopt;
  const auto last = parseSeconds(words[1], why);
  if (!last) return std::nullopt;
  if (words[2] != "in" && words[2] != "out") return refuse("the direction is not 'in' or 'out'");
  const auto kind = kindFromName(words[3]);
  if (!kind) return refuse("no such kind of frame");
  r.firstUs = *first;
  r.lastUs = *last;
  r.outgoing = words[2] == "out";
  r.kind = *kind;
  // broken comes from the markers the writer put in, not from checking the CRC again.
  r.broken =
      head.find("crc-error") != std::string_view::npos || head.find("no-etx") != std::string_view::npos;
  // Each byte is exactly two hex digits of either case. Pairs may be run together, so "0211" gives
  // 02 11, but a lone digit at the end is refused.
  for (std::size_t i = 0; i < tail.size();) {
    while (i < tail.size() && tail[i] == ' ') ++i;
    if (i >= tail.size()) break;
    if (i + 2 > tail.size()) return refuse("a byte is not two hexadecimal digits");
    unsigned v = 0;
    auto res = std::from_chars(tail.data() + i, tail.data() + i + 2, v, 16);
    if (res.ec != std::errc{} || res.ptr != tail.data() + i + 2)
      return refuse("a byte is not two hexadecimal digits");
    r.bytes.push_back(static_cast<std::uint8_t>(v));
    i += 2;
  }
  return r;
}

void WireLog::frame(bool outgoing, const std::uint8_t* bytes, std::size_t count, std::int64_t firstUs,
                    std::int64_t lastUs) {
  out_ << formatWireLine(side_, outgoing, bytes, count, firstUs, lastUs) << '\n';
  // Flushed at once, so that another process following the file sees each whole line.
  out_.flush();
}

void WireLog::remark(std::string_view text) {
  // parseWireLine skips such lines by their leading '#'.
  out_ << "# " << text << '\n';
  out_.flush();
}

}  // namespace z3u70
