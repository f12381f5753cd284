#pragma once
// The built-in simulated camera on an in-memory line, as the programs offer
// it with --simulate: port 1 of the tool is the line's near end.
#include <memory>

#include "platform/memory_serial.h"
#include "sim/sim_camera.h"

namespace z3u70::sim {

class SimulatedLine : public SerialDeviceFactory {
 public:
  // What a Hangup fault leaves of the line: a camera silent for good, or a
  // port that vanishes under the tool, as it does when the camera program
  // on a pseudo-terminal ends or an adapter is pulled.
  enum class OnHangup { FallSilent, LosePort };
  SimulatedLine(EventLoop& loop, SimOptions options, OnHangup onHangup = OnHangup::FallSilent);
  ~SimulatedLine() override;
  // Port 1 is the tool's end of the line (once); no other port exists.
  std::unique_ptr<SerialDevice> create(int portNumber) override;
  std::string displayName(int) const override { return "simulated camera"; }
  SimCamera& camera() { return *camera_; }

 private:
  MemorySerialPair pair_;
  std::unique_ptr<SimCamera> camera_;
  // Expires with the line: a hang-up posted before then finds no port to lose.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace z3u70::sim
