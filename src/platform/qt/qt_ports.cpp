/*
 * Maps the serial component's port numbers to devices. resolvePort turns a number, together with
 * the user's name for port 1, into a serial path, a TCP address or nothing. create and
 * unavailableReason both read that resolution.
 */
#include "platform/qt/qt_ports.h"

#include "platform/qt/qt_serial_device.h"

namespace z3u70 {

std::unique_ptr<SerialDevice> QtPortFactory::create(int portNumber) {
  const PortAddress a = resolvePort(portNumber, port1_);
  switch (a.type) {
    case PortAddress::Type::Serial: return std::make_unique<QtSerialDevice>(a.device);
    case PortAddress::Type::Tcp: return std::make_unique<QtTcpDevice>(a.host, a.tcpPort);
    case PortAddress::Type::None: break;
  }
  // With no address the result is nullptr, and the reason comes through unavailableReason.
  return nullptr;
}

std::string QtPortFactory::displayName(int portNumber) const {
  // A named port 1 shows as the user gave it; any other number shows as COMn, so 3 gives COM3.
  if (portNumber == 1 && port1_) return *port1_;
  return "COM" + std::to_string(portNumber);
}

std::string QtPortFactory::unavailableReason(int portNumber) const {
  return resolvePort(portNumber, port1_).problem;
}

}  // namespace z3u70
