// Which request an answer belongs to, case by case: the requests in flight
// as the link holds them, the answer with its times, the answer before it.
#include "link/answer_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace z3u70::testing {

namespace {

using Awaits = MatchCandidate::Awaits;
using Is = MatchResult::Is;
// Used both as the index when no request takes the answer and as the default of the value-differs
// field, so one constant covers "none" in both places.
constexpr auto kNone = MatchResult::kNone;

// Builds a full payload array: the given bytes come first and the rest stay zero from the
// value-initialisation. The list must not be longer than PayloadBytes, since the copy does not
// check.
proto::PayloadBytes payload(std::initializer_list<std::uint8_t> bytes) {
  proto::PayloadBytes p{};
  std::copy(bytes.begin(), bytes.end(), p.begin());
  return p;
}

// Builds an answer body the same way: the bytes given lead and the remainder is zero.
proto::AnswerBytes body(std::initializer_list<std::uint8_t> bytes) {
  proto::AnswerBytes b{};
  std::copy(bytes.begin(), bytes.end(), b.begin());
  return b;
}

// A command sent at `sentUs` whose frame was wholly on the line at `onLineUs`
// (the same on a line whose pace is not known).
MatchCandidate sent(std::initializer_list<std::uint8_t> p, std::int64_t sentUs = 0,
                    std::int64_t onLineUs = -1, Awaits awaits = Awaits::Answer) {
  // A negative onLineUs means "same as sentUs". For example, sent({...}, 41 * ms) is on the line
  // at 41 ms. The expectation the matcher compares against comes from proto::expectationOf on the
  // padded payload.
  return {awaits, proto::expectationOf(payload(p)), sentUs, onLineUs < 0 ? sentUs : onLineUs};
}

// The block takes its expectation from proto::blockExpectation, and both times are given
// explicitly. Its long time on the line (0 to 2139 ms in the rows) is what separates its answer
// from one that began while it was still going out.
MatchCandidate block(std::int64_t sentUs, std::int64_t onLineUs) {
  return {Awaits::Answer, proto::blockExpectation(), sentUs, onLineUs};
}

// An answer whose first byte came at `firstUs` and its last at `completeUs`.
ArrivedAnswer arrived(std::initializer_list<std::uint8_t> b, std::int64_t firstUs = 0,
                      std::int64_t completeUs = -1) {
  // A negative completeUs makes the answer arrive in an instant, its last byte at its first byte's
  // time.
  return {body(b), firstUs, completeUs < 0 ? firstUs : completeUs};
}

// The leading true marks a previous answer as given. Rows that pass {} leave it value-initialised,
// meaning no answer before.
PreviousAnswer before(std::initializer_list<std::uint8_t> b, std::int64_t completeUs) {
  return {true, body(b), completeUs};
}

// All times in the table are microseconds, so this is the count per millisecond.
constexpr std::int64_t ms = 1000;

}  // namespace

TEST(AnswerMatcher, EachAnswerGoesToTheRequestItCanBelongTo) {
  // At 9600 baud a frame is on the line for 19.8 ms: the camera's quickest
  // exchange is about 40 ms, so no answer comes sooner than 30 ms after its
  // command (three quarters of it).
  constexpr std::int64_t soonest = 30 * ms;
  // Each row holds the requests in flight, oldest first, the arrived answer, the answer before it,
  // and the soonest answer time. Index counts into flight. valueDiffers stays kNone in every row
  // except the read-of-the-same-word row, where it is 0.
  const struct {
    const char* name;
    std::vector<MatchCandidate> flight;
    ArrivedAnswer answer;
    PreviousAnswer previous;
    std::int64_t soonestUs;
    Is is;
    std::size_t index;
    std::size_t valueDiffers = kNone;
  } rows[] = {
      {"the oldest request it fits takes it",
       {sent({0x31, 0x1A, 0x01}), sent({0x31, 0x1A, 0x01})},
       arrived({0xA0, 0x1A, 0x01}, 50 * ms),
       {},
       soonest,
       Is::Taken,
       0},
      {"a later request it fits takes it; the one before was skipped",
       {sent({0x31, 0x60, 0x00}), sent({0x31, 0x1A, 0x01})},
       arrived({0xA0, 0x1A, 0x01}, 50 * ms),
       {},
       soonest,
       Is::Taken,
       1},
      {"the item must be echoed",
       {sent({0x31, 0x1A, 0x01})},
       arrived({0xA0, 0x1A, 0x02}, 50 * ms),
       {},
       soonest,
       Is::Stray,
       kNone},
      {"a request not yet sent takes nothing",
       {sent({0x31, 0x1A, 0x01}, 0, -1, Awaits::Nothing)},
       arrived({0xA0, 0x1A, 0x01}, 50 * ms),
       {},
       soonest,
       Is::Stray,
       kNone},
      {"a release sent past a held request takes its answer",
       {sent({0x31, 0x1A, 0x01}, 0, -1, Awaits::Nothing), sent({0x21, 0x55, 0x00, 0x00})},
       arrived({0xA0, 0x55, 0x00}, 50 * ms),
       {},
       soonest,
       Is::Taken,
       1},
      {"a request sent again and answered takes its second answer",
       {sent({0x31, 0x1A, 0x01}, 0, -1, Awaits::Duplicate), sent({0x31, 0x1A, 0x01}, 2000 * ms)},
       arrived({0xA0, 0x1A, 0x01}, 2050 * ms),
       {},
       soonest,
       Is::Duplicate,
       0},
      {"a request that ended takes its late answer",
       {sent({0x31, 0x5F, 0x00}, 0, -1, Awaits::Late)},
       arrived({0xA0, 0x5F, 0x00, 0x00, 0x07}, 130 * ms),
       {},
       soonest,
       Is::Late,
       0},
      {"one that has had its late answer takes no more",
       {sent({0x31, 0x1A, 0x01}, 0, -1, Awaits::Done), sent({0x31, 0x1A, 0x01}, 100 * ms)},
       arrived({0xA0, 0x1A, 0x01}, 150 * ms),
       {},
       soonest,
       Is::Taken,
       1},

      // The adjustment block: 2,053 bytes, 2.14 s on the line at 9600 baud.
      {"the block takes its own answer, after it is on the line",
       {block(0, 2139 * ms)},
       arrived({0xA0, 0x75, 0x08}, 2160 * ms),
       {},
       soonest,
       Is::Taken,
       0},
      {"the block takes no answer of another group",
       {block(0, 2139 * ms)},
       arrived({0xA0, 0x0C, 0x03, 0xFF, 0x4F, 0xFD}, 2160 * ms),
       {},
       soonest,
       Is::Stray,
       kNone},
      {"an answer that began while the block was still going out is not the block's",
       {block(0, 2139 * ms)},
       arrived({0xA0, 0x75, 0x08}, 300 * ms, 320 * ms),
       {},
       soonest,
       Is::Stray,
       kNone},
      {"a command's answer cannot begin before the command is on the line",
       {sent({0x31, 0x1A, 0x01}, 0, 20 * ms)},
       arrived({0xA0, 0x1A, 0x01}, 19 * ms, 39 * ms),
       {},
       0,
       Is::Stray,
       kNone},

      // A word written is answered with the word the camera now holds.
      {"an EEPROM write takes the answer that echoes its word",
       {sent({0x21, 0x0C, 0x03, 0xFF, 0x11, 0x11})},
       arrived({0xA0, 0x0C, 0x03, 0xFF, 0x11, 0x11}, 50 * ms),
       {},
       soonest,
       Is::Taken,
       0},
      {"the answer to a read of the same word is not the write's",
       {sent({0x21, 0x0C, 0x03, 0xFF, 0x11, 0x11})},
       arrived({0xA0, 0x0C, 0x03, 0xFF, 0xB1, 0xC6}, 50 * ms),
       {},
       soonest,
       Is::Stray,
       kNone,
       0},
      {"a refusal names group and item only, whatever it carries",
       {sent({0x21, 0x0C, 0x03, 0xFF, 0x11, 0x11})},
       arrived({0xA1, 0x0C, 0x03}, 50 * ms),
       {},
       soonest,
       Is::Taken,
       0},

      // An answer the camera sends twice, with no resend.
      {"a repeat sooner after the command than the camera ever answers is a copy",
       {sent({0x31, 0x1B, 0x04}, 41 * ms)},
       arrived({0xA0, 0x1B, 0x04, 0x01}, 41 * ms, 60 * ms),
       before({0xA0, 0x1B, 0x04, 0x01}, 40 * ms),
       soonest,
       Is::Copy,
       kNone},
      {"the same repeat in its own time is the next poll's answer",
       {sent({0x31, 0x1B, 0x04}, 41 * ms)},
       arrived({0xA0, 0x1B, 0x04, 0x01}, 61 * ms, 81 * ms),
       before({0xA0, 0x1B, 0x04, 0x01}, 40 * ms),
       soonest,
       Is::Taken,
       0},
      {"a repeat for a command sent long before is that command's (sent before the first came)",
       {sent({0x21, 0x56, 0x01, 0x00, 0x03}, 0)},
       arrived({0xA0, 0x56, 0x01, 0x00, 0x03}, 41 * ms, 60 * ms),
       before({0xA0, 0x56, 0x01, 0x00, 0x03}, 40 * ms),
       soonest,
       Is::Taken,
       0},
      {"an answer that is no repeat is never held to the answer time",
       {sent({0x31, 0x1B, 0x04}, 41 * ms)},
       arrived({0xA0, 0x1B, 0x04, 0x00}, 41 * ms, 60 * ms),
       before({0xA0, 0x1B, 0x04, 0x01}, 40 * ms),
       soonest,
       Is::Taken,
       0},
      {"while the answer time is not known a repeat is taken",
       {sent({0x31, 0x1B, 0x04}, 41 * ms)},
       arrived({0xA0, 0x1B, 0x04, 0x01}, 41 * ms, 60 * ms),
       before({0xA0, 0x1B, 0x04, 0x01}, 40 * ms),
       0,
       Is::Taken,
       0},
      {"a repeat nothing awaits, right after the first, is a copy",
       {},
       arrived({0xA0, 0x38, 0x12, 0x34}, 41 * ms, 60 * ms),
       before({0xA0, 0x38, 0x12, 0x34}, 40 * ms),
       soonest,
       Is::Copy,
       kNone},
      {"a repeat nothing awaits, long after the first, is a stray",
       {},
       arrived({0xA0, 0x38, 0x12, 0x34}, 300 * ms, 320 * ms),
       before({0xA0, 0x38, 0x12, 0x34}, 40 * ms),
       soonest,
       Is::Stray,
       kNone},
  };
  // In the rows, the repeat timing follows the last byte against the send time. A repeat of the
  // previous answer whose last byte came 19 ms after its command (60 − 41) is a Copy, because 19
  // is under the 30 ms soonest. The same repeat ending 40 ms after (81 − 41) is taken. Sent at 0
  // and ending at 60 ms, it is also taken. With soonest 0 no repeat is held to the time at all.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Block and command rows turn on the first byte instead. An answer that began at 300 ms, while
    // the block was on the line until 2139 ms, is stray. So is one that began at 19 ms for a
    // command on the line at 20 ms, even with soonest 0.
    const MatchResult m = matchAnswer(row.flight, row.answer, row.previous, row.soonestUs);
    // The enum is cast to int so that a mismatch prints as numbers.
    EXPECT_EQ(static_cast<int>(m.is), static_cast<int>(row.is));
    EXPECT_EQ(m.index, row.index);
    EXPECT_EQ(m.valueDiffers, row.valueDiffers);
  }
}

}  // namespace z3u70::testing
