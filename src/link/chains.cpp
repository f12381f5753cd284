/*
 * Tracks multi-step operations by name, each with the controls its start disabled, and counts the
 * polls of each named loop. Every public call first drops the operations whose ended callback now
 * reports true, without enabling anything. Controls come back through the decoders, through poll()
 * when a loop exceeds its count or time limit, or through endAll().
 */
#include "link/chains.h"

#include <algorithm>

namespace z3u70 {

Chains::Chains(ControlModel& controls, EventLoop& loop) : c_(controls), loop_(loop) {}

void Chains::start(const std::string& name, Operation op, const std::vector<std::string>& lock) {
  prune();
  auto& r = running_[name];
  for (const auto& n : lock) {
    Control& c = c_[n];
    // Only controls that were enabled get recorded, so release never enables one that was already
    // disabled before the click.
    if (!c.enabled()) continue;
    c.setEnabled(false);
    if (std::find(r.locked.begin(), r.locked.end(), n) == r.locked.end()) r.locked.push_back(n);
  }
  // A new target, a new run: the polls count from here.
  if (!op.polls.empty()) loops_.erase(op.polls);
  r.op = std::move(op);
  // What an earlier operation left unfinished is old news now.
  if (auto* bar = c_.find("StatusBar1"); bar && static_cast<int>(bar->panels().size()) > kMessagePanel)
    bar->setPanelText(kMessagePanel, "");
}

bool Chains::running(const std::string& name) {
  prune();
  return running_.count(name) != 0;
}

bool Chains::poll(const std::string& loop) {
  prune();
  std::vector<std::string> owners;
  for (const auto& [name, r] : running_)
    if (r.op.polls == loop) owners.push_back(name);
  if (owners.empty()) return false;

  Loop& l = loops_[loop];
  const std::int64_t now = loop_.nowMs();
  // The time limit counts from the first poll of a run, not from start().
  if (l.polls == 0) l.sinceMs = now;
  ++l.polls;
  const bool tooMany = l.polls > kMaxPolls;
  const bool tooLong = now - l.sinceMs >= kMaxPollMs;
  if (!tooMany && !tooLong) return true;

  // When several operations share the loop, the message names only the first owner in map order.
  const std::string what = running_[owners.front()].op.what;
  for (const auto& name : owners) {
    release(running_[name]);
    running_.erase(name);
  }
  loops_.erase(loop);
  const std::string after =
      tooMany ? std::to_string(kMaxPolls) + " polls" : std::to_string(kMaxPollMs / 1000) + " s";
  if (auto* bar = c_.find("StatusBar1"); bar && static_cast<int>(bar->panels().size()) > kMessagePanel)
    bar->setPanelText(kMessagePanel, what + " did not finish: polling stopped after " + after);
  return false;
}

void Chains::endAll() {
  prune();
  auto all = std::move(running_);
  running_.clear();
  loops_.clear();
  for (const auto& [name, r] : all) release(r);
}

void Chains::prune() {
  for (auto it = running_.begin(); it != running_.end();) {
    if (it->second.op.ended && it->second.op.ended())
      it = running_.erase(it);
    else
      ++it;
  }
}

void Chains::release(const Running& r) {
  for (const auto& n : r.locked) c_[n].setEnabled(true);
  for (const auto& n : r.op.alsoRelease) c_[n].setEnabled(true);
}

}  // namespace z3u70
