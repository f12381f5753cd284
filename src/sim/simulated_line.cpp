#include "sim/simulated_line.h"

namespace z3u70::sim {

SimulatedLine::SimulatedLine(EventLoop& loop, SimOptions options) : pair_(loop) {
  // The camera paces the line: the tool's end carries bytes at its rate.
  pair_.setLineBaudOfA(options.baud);
  camera_ = std::make_unique<SimCamera>(loop, pair_.takeB(), std::move(options));
}

SimulatedLine::~SimulatedLine() = default;

std::unique_ptr<SerialDevice> SimulatedLine::create(int portNumber) {
  return portNumber == 1 ? pair_.takeA() : nullptr;
}

}  // namespace z3u70::sim
