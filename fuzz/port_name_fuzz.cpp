// Any text as the name of the camera's port, as the adjuster types it on
// the command line or in the port dialog: it names a serial device, a serial
// device server or nothing, and then says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/port_names.h"

using namespace z3u70;
using z3u70::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  for (bool windows : {false, true}) {
    const PortAddress a = parsePortName(name, windows);
    if (a.type != PortAddress::Type::None) {
      // Nothing that a terminal would act on reaches a device or a server.
      for (unsigned char c : name) check(c >= 0x20 && c != 0x7F, "a port name holds no control character");
      check(name.size() <= 4 * kMaxPortNameLength, "a port name is of a sane length");
    } else {
      for (unsigned char c : a.problem) check(c >= 0x20 && c != 0x7F, "the reason shows the name harmlessly");
    }
    switch (a.type) {
      case PortAddress::Type::None: check(!a.problem.empty(), "a name that names nothing says why"); break;
      case PortAddress::Type::Serial:
        check(!a.device.empty() && a.problem.empty(), "a device has a path");
        break;
      case PortAddress::Type::Tcp:
        check(name.rfind("tcp://", 0) == 0, "only tcp:// names a server");
        check(!a.host.empty() && a.tcpPort >= 1 && a.problem.empty(), "a server has a host and a port");
        break;
    }
    const PortAddress p1 = resolvePort(1, name, windows);
    check(p1.type == a.type && p1.device == a.device && p1.host == a.host && p1.tcpPort == a.tcpPort,
          "port 1 is the name given");
  }
  return 0;
}
