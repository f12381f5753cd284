#include "platform/port_names.h"

#include <cctype>
#include <charconv>

namespace z3u70 {

namespace {

bool parseNumber(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

PortAddress none(std::string why) {
  PortAddress a;
  a.problem = std::move(why);
  return a;
}

}  // namespace

PortAddress parsePortName(const std::string& name, bool windows) {
  const std::string tcp = "tcp://";
  if (name.size() >= tcp.size() && name.compare(0, tcp.size(), tcp) == 0) {
    std::string rest = name.substr(tcp.size());
    std::string host, port;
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
  if (name.size() > 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
      std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
      std::toupper(static_cast<unsigned char>(name[2])) == 'M') {
    long n = 0;
    if (parseNumber(name.substr(3), 1, 255, n)) {
      PortAddress a;
      a.type = PortAddress::Type::Serial;
      a.device = windows ? "COM" + std::to_string(n) : "/dev/ttyS" + std::to_string(n - 1);
      return a;
    }
  }
  if (name.empty()) return none("no port name");
  PortAddress a;
  a.type = PortAddress::Type::Serial;
  a.device = name;
  return a;
}

PortAddress resolvePort(int portNumber, const std::optional<std::string>& port1, bool windows) {
  if (portNumber == 1 && port1) return parsePortName(*port1, windows);
  if (portNumber < 1 || portNumber > 255) return none("COM" + std::to_string(portNumber) + ": no such port");
  return parsePortName("COM" + std::to_string(portNumber), windows);
}

}  // namespace z3u70
