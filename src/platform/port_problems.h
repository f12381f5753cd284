#pragma once
// Why a port would not open, said so that the adjuster knows what to do:
// the device's name, the cause in plain words, and the usual fix.
#include <string>

namespace z3u70 {

enum class PortProblem {
  NotFound,     // no such device
  Permission,   // the user may not open it
  Busy,         // another program holds it
  Refused,      // a serial device server refused the connection
  HostUnknown,  // its host name does not resolve
  TimedOut,     // no connection within the time allowed
  Malformed,    // the name is no port name at all
  Other,
};

struct PortProblemText {
  int code;          // the errno value that names the cause (-1 for Other)
  std::string text;  // "<name>: <cause>. <fix>"
};

// `systemText` is what the system said (used as the cause for Other).
PortProblemText describePortProblem(PortProblem problem, const std::string& name,
                                    const std::string& systemText);

}  // namespace z3u70
