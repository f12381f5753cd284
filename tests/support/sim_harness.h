#pragma once
// The main window model with the simulated camera on the far end of its
// in-memory line, instead of a test playing the camera by hand.
#include <memory>

#include "sim/sim_camera.h"
#include "support/harness.h"

namespace z3u70::testing {

class SimHarness : public Harness {
 public:
  // With start = true the window is created and the Easy page's read
  // sequence runs to its end against the camera.
  explicit SimHarness(sim::SimOptions options = {}, bool start = true);
  ~SimHarness();

  std::unique_ptr<sim::SimCamera> sim;
  // The size of every write the camera made, in order.
  std::vector<std::size_t> cameraWrites;
  sim::CameraState& cam() { return sim->state(); }
  // Runs posted work until the line is quiet (no timer involved).
  void run() { loop.runPending(); }
};

}  // namespace z3u70::testing
