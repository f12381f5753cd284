#pragma once
// The serial ports this computer has, as the port dialog lists them.
#include <string>
#include <vector>

namespace z3u70 {

struct SerialPortEntry {
  std::string name;          // ttyUSB0, COM3
  std::string location;      // /dev/ttyUSB0: what opens it
  std::string description;   // "USB-Serial Controller"
  std::string manufacturer;  // "Prolific Technology Inc."
  std::string serialNumber;
  std::string stablePath;  // /dev/serial/by-id/..., where there is one
};

std::vector<SerialPortEntry> listSerialPorts();

}  // namespace z3u70
