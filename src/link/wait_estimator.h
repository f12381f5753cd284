#pragma once
// How long the link waits for an answer, learnt from the camera's answers
// as TCP learns its retransmission timeout (RFC 6298): a smoothed answer
// time and its variance, the wait four variances above the mean, doubled
// for every answer that is overdue, bounded. A camera that answers in three
// seconds is slow, never given up on.
//
// It also keeps the quickest answer the camera has given on this port: no
// answer to a command can come sooner after the command than that, so an
// answer that does is not that command's (a copy of the answer before it,
// a stray).
#include <cstdint>

#include "platform/durations.h"

namespace z3u70 {

class WaitEstimator {
 public:
  static constexpr int kFirstWaitMs = durations::kFirstWaitMs;
  static constexpr int kMinWaitMs = durations::kMinWaitMs;
  static constexpr int kMaxWaitMs = durations::kMaxWaitMs;
  static constexpr int kMinDuplicateMs = durations::kMinDuplicateMs;

  // The wait a new command gets now.
  int waitMs() const { return rtoMs_; }
  // A command sent once was answered after this long (its wait began when
  // the requests before it had been answered).
  void sample(std::int64_t answerMs);
  // A command's wait ran out: the camera may be slower than thought.
  void backOff();
  // The camera was given up on: the next command starts from what its
  // answers taught, not from the doubled waits.
  void afterGiveUp();

  // An answer completed this many microseconds after its command was sent
  // (the command went out once): the quickest so far is kept.
  void turnaround(std::int64_t us);
  // Another port may carry another camera, or none: its quickest answer
  // is learnt anew.
  void forgetTurnaround() { quickestUs_ = -1; }
  // The quickest answer seen on this port, in microseconds; -1: none yet.
  std::int64_t quickestUs() const { return quickestUs_; }
  // An answer completing sooner than this after a command went out cannot
  // be its answer; 0 while nothing is known, or when the camera has
  // answered at once (a clock that did not move). Three quarters of the
  // quickest answer: the jitter of an adapter or of a busy loop only ever
  // makes an answer later, never sooner.
  std::int64_t soonestAnswerUs() const { return quickestUs_ > 0 ? quickestUs_ * 3 / 4 : 0; }

  // How long after its last send a command sent again may still get a
  // second answer, given how late (`latenessMs` after its first send) the
  // answer that came was: that one may have been the first send's, and the
  // last send's answer may come as late after the last send.
  std::int64_t duplicateWithinMs(std::int64_t latenessMs) const;

 private:
  int learntWaitMs() const;

  bool haveSample_ = false;
  double srttMs_ = 0, rttvarMs_ = 0;
  int rtoMs_ = kFirstWaitMs;
  std::int64_t quickestUs_ = -1;
};

}  // namespace z3u70
