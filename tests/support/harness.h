#pragma once
// The main window model on fake platform services: a hand-driven event loop
// and clock, an in-memory serial line whose far end the test plays (or hands
// to the simulated camera), and dialogs that record what they were asked.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "link/codec.h"
#include "platform/durations.h"
#include "platform/fake_dialogs.h"
#include "platform/manual_event_loop.h"
#include "platform/memory_serial.h"

namespace z3u70::testing {

// Port 1 is the in-memory line; every other port number names no device.
class MemoryPortFactory : public SerialDeviceFactory {
 public:
  explicit MemoryPortFactory(MemorySerialPair& pair) : pair_(pair) {}
  std::unique_ptr<SerialDevice> create(int portNumber) override {
    ++created;
    return portNumber == 1 ? pair_.takeA() : nullptr;
  }
  int created = 0;

 private:
  MemorySerialPair& pair_;
};

using Frame = std::vector<std::uint8_t>;

// How long the link waits for an answer from a camera that has answered at
// once so far: overdue after a second (a read is sent again then); given
// up after 1 s, 2 s and 4 s, the wait doubling each time.
inline constexpr int kResendMs = durations::kFirstWaitMs;
inline constexpr int kGiveUpMs = durations::kGiveUpMs;

class Harness {
 public:
  // With start = true, FormCreate runs (the link opens and the Easy page's
  // read sequence starts) before the constructor returns.
  explicit Harness(bool start = true);
  ~Harness();

  ManualEventLoop loop;
  MemorySerialPair line{loop};
  MemoryPortFactory ports{line};
  RecordingDialogs dialogs;
  RecordingCursor cursor;
  std::unique_ptr<SerialDevice> camera;  // the far end of the line, open
  std::unique_ptr<TFZ3K7> window;

  TFZ3K7& w() { return *window; }
  Control& operator[](const std::string& name) { return window->controls[name]; }

  // Frames the tool has written since the last call, split into 19-byte
  // command frames (a block frame comes whole).
  std::vector<Frame> sent();
  // The payload P0..P13 of a command frame.
  static Frame payload(const Frame& frame);
  // The payloads of the frames sent since the last look.
  std::vector<Frame> sentPayloads();
  // Sends raw bytes from the camera's end and lets the loop deliver them.
  void fromCamera(const Frame& bytes);
  // Sends a valid reply with the given body bytes R0.. (the rest zero).
  void reply(std::initializer_list<std::uint8_t> body);
  static Frame replyFrame(std::initializer_list<std::uint8_t> body);
  // A valid reply with the given body bytes R0.. (the rest zero).
  void replyBody(const Frame& body);
  // Answers each command the tool sends with a plain answer (A0, then the
  // command's group, item and next byte, as the camera echoes them) until
  // no page read sequence runs;
  // returns the frames sent meanwhile.
  std::vector<Frame> finishSequence();
  // Runs posted work (receive notifications) until none is left.
  void settle() { loop.runPending(); }

 private:
  std::vector<std::uint8_t> pending_;
};

// Payload bytes as a frame for comparisons: {0x31, 0x60, 0x00} -> the 19
// bytes of that command with camera ID `id`.
Frame commandFrame(std::initializer_list<std::uint8_t> payload, std::uint8_t id = 1);
// A payload P0..P13 from its leading bytes (the rest zero), to compare with
// Harness::payload and sentPayloads.
Frame pl(std::initializer_list<std::uint8_t> bytes);

}  // namespace z3u70::testing
