#pragma once
// Operations of several exchanges that a click starts and the decoders carry
// on: the title's four chunks, the partner read of an interlocked pair, the
// AWB run with its status polls, the phase range read, digital zoom with its
// zoom and focus reads, the lens moves of current-check mode with their
// polls until the lens arrives, the IRIS and lens adjustment steps.
//
//   click: start() locks the operation's controls, sends the first command
//   answer -> decoder -> next command ... answer -> decoder enables the
//   controls again: the operation has ended
//
// Every step waits for the camera's answer, so while an operation runs a
// reply is outstanding. What the decoders alone would never end is ended
// here, and the controls it locked are given back:
//   - a polling loop that has asked kMaxPolls times or for kMaxPollMs,
//     whichever comes first (a lens that never arrives, an AWB run that never
//     reports finished); the status bar says what did not finish;
//   - Cancel, a camera reset, and a link that has given up on the camera.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "ui/control_model.h"

namespace z3u70 {

class Chains {
 public:
  // At 9600 baud one poll and its answer take about 40 ms, so on the line the
  // time limit comes first; the count stops a camera that answers faster.
  static constexpr int kMaxPolls = 3000;
  static constexpr std::int64_t kMaxPollMs = 60'000;
  // The status bar panel that tells what did not finish.
  static constexpr int kMessagePanel = 3;

  struct Operation {
    // How the status bar names it: "<what> did not finish ...".
    std::string what;
    // True once the decoders have given its controls back.
    std::function<bool()> ended;
    // Controls its decoders lock on the way, given back with those the click locked.
    std::vector<std::string> alsoRelease = {};
    // The polling loop it runs ("lens", "AWB"); empty for none.
    std::string polls = {};
  };

  Chains(ControlModel& controls, EventLoop& loop);

  // The click of operation `name`: disables `lock` (remembering which of
  // them were enabled, to give exactly those back) and counts the operation
  // as running until `op.ended` says otherwise. A second start of a running
  // operation adds to what it holds.
  void start(const std::string& name, Operation op, const std::vector<std::string>& lock);
  bool running(const std::string& name);
  // The decoder is about to send one more poll of `loop`. False when no
  // running operation polls it (it was cancelled or has ended), or when the
  // loop has gone on too long: its operations are then given back and the
  // status bar says so.
  bool poll(const std::string& loop);
  // Every running operation gives its controls back.
  void endAll();

 private:
  struct Running {
    Operation op;
    std::vector<std::string> locked;
  };
  struct Loop {
    int polls = 0;
    std::int64_t sinceMs = 0;
  };
  void prune();
  void release(const Running& r);

  ControlModel& c_;
  EventLoop& loop_;
  std::map<std::string, Running> running_;
  std::map<std::string, Loop> loops_;
};

}  // namespace z3u70
