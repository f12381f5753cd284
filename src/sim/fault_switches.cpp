/*
 * Picks the faults for each reply. arm keeps, per fault, a count of replies still to strike, and
 * every and once add switches. next is called once per reply: it uses up the armed counts,
 * advances the switches' counters and merges every strike into one Strikes.
 */
#include "sim/fault_switches.h"

#include <algorithm>

namespace z3u70::sim {

namespace {
// Whether the answer to `p` (a block frame when null) is one a switch waits for.
bool answers(const AnswerTo& to, const Payload* p) {
  // Null means a block frame, which only block switches match, and an empty prefix matches every
  // command.
  if (!p) return to.block;
  return !to.block && to.prefix.size() <= p->size() &&
         std::equal(to.prefix.begin(), to.prefix.end(), p->begin());
}
}  // namespace

void FaultSwitches::Strikes::add(Fault f, int ms) {
  on[slot(f)] = true;
  amount[slot(f)] = std::max(amount[slot(f)], ms);
}

void FaultSwitches::arm(Fault fault, int replies, int ms) {
  armed_[slot(fault)] += replies;
  armedMs_[slot(fault)] = ms;
}

void FaultSwitches::every(Fault fault, int n, int ms) {
  if (n <= 0) {
    std::erase_if(switches_, [fault](const Switch& w) { return w.fault == fault && !w.to; });
    return;
  }
  switches_.push_back({fault, std::nullopt, n, false, ms});
}

void FaultSwitches::every(Fault fault, AnswerTo to, int n, int ms) {
  if (n > 0) switches_.push_back({fault, std::move(to), n, false, ms});
}

void FaultSwitches::once(Fault fault, AnswerTo to, int n, int ms) {
  if (n > 0) switches_.push_back({fault, std::move(to), n, true, ms});
}

FaultSwitches::Strikes FaultSwitches::next(int replyIndex, const Payload* answering) {
  Strikes s;
  for (std::size_t k = 0; k < armed_.size(); ++k)
    if (armed_[k] > 0) {
      --armed_[k];
      s.add(static_cast<Fault>(k), armedMs_[k]);
    }
  for (auto& w : switches_) {
    if (!w.to) {
      // replyIndex counts from 0, so n = 3 strikes replies 2, 5, 8 and so on.
      if ((replyIndex + 1) % w.n == 0) s.add(w.fault, w.ms);
      continue;
    }
    if (!answers(*w.to, answering) || (w.once && w.seen == w.n)) continue;
    // A once switch counts up to n, strikes there and then stops counting. An every switch wraps
    // modulo n, so n = 3 strikes the 3rd, 6th and later matching answers.
    w.seen = w.once ? w.seen + 1 : (w.seen + 1) % w.n;
    if (w.seen == (w.once ? w.n : 0)) s.add(w.fault, w.ms);
  }
  return s;
}

}  // namespace z3u70::sim
