#include "sim/sim_camera.h"

#include <array>
#include <map>
#include <vector>

#include "link/codec.h"

namespace z3u70::sim {

struct SimCamera::Impl {
  EventLoop& loop;
  std::unique_ptr<SerialDevice> device;
  SimOptions options;
  CommandParser parser;
  std::map<std::uint16_t, std::array<std::uint8_t, 12>> values;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  Impl(EventLoop& l, std::unique_ptr<SerialDevice> d, SimOptions o)
      : loop(l), device(std::move(d)), options(std::move(o)) {}

  void onReadyRead() {
    std::uint8_t buf[512];
    while (std::size_t n = device->read(buf, sizeof buf)) {
      for (std::size_t i = 0; i < n; ++i) {
        if (parser.feed(buf[i]) == CommandParser::Result::Command) answer(parser.frame());
      }
    }
  }

  void answer(const std::vector<std::uint8_t>& f) {
    std::array<std::uint8_t, kReplyBodySize> body{};
    body[0] = 0xA0;
    body[1] = f[1];
    body[2] = f[2];
    auto& v = values[static_cast<std::uint16_t>(f[1] << 8 | f[2])];
    for (int i = 0; i < 12; ++i) body[3 + i] = v[i];
    auto reply = makeReplyFrame(body);
    std::weak_ptr<bool> weak = alive;
    loop.post([this, weak, reply] {
      if (weak.expired()) return;
      device->write(reply.data(), reply.size());
    });
  }
};

SimCamera::SimCamera(EventLoop& loop, std::unique_ptr<SerialDevice> device, SimOptions options)
    : impl_(std::make_unique<Impl>(loop, std::move(device), std::move(options))) {
  auto* impl = impl_.get();
  impl->device->open();
  impl->device->setReadyRead([impl] { impl->onReadyRead(); });
}

SimCamera::~SimCamera() {
  if (impl_ && impl_->device) {
    impl_->device->setReadyRead(nullptr);
    impl_->device->close();
  }
}

}  // namespace z3u70::sim
