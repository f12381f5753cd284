#pragma once
// Linux names a USB serial adapter /dev/ttyUSB0 or /dev/ttyUSB1 by the order
// it was plugged in; /dev/serial/by-id holds a link per adapter named after
// its maker and serial number, which stays the same from one day to the next.
#include <string>

namespace z3u70 {

// The by-id path whose link leads to `device`, or "" when there is none.
std::string stablePortPath(const std::string& device, const std::string& byIdDir = "/dev/serial/by-id");

}  // namespace z3u70
