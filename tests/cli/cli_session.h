#pragma once
// z3u70 run in this process against the simulated camera (or a bare line),
// on the fake clock: what it prints, what it exits with, and what the camera
// received.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/session.h"
#include "link/codec.h"
#include "platform/manual_event_loop.h"
#include "platform/memory_serial.h"
#include "sim/simulated_line.h"
#include "support/forwarding_device.h"

namespace z3u70::cli {

using Bytes = std::vector<std::uint8_t>;

// Lends a factory the session may own without taking the test's.
class Lent : public SerialDeviceFactory {
 public:
  explicit Lent(SerialDeviceFactory& f) : f_(f) {}
  std::unique_ptr<SerialDevice> create(int n) override { return f_.create(n); }
  std::string unavailableReason(int n) const override { return f_.unavailableReason(n); }

 private:
  SerialDeviceFactory& f_;
};

// Port 1 is one end of an in-memory line with nothing behind it.
class BareLine : public SerialDeviceFactory {
 public:
  explicit BareLine(EventLoop& loop) : pair(loop) {}
  std::unique_ptr<SerialDevice> create(int n) override { return n == 1 ? pair.takeA() : nullptr; }
  MemorySerialPair pair;
};

// The tool's end of the line goes deaf after a number of commands: every
// command after them is lost on the way.
class DeafAfter : public SerialDeviceFactory {
 public:
  DeafAfter(SerialDeviceFactory& f, int commands) : f_(f), left_(commands) {}
  std::unique_ptr<SerialDevice> create(int n) override {
    auto inner = f_.create(n);
    return inner ? std::make_unique<Device>(std::move(inner), left_) : nullptr;
  }

 private:
  class Device : public testing::ForwardingDevice {
   public:
    Device(std::unique_ptr<SerialDevice> d, int& left) : ForwardingDevice(std::move(d)), left_(left) {}
    bool write(const std::uint8_t* data, std::size_t count) override {
      return left_-- > 0 ? ForwardingDevice::write(data, count) : true;
    }

   private:
    int& left_;
  };
  SerialDeviceFactory& f_;
  int left_;
};

// Something happens in the middle of a run: `action` is called once, as
// the tool writes its n-th command (counting from 1), or its first command
// whose payload begins with `prefix`, before it reaches the camera.
class AtCommand : public SerialDeviceFactory {
 public:
  AtCommand(SerialDeviceFactory& f, int n, std::function<void()> action)
      : f_(f),
        when_([left = n](const std::uint8_t*, std::size_t) mutable { return --left == 0; }),
        action_(std::move(action)) {}
  AtCommand(SerialDeviceFactory& f, std::vector<std::uint8_t> prefix, std::function<void()> action)
      : f_(f),
        when_([prefix = std::move(prefix)](const std::uint8_t* data, std::size_t count) {
          return count == kCommandFrameSize && std::equal(prefix.begin(), prefix.end(), data + 1);
        }),
        action_(std::move(action)) {}
  std::unique_ptr<SerialDevice> create(int n) override {
    auto inner = f_.create(n);
    return inner ? std::make_unique<Device>(std::move(inner), *this) : nullptr;
  }

 private:
  class Device : public testing::ForwardingDevice {
   public:
    Device(std::unique_ptr<SerialDevice> d, AtCommand& at) : ForwardingDevice(std::move(d)), at_(at) {}
    bool write(const std::uint8_t* data, std::size_t count) override {
      if (at_.action_ && at_.when_(data, count)) std::exchange(at_.action_, nullptr)();
      return ForwardingDevice::write(data, count);
    }

   private:
    AtCommand& at_;
  };
  SerialDeviceFactory& f_;
  std::function<bool(const std::uint8_t*, std::size_t)> when_;
  std::function<void()> action_;
};

struct Outcome {
  int code = -1;
  std::string out, err;
};

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CliSession : public ::testing::Test {
 protected:
  ManualEventLoop loop;
  ManualLoopRunner runner{loop};
  std::unique_ptr<sim::SimulatedLine> camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
  // What the platform calls on Ctrl-C (2) or SIGTERM (15), from the loop.
  std::function<void(int signal)> interrupt;
  // The wall clock the runs see (the station record's time).
  std::chrono::system_clock::time_point wallClock = std::chrono::sys_days{std::chrono::year{2025} / 3 / 4} +
                                                    std::chrono::hours{8} + std::chrono::minutes{15};

  Outcome run(std::vector<std::string> args, SerialDeviceFactory* ports = nullptr) {
    SerialDeviceFactory& f = ports ? *ports : *camera;
    CliPlatform platform{loop, runner};
    platform.openPorts = [&f](const std::optional<std::string>&) { return std::make_unique<Lent>(f); };
    platform.routeUncaught = [this](std::function<void(const std::exception&)> h) { loop.onUncaught = h; };
    platform.routeInterrupts = [this](std::function<void(int)> receiver) { interrupt = std::move(receiver); };
    platform.wallClock = [this] { return wallClock; };
    if (std::find(args.begin(), args.end(), "--simulate") == args.end())
      args.insert(args.begin(), "--port=sim");
    std::ostringstream out, err;
    Outcome r;
    r.code = runCommandLine(args, platform, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // Commands the camera received after the start-up read of the Easy page
  // (13 reads), as payload prefixes of the lengths expected.
  std::vector<Bytes> afterStartUp(const std::vector<Bytes>& like) {
    const auto& got = camera->camera().received();
    std::vector<Bytes> out;
    for (std::size_t i = 13, k = 0; i < got.size(); ++i, ++k) {
      const std::size_t n = k < like.size() ? like[k].size() : 4;
      out.emplace_back(got[i].p.begin(), got[i].p.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
  }
};

}  // namespace z3u70::cli
