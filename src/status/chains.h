#pragma once
// Operations of several exchanges that a click starts and the decoders carry
// on: the title's four chunks, the partner read of an interlocked pair, the
// AWB run with its status polls, the phase range read, digital zoom with its
// zoom and focus reads, a lens target with the focus read (and, in
// current-check mode, the polls until the lens arrives), one-push AF, a
// stored position recalled, the IRIS and lens adjustment steps.
//
//   click: start() locks the operation's controls and gives the owner its
//          commands go out under
//   answer -> decoder -> followUp (same owner) ... answer -> decoder gives
//          the controls back: the operation has ended
//
// The link tells the owner how each of its commands ended. An operation
// ends here, giving back what it locked and saying in the status bar where
// it stopped, when:
//   - a command of it was not answered (lost, given up, port lost, not
//     sent), was refused, or was cancelled (Cancel, a camera reset);
//   - its last answer was decoded and nothing carried it on (no follow-up
//     went out and its controls were not given back);
//   - a polling loop has asked kMaxPolls times or for kMaxPollMs, whichever
//     comes first (a lens that never arrives, an AWB run that never reports
//     finished).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/link.h"
#include "platform/durations.h"
#include "platform/event_loop.h"
#include "ui/control_model.h"

namespace z3u70 {

class Chains {
 public:
  // At 9600 baud one poll and its answer take about 40 ms, so on the line the
  // time limit comes first; the count stops a camera that answers faster.
  static constexpr int kMaxPolls = 3000;
  static constexpr std::int64_t kMaxPollMs = durations::kMaxPollMs;
  // The status bar panel that tells what did not finish.
  static constexpr int kMessagePanel = 3;

  struct Operation {
    // How the status bar names it: "<what> stopped ...".
    std::string what;
    // True once the decoders have given its controls back; unset, the
    // operation ends with its last answer.
    std::function<bool()> ended = {};
    // Controls its decoders lock on the way, given back with those the click locked.
    std::vector<std::string> alsoRelease = {};
    // The polling loop it runs ("lens", "AWB"); empty for none.
    std::string polls = {};
  };

  Chains(ControlModel& controls, Link& link, EventLoop& loop);

  // The click of operation `name`: disables `lock` (remembering which of
  // them were enabled, to give exactly those back) and counts the operation
  // as running until it ends. A second start of a running operation adds to
  // what it holds. Returns the owner its commands go out under.
  OwnerRef start(const std::string& name, Operation op, const std::vector<std::string>& lock = {});
  // Sends the operation's first command; when nothing could go out the
  // operation ends at once. False when nothing was sent.
  bool send(const OwnerRef& owner, const std::vector<std::uint8_t>& payload);
  bool running(const std::string& name);
  // The next command of running operation `name`, for its owner, while the
  // answer to one of its own commands is decoded (Link::followUp); false,
  // and nothing sent, while anything else's answer is.
  bool followUp(const std::string& name, const std::vector<std::uint8_t>& payload);
  // The decoder is about to send one more poll of `loop`. False when no
  // running operation polls it (it was cancelled or has ended), or when the
  // loop has gone on too long: its operations are then given back and the
  // status bar says so.
  bool poll(const std::string& loop);
  // Every running operation gives its controls back.
  void endAll();
  // While the answer to an operation's command is decoded: runs `then` once
  // that command has ended, after every decoder of the answer has run and
  // while none runs, so that `then` may start what is no step of the
  // operation (a page read). False, and `then` dropped, while anything
  // else's answer is decoded (a page read's, a user's single command's).
  bool afterAnswer(std::function<void()> then);

 private:
  struct Running {
    Operation op;
    std::vector<std::string> locked;
    OwnerRef owner;
  };
  struct Loop {
    int polls = 0;
    std::int64_t sinceMs = 0;
  };
  void prune();
  void release(const Running& r);
  void requestEnded(const std::string& name, const RequestEnd& e);
  void stop(const std::string& name, const std::string& why);
  void say(const std::string& text);

  ControlModel& c_;
  Link& link_;
  EventLoop& loop_;
  std::map<std::string, Running> running_;
  std::map<std::string, Loop> loops_;
  // afterAnswer's work, by the serial of the command whose end it waits for.
  std::map<std::uint64_t, std::vector<std::function<void()>>> afterEnd_;
};

}  // namespace z3u70
