#pragma once
// The main window model on fake platform services, for the fuzz targets
// that reach the tool through it: a hand-driven loop and clock, and an
// in-memory line whose far end is either the input's to play or the
// simulated camera's. Dialogs answer nothing (no file is ever read or
// written) and every question No.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/fake_dialogs.h"
#include "platform/manual_event_loop.h"
#include "platform/memory_serial.h"
#include "sim/sim_camera.h"

namespace z3u70::fuzz {

// The hand-driven loop as the window sees it. A timer that goes from
// stopped to running is given the mark `markOnStart` says then; while its
// tick runs, ticking() is that mark. A property can so tell what a timer a
// user's input started sends from what one a decoded value started sends.
class WindowLoop : public EventLoop {
 public:
  explicit WindowLoop(ManualEventLoop& loop) : loop_(loop) {}
  std::function<bool()> markOnStart;
  // The mark of the timer whose tick runs now; nullopt while none does.
  std::optional<bool> ticking() const { return ticking_; }

  void post(std::function<void()> fn) override { loop_.post(std::move(fn)); }
  std::unique_ptr<Timer> createTimer(int intervalMs, std::function<void()> onTick) override;
  std::int64_t nowMs() const override { return loop_.nowMs(); }
  std::int64_t nowUs() const override { return loop_.nowUs(); }

 private:
  class MarkedTimer;
  ManualEventLoop& loop_;
  std::optional<bool> ticking_;
};

class FuzzWindow {
 public:
  enum class Camera { InHand, Simulated };
  explicit FuzzWindow(Camera camera);
  ~FuzzWindow();

  ManualEventLoop loop;
  ManualLoopRunner runner{loop};
  // The loop the window's handlers, decoders and timers run on.
  WindowLoop windowLoop{loop};
  RecordingDialogs dialogs;
  RecordingCursor cursor;
  TFZ3K7& w() { return *window_; }
  Control& operator[](const char* name) { return w()[name]; }

  // Creates the window; with the camera in hand, answers the start-up read
  // plainly; then enters the service code and shows the "AF" page's tab, so
  // that every page can be opened.
  void start();
  // A user action, as a front end runs it: what escapes it goes to the
  // exception display (the window's boundary), then posted work runs.
  void act(const std::function<void()>& action);
  // Runs posted work until none is left; a chain of posts that never ends
  // is a finding.
  void run();
  // Moves the fake clock on, firing timers.
  void advance(std::int64_t ms);
  // Lets the simulated camera answer until the link settles (or the fake
  // time is up, which is no fault: a run may repeat by design).
  void settle(int ms = 5000);

  // ---- the camera in hand ----
  // Bytes from the camera's end of the line.
  void fromCamera(const std::vector<std::uint8_t>& bytes);
  // A reply with a good CRC around these body bytes (R0.., the rest zero).
  void reply(const std::vector<std::uint8_t>& body);
  // The port fails as an unplugged adapter would, or comes back.
  void breakLine();
  void mendLine();
  // Everything the tool wrote that the camera has not looked at yet.
  std::vector<std::uint8_t> sent();

  // What the tool wrote on the line so far and when, as one number; and
  // the window's state in lines (every control, the link, the dialogs): an
  // input's outcome, to compare with that of the same input elsewhere.
  std::uint64_t lineDigest() const { return lineDigest_; }
  std::vector<std::string> describe();

 private:
  class Ports;
  MemorySerialPair line_{loop};
  std::unique_ptr<SerialDevice> camera_;
  std::unique_ptr<sim::SimCamera> sim_;
  std::unique_ptr<SerialDeviceFactory> ports_;
  std::unique_ptr<TFZ3K7> window_;
  std::vector<std::uint8_t> written_;
  std::uint64_t lineDigest_ = 14695981039346656037u;  // FNV-1a
};

}  // namespace z3u70::fuzz
