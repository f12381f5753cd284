#include "support/sim_harness.h"

namespace z3u70::testing {

namespace {

// The camera's end of the line; its DTR is what the tool's end sees as DSR.
class CameraEnd : public SerialDevice {
 public:
  CameraEnd(std::unique_ptr<SerialDevice> inner, MemorySerialPair& line, std::vector<std::size_t>& writes)
      : d_(std::move(inner)), line_(line), writes_(writes) {}
  bool open() override { return d_->open(); }
  void close() override { d_->close(); }
  bool isOpen() const override { return d_->isOpen(); }
  void applySettings(const LineSettings& s) override { d_->applySettings(s); }
  void purge() override { d_->purge(); }
  bool write(const std::uint8_t* data, std::size_t count) override {
    writes_.push_back(count);
    return d_->write(data, count);
  }
  std::size_t bytesAvailable() const override { return d_->bytesAvailable(); }
  std::size_t read(std::uint8_t* data, std::size_t count) override { return d_->read(data, count); }
  std::optional<bool> dsr() const override { return d_->dsr(); }
  void setDtr(bool on) override { line_.setDsrSeenByA(on); }
  bool setBreak(bool on) override { return d_->setBreak(on); }
  void setReadyRead(std::function<void()> cb) override { d_->setReadyRead(std::move(cb)); }
  void setOnError(std::function<void(const std::string&)> cb) override { d_->setOnError(std::move(cb)); }

 private:
  std::unique_ptr<SerialDevice> d_;
  MemorySerialPair& line_;
  std::vector<std::size_t>& writes_;
};

}  // namespace

SimHarness::SimHarness(sim::SimOptions options, bool start) : Harness(false) {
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
