#pragma once
// The simulated camera: speaks the camera's side of the protocol on a serial
// device (the far end of an in-memory line, a pseudo-terminal or a TCP
// connection). Its state and faults are described in sim/README.md.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"
#include "platform/serial_device.h"

namespace z3u70::sim {

struct SimOptions {
  std::uint32_t seed = 1;
  // Pace replies at this baud rate (10 bits a byte); 0 = no pacing.
  int baud = 0;
  // Wire log file; empty = none.
  std::string logPath;
};

class SimCamera {
 public:
  SimCamera(EventLoop& loop, std::unique_ptr<SerialDevice> device, SimOptions options = {});
  ~SimCamera();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace z3u70::sim
