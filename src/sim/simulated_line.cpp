#include "sim/simulated_line.h"

namespace z3u70::sim {

SimulatedLine::SimulatedLine(EventLoop& loop, SimOptions options, OnHangup onHangup) : pair_(loop) {
  // The camera paces the line: the tool's end carries bytes at its rate.
  pair_.setLineBaudOfA(options.baud);
  if (onHangup == OnHangup::LosePort) {
    options.onHangup = [this, alive = std::weak_ptr<bool>(alive_), also = std::move(options.onHangup)] {
      if (alive.expired()) return;
      pair_.breakLink("the simulated camera went away");
      if (also) also();
    };
  }
  camera_ = std::make_unique<SimCamera>(loop, pair_.takeB(), std::move(options));
}

SimulatedLine::~SimulatedLine() = default;

std::unique_ptr<SerialDevice> SimulatedLine::create(int portNumber) {
  return portNumber == 1 ? pair_.takeA() : nullptr;
}

}  // namespace z3u70::sim
