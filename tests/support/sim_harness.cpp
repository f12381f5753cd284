#include "support/sim_harness.h"

#include "support/forwarding_device.h"

namespace z3u70::testing {

namespace {

// The camera's end of the line; its DTR is what the tool's end sees as DSR.
class CameraEnd : public ForwardingDevice {
 public:
  CameraEnd(std::unique_ptr<SerialDevice> inner, MemorySerialPair& line, std::vector<std::size_t>& writes)
      : ForwardingDevice(std::move(inner)), line_(line), writes_(writes) {}
  bool write(const std::uint8_t* data, std::size_t count) override {
    writes_.push_back(count);
    return ForwardingDevice::write(data, count);
  }
  void setDtr(bool on) override { line_.setDsrSeenByA(on); }

 private:
  MemorySerialPair& line_;
  std::vector<std::size_t>& writes_;
};

}  // namespace

SimHarness::SimHarness(sim::SimOptions options, bool start) : Harness(false) {
  // A camera that paces the line: the tool's end carries bytes at its rate.
  line.setLineBaudOfA(options.baud);
  sim = std::make_unique<sim::SimCamera>(
      loop, std::make_unique<CameraEnd>(std::move(camera), line, cameraWrites), std::move(options));
  if (start) {
    window->FormCreate();
    loop.runPending();
  }
}

SimHarness::~SimHarness() {
  window.reset();
  sim.reset();
}

}  // namespace z3u70::testing
