#include "link/wait_estimator.h"

#include <algorithm>
#include <cmath>

namespace z3u70 {

int WaitEstimator::learntWaitMs() const {
  // The wait covers four variances above the mean, and never less than a
  // tenth of a second above it.
  const double rto = srttMs_ + std::max(4 * rttvarMs_, 100.0);
  return static_cast<int>(std::clamp(rto, static_cast<double>(kMinWaitMs), static_cast<double>(kMaxWaitMs)));
}

void WaitEstimator::sample(std::int64_t answerMs) {
  // A quarter of the variance and an eighth of the mean move with each answer.
  const double r = static_cast<double>(std::max<std::int64_t>(answerMs, 0));
  if (!haveSample_) {
    srttMs_ = r;
    rttvarMs_ = r / 2;
    haveSample_ = true;
  } else {
    rttvarMs_ = 0.75 * rttvarMs_ + 0.25 * std::abs(srttMs_ - r);
    srttMs_ = 0.875 * srttMs_ + 0.125 * r;
  }
  rtoMs_ = learntWaitMs();
}

void WaitEstimator::backOff() {
  rtoMs_ = std::min(rtoMs_ * 2, kMaxWaitMs);
}

void WaitEstimator::afterGiveUp() {
  rtoMs_ = haveSample_ ? learntWaitMs() : kFirstWaitMs;
}

void WaitEstimator::turnaround(std::int64_t us) {
  us = std::max<std::int64_t>(us, 0);
  if (quickestUs_ < 0 || us < quickestUs_) quickestUs_ = us;
}

std::int64_t WaitEstimator::duplicateWithinMs(std::int64_t latenessMs) const {
  const std::int64_t margin =
      std::max<std::int64_t>(kMinDuplicateMs, static_cast<std::int64_t>(4 * rttvarMs_));
  return std::min<std::int64_t>(latenessMs + margin, 2 * kMaxWaitMs);
}

}  // namespace z3u70
