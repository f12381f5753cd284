#pragma once
// The kinds of request the link sends, each with the rules of its wait in
// one row: how long its first wait is, how many waits it gets, whether an
// overdue one is sent again, whether its answer is optional, whether it
// teaches the link the camera's answer time. Nothing else in the link asks
// what a request is; it asks its row.
//
//   kind                  first wait  waits  again  answer    awaited  learns
//   command               learnt      3 (2)  yes*   required  yes      yes
//   adjustment block      30 s        2      yes    required  yes      no
//   lens adjustment wait  60 s        1      no     required  yes      no
//   camera reset          3 s         1      no     optional  no       no
//   probe                 its own     1      no     optional  yes      no
//
//   * unless the command is one that must not be repeated (protocol.h);
//     (2) once the camera has been given up on.
//
// Some commands start something that runs until a second command ends it
// (a manual lens drive runs until its stop): that second command is their
// release, which the link sends on every ending that would otherwise leave
// the camera running.
#include <optional>

#include "link/protocol.h"
#include "platform/durations.h"

namespace z3u70 {

enum class RequestKind {
  Command,         // a single command, answered at once
  Block,           // the adjustment image as one block frame
  LensAdjustWait,  // answered only when the lens adjustment is done
  Reset,           // the camera restarts; an answer, if any, comes at once
  Probe,           // a question that may well go unanswered (a camera at this ID?)
};

struct WaitRule {
  RequestKind kind;
  const char* name;  // for the trace
  // The first wait; 0: the wait learnt from the camera's answers (a probe
  // brings its own).
  int firstWaitMs;
  // How many waits may run out before it is given up (or, with an optional
  // answer, ends unanswered).
  int waits;
  // Once the camera has been given up on, fewer: it is known to be silent.
  int waitsWhenSilent;
  bool resend;          // sent again when a wait runs out (if the command may be repeated)
  bool optionalAnswer;  // no answer ends it Unanswered: no failure, no give-up
  // The link is busy while it waits, and its wait starts when the requests
  // before it are answered. A reset is not awaited: nothing waits for it.
  bool awaited;
  bool learns;    // its answer time teaches the link the camera's
  bool backsOff;  // an overdue answer doubles the learnt wait
};

const WaitRule& waitRule(RequestKind kind);
// The kind of a command frame by its payload (a probe is asked for as one).
RequestKind commandKind(const proto::PayloadBytes& payload);

// The command that lets a running command go (a drive's stop); nullopt for
// a command that ends by itself.
std::optional<proto::PayloadBytes> releaseOf(const proto::PayloadBytes& payload);
// Whether the payload is itself such a release.
bool isRelease(const proto::PayloadBytes& payload);

}  // namespace z3u70
