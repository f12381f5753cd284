#pragma once
// How far a transfer has come, in the adjuster's terms: words done of the
// phase, words per second over the run, and the time left for everything
// still planned (a verify after the write included).
#include <cstdint>
#include <string>

namespace z3u70::adjust {

class Progress {
 public:
  // A new run of `planned` exchanges, the first going out now.
  void start(int planned, std::int64_t nowMs);
  // The run turns out longer (the words that differ are known only after
  // reading the camera).
  void plan(int more) { planned_ += more; }
  // One exchange answered.
  void step() { ++done_; }
  // A phase of `total` words, e.g. "Writing" 1024 or "Verifying" 1023.
  void phase(const char* doing, int total);
  void phaseStep() { ++phaseDone_; }

  // "Writing 512 of 1024 words, 25.3 words/s, 20 s left"; rate and time
  // left once a word has been answered.
  std::string text(std::int64_t nowMs) const;
  // At the end: "1024 words in 41 s, 25.3 words/s".
  std::string summary(std::int64_t nowMs) const;

  int done() const { return done_; }
  int planned() const { return planned_; }

 private:
  const char* doing_ = "";
  int phaseDone_ = 0, phaseTotal_ = 0;
  int done_ = 0, planned_ = 0;
  std::int64_t startMs_ = 0;
};

// "20 s", "1 min 05 s".
std::string durationText(std::int64_t ms);

}  // namespace z3u70::adjust
