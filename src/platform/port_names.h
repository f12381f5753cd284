#pragma once
// What the user's name for a port means, checked before anything is opened:
//
//   COMn                  Windows: COMn; elsewhere the n-th serial port, /dev/ttyS(n-1)
//   /dev/ttyUSB0, ...     that device (any path, also a pseudo-terminal)
//   tcp://HOST:PORT       a serial device server
//
// Without a name, port n is the platform's n-th serial port.
//
// A name with a control character in it (NUL, a line break, ESC ...) or
// longer than kMaxPortNameLength characters is no port name at all: it says
// so, before anything tries to open it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace z3u70 {

struct PortAddress {
  enum class Type { None, Serial, Tcp };
  Type type = Type::None;
  std::string device;  // Serial: what QSerialPort opens
  std::string host;    // Tcp
  std::uint16_t tcpPort = 0;
  // None: why the name is not usable.
  std::string problem;
};

#ifdef _WIN32
inline constexpr bool kWindowsPortNames = true;
#else
inline constexpr bool kWindowsPortNames = false;
#endif

// The longest port name taken, in characters: the longest file name a
// system takes, and far beyond any device path or tcp://HOST:PORT.
inline constexpr std::size_t kMaxPortNameLength = 255;

// What the user's name for a port means.
PortAddress parsePortName(const std::string& name, bool windows = kWindowsPortNames);
// Port n of the serial component: port 1 is `port1` when given, every other
// port (and port 1 without a name) is COMn.
PortAddress resolvePort(int portNumber, const std::optional<std::string>& port1,
                        bool windows = kWindowsPortNames);

}  // namespace z3u70
