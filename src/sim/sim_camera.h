#pragma once
// The simulated camera: speaks the camera's side of the protocol on a serial
// device (the far end of an in-memory line, a pseudo-terminal or a TCP
// connection). Its state and faults are described in sim/README.md.
//
// Replies always leave on the event loop, never inside the write that
// brought the command: at once (posted), or by a timer when the line is paced
// or the reply is delayed.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/durations.h"
#include "platform/event_loop.h"
#include "platform/serial_device.h"
#include "sim/camera_state.h"

namespace z3u70::sim {

// What can go wrong with a reply on its way out.
enum class Fault {
  Drop,       // the reply is not sent
  BadCrc,     // its CRC does not match
  NoEtx,      // its ETX is left out (18 bytes)
  Noise,      // line noise (bytes without STX) comes before it
  AckNak,     // a lone ACK and a lone NAK come before it
  Split,      // it is written in two parts, a few milliseconds apart
  BadStatus,  // its R0 is not 0xA0
  Delay,      // it comes late (SimOptions::delayMs)
  Hangup,     // it never comes: the camera goes away (SimOptions::onHangup)
  // The faults below put an answer where a tool may take it for another
  // command's. Late, Slow and Twice take their milliseconds from the switch
  // that sets them, so that each switch can have its own.
  Late,   // it leaves that much later than it could have, and the answers after it wait for it
  Slow,   // it is ready that long after its command came in (answers after it keep their own time)
  Twice,  // it is put on the line twice, the copy that long after it (0: right after it)
  // Stray and Wrong send the answer to the status block's first item
  // (31 60 00), or to DSP register 1 (31 0A 01) beside an answer to a status
  // read: never of the group the real answer has.
  Stray,  // a valid answer to another command comes first
  Stale,  // the camera's previous answer comes again first
  Wrong,  // the answer to another command comes instead of it
};
inline constexpr int kFaultCount = 15;

struct SimOptions {
  std::uint32_t seed = 1;
  // Pace both directions at this baud rate (10 bits a byte); 0 = no pacing.
  int baud = 0;
  // Where the wire log goes; none when null.
  std::ostream* log = nullptr;
  CameraModel model;
  // Microseconds on a monotonic clock for pacing and the log; unset, the
  // event loop's milliseconds are used (the fake clock in tests).
  std::function<std::int64_t()> clockUs;
  // Calls `wake` at `atUs` on that clock, to the microsecond, replacing the
  // wake asked for before; unset, the loop's timers of whole milliseconds
  // are used, which make a paced answer up to a millisecond late.
  std::function<void(std::int64_t atUs, std::function<void()> wake)> wakeAt;
  int delayMs = durations::kSimDelayFaultMs;  // how late a Delay fault makes a reply
  // How long the camera takes to restart after a reset: commands that
  // arrive meanwhile are not heard (a real camera's processor is starting
  // up). The reset itself is answered as it goes down.
  int restartMs = 0;
  std::uint8_t badStatus = kRefused;  // R0 of a BadStatus fault
  // What a Hangup fault does besides falling silent for good: the program
  // that serves a real line ends, so that the line closes under the tool.
  std::function<void()> onHangup;
  // Keep every valid command for received() and count(), which tests read.
  // A camera left running for hours does without: the record would grow by
  // about 15 bytes a command.
  bool keepReceived = true;
  // Several cameras on the one line (RS-485 behind a converter), one for
  // each communication ID given: each in 1:N mode, so that it answers only
  // frames that carry its ID, with a state of its own (seeded seed + ID - 1,
  // titled "Z3U70 SIM <ID>"). Empty: the one camera, in 1:1 mode as always.
  std::vector<std::uint8_t> ids;
};

struct SimStats {
  int commands = 0;  // valid command frames received
  int blocks = 0;    // valid block frames received
  int invalid = 0;   // frames dropped for a bad CRC or a missing ETX
  int ignored = 0;   // valid commands for another camera ID (1:N mode)
  int unheard = 0;   // valid commands that came while the camera restarted
  int replies = 0;   // answers put on the line (not the extra frames of Twice, Stray, Stale)
  int dropped = 0;   // replies withheld by the Drop fault
};

struct Received {
  Payload p{};
  std::uint8_t id = 0;
};

// The answers a switch of a fault counts: those to commands whose payload
// begins with `prefix` (every command when it is empty), or to block frames.
struct AnswerTo {
  std::vector<std::uint8_t> prefix;
  bool block = false;
};

class SimCamera {
 public:
  SimCamera(EventLoop& loop, std::unique_ptr<SerialDevice> device, SimOptions options = {});
  ~SimCamera();
  SimCamera(const SimCamera&) = delete;
  SimCamera& operator=(const SimCamera&) = delete;

  // Serve another device (a new TCP connection), or none; the camera's state stays.
  void attach(std::unique_ptr<SerialDevice> device);
  // The camera is switched off: the bytes already on its wire are taken at
  // once, without waiting for their pace (a command sent just before counts).
  void takeWhatArrived();

  // The first camera (the only one without SimOptions::ids).
  CameraState& state();
  // Every camera on the line, in the order of SimOptions::ids.
  std::size_t cameraCount() const;
  CameraState& camera(std::size_t index);
  const SimStats& stats() const;
  // Every valid command, in the order received (none without keepReceived).
  const std::vector<Received>& received() const;
  // How many commands with this P0 and group (and item, unless -1) came in.
  int count(std::uint8_t p0, std::uint8_t group, int item = -1) const;

  // Switches that give replies a fault. `ms` is how much of a Late, Slow or
  // Twice fault the switch deals (the others have no amount); when two
  // switches strike one reply with the same fault, the larger amount counts.
  //
  // The next `replies` replies get the fault.
  void arm(Fault fault, int replies = 1, int ms = 0);
  // Every n-th reply gets the fault, besides what other switches of it do;
  // n = 0 switches off every such switch of this fault.
  void every(Fault fault, int n, int ms = 0);
  // Every n-th answer (counting from 1) to what `to` names gets the fault.
  void every(Fault fault, AnswerTo to, int n, int ms = 0);
  // The n-th answer (counting from 1) to what `to` names gets the fault, once:
  // a fault in the middle of a long operation, wherever it starts.
  void once(Fault fault, AnswerTo to, int n = 1, int ms = 0);
  // The camera's DTR, which the tool sees as DSR.
  void setDsr(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace z3u70::sim
