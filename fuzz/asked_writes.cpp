/*
 * Checks every request the link accepts against the rule in the header and stops the run with a
 * report when a write has no asker. The constructor sets the loop's start mark so a timer knows
 * whether a user's input started it, and adds itself after any earlier accepted handler. For each
 * request, accepted asks whoAsked for a reason, remembers every chain or run owner of an asked
 * request so its later steps pass, and hands an unasked write to unasked, which prints its context
 * and aborts.
 */
#include "asked_writes.h"

#include <cstdio>
#include <cstdlib>

#include "link/protocol.h"
#include "link/request_kind.h"

namespace z3u70::fuzz {

namespace {

// Block frames, commands whose first byte is the write command, and the reset count as writes;
// every other request is a read and never aborts.
bool isWrite(const Request& r) {
  return r.isBlock() || r.P(0) == proto::kWrite || r.P(0) == proto::kReset;
}

bool isOperation(const OwnerRef& owner) {
  // A null owner is never an operation, and neither is an owner of any other kind.
  return owner && (owner->kind == OwnerKind::Chain || owner->kind == OwnerKind::Run);
}

}  // namespace

AskedWrites::AskedWrites(TFZ3K7& window, WindowLoop& loop) : w_(window), loop_(loop) {
  loop_.markOnStart = [this] { return userInputNow(); };
  auto before = w_.link.events.accepted;
  // The earlier handler runs first, so watching adds to the link's listeners rather than replacing
  // them.
  w_.link.events.accepted = [this, before](const Request& r) {
    if (before) before(r);
    accepted(r);
  };
}

bool AskedWrites::userInputNow() const {
  return !w_.link.decoding() && (w_.controls.inUserAction() || loop_.ticking() == true);
}

// The rule, in one place: see the header.
const char* AskedWrites::whoAsked(const Request& r) const {
  if (!r.isBlock() && isRelease(r.payload)) return "the release of a drive";
  if (isOperation(r.owner) && operations_.count(r.owner))
    return "a step of an operation a user's input started";
  // Releases and asked operations pass before this check, so they pass even while an answer is
  // decoded; anything else handed over then has no asker.
  if (w_.link.decoding()) return nullptr;
  if (w_.controls.inUserAction()) return "a user action";
  // Only a true mark passes: a tick of a timer marked false, and no tick at all (nullopt), both
  // fall through.
  if (loop_.ticking() == true) return "a timer a user's input started";
  return nullptr;
}

void AskedWrites::accepted(const Request& r) {
  const char* why = whoAsked(r);
  // Reads count too: an operation a user started may write in a later step.
  if (why && isOperation(r.owner)) operations_.insert(r.owner);
  if (!why && isWrite(r)) unasked(r);
}

void AskedWrites::unasked(const Request& r) const {
  const Control* acting = w_.controls.acting();
  std::fprintf(stderr, "unasked write: %s\n", r.text().c_str());
  std::fprintf(stderr, "  handed over %s%s%s%s\n",
               w_.link.decoding() ? "while an answer was decoded"
               : loop_.ticking()  ? "by a timer a decoded value or nobody's input started"
                                  : "outside any user action or timer",
               acting ? ", for " : "", acting ? acting->name().c_str() : "",
               r.owner ? (", by " + r.owner->name).c_str() : "");
  std::fprintf(stderr, "broken: the tool writes only what a user's input asked for\n");
  std::abort();
}

}  // namespace z3u70::fuzz
