/*
 * Keeps multi-step operations by name: start locks controls and hands out the owner their commands
 * carry, the link reports each command's end to that owner, and requestEnded, stop, poll or endAll
 * decide when an operation is over and give back what it locked. running_ holds one entry per
 * operation, loops_ the count and start time of each polling loop, afterEnd_ work waiting on a
 * command's end. prune first drops operations whose ended() already says true.
 */
#include "status/chains.h"

#include <algorithm>

namespace z3u70 {

Chains::Chains(ControlModel& controls, Link& link, EventLoop& loop)
    : c_(controls), link_(link), loop_(loop) {}

OwnerRef Chains::start(const std::string& name, Operation op, const std::vector<std::string>& lock) {
  prune();
  // A name not running gets a fresh entry; a running one keeps its owner and its locks, and the
  // new lock list adds to them.
  auto& r = running_[name];
  if (!r.owner) {
    r.owner = makeOwner(OwnerKind::Chain, op.what);
    Owner* self = r.owner.get();
    // The callback checks that the entry still holds this same owner, so an old owner's late end
    // cannot end a later run under the same name.
    r.owner->onEnd = [this, name, self](const RequestEnd& e) {
      auto it = running_.find(name);
      if (it != running_.end() && it->second.owner.get() == self) requestEnded(name, e);
      // The link calls owners once the answer's decoders are done.
      if (auto after = afterEnd_.extract(e.request.serial))
        for (auto& then : after.mapped()) then();
    };
  }
  for (const auto& n : lock) {
    Control& c = c_[n];
    // Only controls enabled now are disabled and remembered, so release turns on exactly these; a
    // name enters locked once however often start is called.
    if (!c.enabled()) continue;
    c.setEnabled(false);
    if (std::find(r.locked.begin(), r.locked.end(), n) == r.locked.end()) r.locked.push_back(n);
  }
  // A new target, a new run: the polls count from here.
  if (!op.polls.empty()) loops_.erase(op.polls);
  r.owner->name = op.what;
  r.op = std::move(op);
  // What an earlier operation left unfinished is old news now.
  say("");
  return r.owner;
}

bool Chains::send(const OwnerRef& owner, const std::vector<std::uint8_t>& payload) {
  if (link_.send(payload, owner)) return true;
  // Nothing went out (a block in flight): nothing will carry it on. A port
  // that is not open has ended it already.
  for (auto it = running_.begin(); it != running_.end(); ++it)
    if (it->second.owner == owner && owner->outstanding == 0) {
      release(it->second);
      running_.erase(it);
      break;
    }
  return false;
}

bool Chains::running(const std::string& name) {
  prune();
  return running_.count(name) != 0;
}

bool Chains::followUp(const std::string& name, const std::vector<std::uint8_t>& payload) {
  const Request* answering = link_.answered();
  const auto it = running_.find(name);
  // No answer being decoded, or one that belongs to another owner, sends nothing.
  if (!answering || it == running_.end() || answering->owner != it->second.owner) return false;
  return link_.followUp(payload);
}

void Chains::requestEnded(const std::string& name, const RequestEnd& e) {
  Running& r = running_[name];
  switch (e.how) {
    case Ending::Answered:
      // The decoders have run: either they gave the controls back, or sent
      // the next command, or nothing will carry the operation on.
      if (r.op.ended && r.op.ended()) {
        running_.erase(name);
        return;
      }
      // Another command of it is still out: its end decides.
      if (r.owner->outstanding > 0) return;
      if (!r.op.ended) {  // it ends with its last answer
        release(r);
        running_.erase(name);
        return;
      }
      return stop(name, "the camera's answer to " + e.request.text() + " did not carry it on");
    case Ending::Refused:
      if (r.op.ended && r.op.ended()) {
        running_.erase(name);
        return;
      }
      return stop(name, "the camera refused " + e.request.text());
    // An unanswered command leaves the operation running.
    case Ending::Unanswered: return;
    case Ending::Lost:
    case Ending::GivenUp:
    case Ending::PortLost:
    case Ending::Cancelled:
    case Ending::NotSent: return stop(name, std::string(endingText(e.how)) + " (" + e.request.text() + ")");
  }
}

void Chains::stop(const std::string& name, const std::string& why) {
  auto it = running_.find(name);
  if (it == running_.end()) return;
  // A copy, since erasing the entry would destroy what release and say still use.
  const Running r = it->second;
  running_.erase(it);
  if (r.op.ended && r.op.ended()) return;  // its controls are back already
  release(r);
  say(r.op.what + " stopped: " + why);
}

bool Chains::poll(const std::string& loop) {
  prune();
  std::vector<std::string> owners;
  for (const auto& [name, r] : running_)
    if (r.op.polls == loop) owners.push_back(name);
  if (owners.empty()) return false;

  Loop& l = loops_[loop];
  const std::int64_t now = loop_.nowMs();
  // The first poll of a run starts its clock.
  if (l.polls == 0) l.sinceMs = now;
  ++l.polls;
  // With kMaxPolls 3000, the 3001st poll of a run stops it.
  const bool tooMany = l.polls > kMaxPolls;
  const bool tooLong = now - l.sinceMs >= kMaxPollMs;
  if (!tooMany && !tooLong) return true;

  // The message names only the first operation on the loop, taken before the entries are erased.
  const std::string what = running_[owners.front()].op.what;
  for (const auto& name : owners) {
    release(running_[name]);
    running_.erase(name);
  }
  loops_.erase(loop);
  // The time is given in whole seconds, kMaxPollMs divided by 1000.
  const std::string after =
      tooMany ? std::to_string(kMaxPolls) + " polls" : std::to_string(kMaxPollMs / 1000) + " s";
  say(what + " did not finish: polling stopped after " + after);
  return false;
}

void Chains::endAll() {
  prune();
  // The map is moved out and cleared before any release, so endAll leaves no operation running.
  auto all = std::move(running_);
  running_.clear();
  loops_.clear();
  for (const auto& [name, r] : all) release(r);
}

bool Chains::afterAnswer(std::function<void()> then) {
  const Request* answering = link_.answered();
  // Only an answer to a chain operation's command may queue work.
  if (!answering || !answering->owner || answering->owner->kind != OwnerKind::Chain) return false;
  afterEnd_[answering->serial].push_back(std::move(then));
  return true;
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

void Chains::say(const std::string& text) {
  // Nothing is shown when StatusBar1 is absent or has no panel 3.
  if (auto* bar = c_.find("StatusBar1"); bar && static_cast<int>(bar->panels().size()) > kMessagePanel)
    bar->setPanelText(kMessagePanel, text);
}

}  // namespace z3u70
