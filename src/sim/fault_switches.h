#pragma once
// The switches of the simulated camera's faults (SimCamera::arm, every and
// once), and which of them strike each answer it gives.
#include <array>
#include <optional>
#include <vector>

#include "sim/sim_camera.h"

namespace z3u70::sim {

class FaultSwitches {
  static std::size_t slot(Fault f) { return static_cast<std::size_t>(f); }

 public:
  // The faults that strike one answer, and how much of those that take
  // milliseconds (the larger amount where two switches strike with one).
  struct Strikes {
    std::array<bool, kFaultCount> on{};
    std::array<int, kFaultCount> amount{};
    bool operator()(Fault f) const { return on[slot(f)]; }
    int ms(Fault f) const { return amount[slot(f)]; }
    void add(Fault f, int ms);
  };

  void arm(Fault fault, int replies, int ms);
  void every(Fault fault, int n, int ms);
  void every(Fault fault, AnswerTo to, int n, int ms);
  void once(Fault fault, AnswerTo to, int n, int ms);

  // The faults of the next answer: the camera's reply number `replyIndex`
  // (from 0, counting withheld ones), to `answering` (a block frame when
  // null). Counts it for the switches that wait for it.
  Strikes next(int replyIndex, const Payload* answering);

 private:
  std::array<int, kFaultCount> armed_{}, armedMs_{};
  // Every n-th reply (no `to`), or the n-th answer to `to`, once or every n-th.
  struct Switch {
    Fault fault;
    std::optional<AnswerTo> to;
    int n;
    bool once;
    int ms;
    int seen = 0;  // answers to `to` counted so far (modulo n when not once)
  };
  std::vector<Switch> switches_;
};

}  // namespace z3u70::sim
