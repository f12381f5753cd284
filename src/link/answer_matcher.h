#pragma once
// Which request an answer belongs to: a pure function of the requests in
// flight and the answer, with no I/O and no clock of its own.
//
// The camera answers in order and carries no sequence number. So, oldest
// request first:
//   - a request not yet sent cannot be answered;
//   - an answer belongs only to a request it fits (group, and item,
//     address or value where the camera echoes them: protocol.h);
//   - a request sent again, and answered, takes its second answer as a
//     duplicate; one that ended without its answer (cancelled, given up)
//     takes its late answer; neither is decoded;
//   - an answer cannot belong to a request whose frame was not yet wholly
//     on the line when the answer began;
//   - an answer that repeats the previous one byte for byte cannot belong
//     to a request sent less than the camera's soonest answer time before
//     it completed: the camera sent that answer again (only a repeat is
//     held to the answer time: a slow first answer must not keep the link
//     from taking the quick ones that teach it the camera's pace);
//   - the requests older than the one it is taken by were skipped: the
//     camera answered a later one.
// An answer that none of them can take is a copy when it repeats the
// previous answer byte for byte sooner after it than the camera answers
// anything, and a stray otherwise.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/protocol.h"

namespace z3u70 {

struct MatchCandidate {
  enum class Awaits {
    Nothing,    // not sent yet
    Answer,     // its answer
    Duplicate,  // a second answer: it was sent again and has been answered
    Late,       // its answer after it ended
    Done,       // no more answers (its duplicate or late answer came)
  };
  Awaits awaits = Awaits::Answer;
  proto::Expectation expect;
  std::int64_t firstSentUs = 0;  // when it was first written
  std::int64_t onLineUs = 0;     // when that first frame was wholly on the line
};

struct ArrivedAnswer {
  proto::AnswerBytes body{};
  std::int64_t firstByteUs = 0;  // when its STX came
  std::int64_t completeUs = 0;   // when its last byte came
};

// The answer that came before this one, whatever became of it.
struct PreviousAnswer {
  bool any = false;
  proto::AnswerBytes body{};
  std::int64_t completeUs = 0;
};

struct MatchResult {
  enum class Is {
    Taken,      // the answer of request `index`; the awaited ones before it were skipped
    Duplicate,  // request `index`'s second answer
    Late,       // request `index`'s late answer
    Copy,       // the previous answer again
    Stray,      // no request can take it
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  Is is = Is::Stray;
  std::size_t index = kNone;
  // A request it would fit but for the value it echoes (the answer to a
  // read of the word a write is for); kNone when none.
  std::size_t valueDiffers = kNone;
};

// `soonestUs`: no answer completes sooner than this after its command was
// sent (0: not known, or the camera answers at once).
MatchResult matchAnswer(const std::vector<MatchCandidate>& flight, const ArrivedAnswer& answer,
                        const PreviousAnswer& previous, std::int64_t soonestUs);

}  // namespace z3u70
