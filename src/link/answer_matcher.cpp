#include "link/answer_matcher.h"

namespace z3u70 {

namespace {

bool repeats(const ArrivedAnswer& a, const PreviousAnswer& p) {
  return p.any && p.body == a.body;
}

// The camera had not heard the whole command when the answer began; or the
// answer repeats the one before it and came sooner after the command than
// the camera answers anything: a copy of that one, not this command's.
bool tooSoonFor(const MatchCandidate& c, const ArrivedAnswer& a, const PreviousAnswer& p,
                std::int64_t soonestUs) {
  if (a.firstByteUs < c.onLineUs) return true;
  return repeats(a, p) && soonestUs > 0 && a.completeUs - c.firstSentUs < soonestUs;
}

bool fitsButForValue(const proto::Expectation& e, const proto::AnswerBytes& body) {
  if (e.value < 0) return false;
  proto::Expectation without = e;
  without.value = -1;
  return proto::fits(without, body);
}

}  // namespace

MatchResult matchAnswer(const std::vector<MatchCandidate>& flight, const ArrivedAnswer& answer,
                        const PreviousAnswer& previous, std::int64_t soonestUs) {
  using Awaits = MatchCandidate::Awaits;
  MatchResult result;
  for (std::size_t i = 0; i < flight.size(); ++i) {
    const MatchCandidate& c = flight[i];
    if (c.awaits == Awaits::Nothing || c.awaits == Awaits::Done) continue;
    if (!proto::fits(c.expect, answer.body)) {
      if (c.awaits == Awaits::Answer && result.valueDiffers == MatchResult::kNone &&
          fitsButForValue(c.expect, answer.body))
        result.valueDiffers = i;
      continue;
    }
    if (c.awaits == Awaits::Duplicate || c.awaits == Awaits::Late) {
      result.is = c.awaits == Awaits::Duplicate ? MatchResult::Is::Duplicate : MatchResult::Is::Late;
      result.index = i;
      return result;
    }
    if (tooSoonFor(c, answer, previous, soonestUs)) continue;
    result.is = MatchResult::Is::Taken;
    result.index = i;
    return result;
  }
  // Nothing can take it: the answer before it again (sooner than the camera
  // answers anything after it), or a stray.
  const bool copy =
      repeats(answer, previous) && soonestUs > 0 && answer.completeUs - previous.completeUs < soonestUs;
  result.is = copy ? MatchResult::Is::Copy : MatchResult::Is::Stray;
  return result;
}

}  // namespace z3u70
