/*
 * Maps each PortProblem to the errno value that names it and to a message made of the port name,
 * the cause and the usual remedy.
 */
#include "platform/port_problems.h"

#include <cerrno>

namespace z3u70 {

PortProblemText describePortProblem(PortProblem problem, const std::string& name,
                                    const std::string& systemText) {
  // Each named problem returns inside the switch; Other breaks out to the fallback below, which
  // pairs -1 with the system's own text after the name.
  switch (problem) {
    case PortProblem::NotFound:
      return {ENOENT,
              name +
                  ": no such device. USB adapters appear as /dev/ttyUSBn or /dev/ttyACMn once plugged "
                  "in; Option -> Port... lists the ports this computer has."};
    case PortProblem::Permission:
      return {EACCES, name +
                          ": permission denied. On Linux, add yourself to the group that owns the port "
                          "(sudo usermod -aG dialout $USER) and log in again."};
    case PortProblem::Busy:
      // The name appears twice: once as the subject, and once in the fuser command that finds the
      // holder.
      return {EBUSY, name + ": busy, held by another program. Close that program (fuser -v " + name +
                         " names it) and connect again."};
    case PortProblem::Refused:
      return {ECONNREFUSED,
              name + ": connection refused. Is the serial device server on, and is this its port?"};
    case PortProblem::HostUnknown: return {EHOSTUNREACH, name + ": host unknown. Check the address."};
    case PortProblem::TimedOut:
      return {ETIMEDOUT, name + ": no connection. Is the serial device server on and reachable?"};
    // Malformed returns systemText unchanged, without the name in front.
    case PortProblem::Malformed: return {EINVAL, systemText};
    case PortProblem::Other: break;
  }
  return {-1, name + ": " + systemText};
}

}  // namespace z3u70
