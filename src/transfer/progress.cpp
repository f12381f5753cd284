/*
 * Tracks words done against the planned total and the current phase, and turns them into progress
 * and summary lines. start resets the count and the clock, phase resets the phase count, and text
 * and summary both read the same counters.
 */
#include "transfer/progress.h"

#include <cmath>
#include <cstdio>

namespace z3u70::adjust {

void Progress::start(int planned, std::int64_t nowMs) {
  planned_ = planned;
  done_ = 0;
  startMs_ = nowMs;
}

void Progress::phase(const char* doing, int total) {
  doing_ = doing;
  phaseTotal_ = total;
  phaseDone_ = 0;
}

namespace {

std::string words(int n) {
  return std::to_string(n) + (n == 1 ? " word" : " words");
}

std::string rateText(double perSecond) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.1f", perSecond);
  return std::string(rate) + " words/s";
}

}  // namespace

std::string Progress::text(std::int64_t nowMs) const {
  std::string t = doing_;
  if (phaseTotal_ > 0) t += " " + std::to_string(phaseDone_) + " of " + words(phaseTotal_);
  const std::int64_t elapsed = nowMs - startMs_;
  if (done_ == 0 || elapsed <= 0) return t;
  // Example: 100 done in 4000 ms gives 25.0 words/s. With 600 planned, 500 are left, which makes
  // 20000 ms or "20 s".
  const double perSecond = done_ * 1000.0 / static_cast<double>(elapsed);
  t += ", " + rateText(perSecond);
  // Clamped at zero when more was done than planned.
  const int left = planned_ > done_ ? planned_ - done_ : 0;
  t += ", " + durationText(static_cast<std::int64_t>(std::ceil(left * 1000.0 / perSecond))) + " left";
  return t;
}

std::string Progress::summary(std::int64_t nowMs) const {
  const std::int64_t elapsed = nowMs - startMs_;
  std::string t = words(done_) + " in " + durationText(elapsed);
  if (done_ > 0 && elapsed > 0) t += ", " + rateText(done_ * 1000.0 / static_cast<double>(elapsed));
  return t;
}

std::string durationText(std::int64_t ms) {
  // Rounds up to whole seconds: 1 ms gives "1 s" and 65000 ms gives "1 min 05 s".
  const std::int64_t s = (ms + 999) / 1000;
  if (s < 60) return std::to_string(s) + " s";
  char text[32];
  std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(s / 60),
                static_cast<long long>(s % 60));
  return text;
}

}  // namespace z3u70::adjust
