#include "platform/port_names.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace z3u70 {

namespace {

bool parseNumber(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be the number: "12x", " 12" and "+12" fail, as does a value outside
  // min..max.
  if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

PortAddress none(std::string why) {
  PortAddress a;
  a.problem = std::move(why);
  return a;
}

bool continuationByte(char c) {
  // UTF-8 continuation bytes have the form 10xxxxxx.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters, not bytes: a UTF-8 sequence counts once.
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += continuationByte(c) ? 0 : 1;
  return n;
}

// The control character at byte i, or -1: C0 and DEL, and C1 (U+0080..U+009F)
// as UTF-8 writes it. A terminal acts on any of them instead of showing it,
// and no device path or host name holds one.
int controlAt(const std::string& text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20 || c == 0x7F) return c;
  // C1 controls U+0080..U+009F are encoded as 0xC2 followed by 0x80..0x9F; a lone 0xC2 at the end
  // is not one.
  if (c == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return next;
  }
  return -1;
}

// The name as a message can show it: control characters written \xNN, and
// of a long name only its beginning.
std::string shown(const std::string& name) {
  constexpr std::size_t kShownCharacters = 40;
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Characters are counted at each lead byte, and at the 41st the output stops with "...": a
    // 50-character name shows its first 40 and the dots.
    if (!continuationByte(name[i]) && chars++ == kShownCharacters) return out + "...";
    const int control = controlAt(name, i);
    if (control < 0) {
      out += name[i];
      continue;
    }
    out += "\\x";
    // ESC (0x1B) becomes \x1B; the C1 character U+0085 becomes \x85.
    out += digits[control >> 4];
    out += digits[control & 0xF];
    if (control >= 0x80) ++i;  // the C1 character's second byte is written already
  }
  return out;
}

// Why the text cannot name a port whatever its form, or "".
std::string notAName(const std::string& name) {
  // Length is checked first and in characters, so a 300-character name reports its length, not its
  // first control character.
  if (const std::size_t n = characters(name); n > kMaxPortNameLength)
    return shown(name) + ": the port name is too long: " + std::to_string(n) + " characters, at most " +
           std::to_string(kMaxPortNameLength);
  std::size_t position = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // position is the 1-based character number: "ab\n" reports character 3.
    if (!continuationByte(name[i])) ++position;
    const int control = controlAt(name, i);
    if (control < 0) continue;
    char code[8];
    // Only the first control character is reported.
    std::snprintf(code, sizeof code, "0x%02X", control);
    return shown(name) + ": not a port name: character " + std::to_string(position) +
           " is the control character " + code + (control == 0 ? " (NUL)" : "");
  }
  return "";
}

}  // namespace

PortAddress parsePortName(const std::string& name, bool windows) {
  if (std::string why = notAName(name); !why.empty()) return none(std::move(why));
  const std::string tcp = "tcp://";
  if (name.size() >= tcp.size() && name.compare(0, tcp.size(), tcp) == 0) {
    std::string rest = name.substr(tcp.size());
    std::string host, port;
    // Brackets set off an IPv6 host, whose colons would otherwise be taken for the port separator.
    if (!rest.empty() && rest[0] == '[') {  // [IPv6]:port
      auto close = rest.find(']');
      if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
        return none(name + ": expected tcp://HOST:PORT");
      host = rest.substr(1, close - 1);
      port = rest.substr(close + 2);
    } else {
      auto colon = rest.rfind(':');
      if (colon == std::string::npos) return none(name + ": expected tcp://HOST:PORT");
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
    }
    long p = 0;
    if (host.empty() || !parseNumber(port, 1, 65535, p)) return none(name + ": expected tcp://HOST:PORT");
    PortAddress a;
    a.type = PortAddress::Type::Tcp;
    a.host = host;
    a.tcpPort = static_cast<std::uint16_t>(p);
    return a;
  }
  // COM in any case followed by a number 1..255; anything else after COM (COM0, COM256, COMx)
  // falls through and is taken as a device path.
  if (name.size() > 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
      std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
      std::toupper(static_cast<unsigned char>(name[2])) == 'M') {
    long n = 0;
    if (parseNumber(name.substr(3), 1, 255, n)) {
      PortAddress a;
      a.type = PortAddress::Type::Serial;
      // Outside Windows the numbering shifts by one: COM1 is /dev/ttyS0 and COM255 is
      // /dev/ttyS254.
      a.device = windows ? "COM" + std::to_string(n) : "/dev/ttyS" + std::to_string(n - 1);
      return a;
    }
  }
  // Only the empty name is rejected here; any other text is taken as a device path as it stands.
  if (name.empty()) return none("no port name");
  PortAddress a;
  a.type = PortAddress::Type::Serial;
  a.device = name;
  return a;
}

PortAddress resolvePort(int portNumber, const std::optional<std::string>& port1, bool windows) {
  // A name given for port 1 replaces COM1; for every other number port1 is ignored.
  if (portNumber == 1 && port1) return parsePortName(*port1, windows);
  // The range is checked here because COM0 or COM256 would otherwise pass parsePortName as a
  // device path.
  if (portNumber < 1 || portNumber > 255) return none("COM" + std::to_string(portNumber) + ": no such port");
  return parsePortName("COM" + std::to_string(portNumber), windows);
}

}  // namespace z3u70
