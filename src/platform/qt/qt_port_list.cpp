/*
 * Builds one entry per serial port that Qt finds. Each entry copies the port's names and details
 * as std::string and adds a stable path; an empty vector means no ports.
 */
#include "platform/qt/qt_port_list.h"

#include <QSerialPortInfo>

#include "platform/stable_port_path.h"

namespace z3u70 {

std::vector<SerialPortEntry> listSerialPorts() {
  std::vector<SerialPortEntry> out;
  for (const auto& info : QSerialPortInfo::availablePorts()) {
    SerialPortEntry e;
    e.name = info.portName().toStdString();
    e.location = info.systemLocation().toStdString();
    e.description = info.description().toStdString();
    e.manufacturer = info.manufacturer().toStdString();
    e.serialNumber = info.serialNumber().toStdString();
    // The stable path is derived from the system location, the path that opens the port, not from
    // the short name.
    e.stablePath = stablePortPath(e.location);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace z3u70
