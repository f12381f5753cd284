// Faults that put an answer where a tool may take it for another command's
// (late, slow, twice, stray, stale, wrong), seen from the tool's end of the
// line: which frames come, in what order, and when.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "link/protocol.h"
#include "platform/manual_event_loop.h"
#include "platform/memory_serial.h"
#include "sim/sim_camera.h"

namespace z3u70::testing {
namespace {

using sim::Fault;
using Bytes = std::vector<std::uint8_t>;

// The simulated camera on an in-memory line, and the tool's end of it on the
// fake clock: commands go out as a tool writes them, and each valid reply
// that comes back is kept with the millisecond its last byte arrived.
class Line {
 public:
  explicit Line(sim::SimOptions options = {}) : tool_(pair_.takeA()) {
    tool_->open();
    options.log = &log;
    camera = std::make_unique<sim::SimCamera>(loop, pair_.takeB(), std::move(options));
  }

  void send(const Bytes& payload) {
    auto frame = makeCommandFrame({}, 1);
    std::copy(payload.begin(), payload.end(), frame.begin() + 1);
    sealCommandFrame(frame, static_cast<int>(payload.size()), 1);
    tool_->write(frame.data(), frame.size());
    take();
  }
  // The clock forward to `ms`, a millisecond at a time.
  void runTo(std::int64_t ms) {
    while (loop.nowMs() < ms) {
      loop.advance(1);
      take();
    }
  }

  struct Reply {
    std::int64_t atMs;
    Bytes bytes;  // the whole frame, CRC included
    std::uint8_t R(int n) const { return bytes[static_cast<std::size_t>(n) + 1]; }
  };
  ManualEventLoop loop;
  std::ostringstream log;
  std::unique_ptr<sim::SimCamera> camera;
  std::vector<Reply> replies;
  std::size_t rawBytes() const { return raw_.size(); }

 private:
  void take() {
    loop.runPending();
    std::uint8_t buf[256];
    while (const std::size_t n = tool_->read(buf, sizeof buf))
      for (std::size_t i = 0; i < n; ++i) {
        raw_.push_back(buf[i]);
        if (parser_.feed(buf[i]) == ReplyParser::Result::Frame)
          replies.push_back({loop.nowMs(), Bytes(raw_.end() - 19, raw_.end())});
      }
  }

  MemorySerialPair pair_{loop};
  std::unique_ptr<SerialDevice> tool_;
  ReplyParser parser_;
  Bytes raw_;
};

const Bytes kAgc = {0x31, 0x1A, 0x01};                            // answered in group 1A
const Bytes kOsdTest = {0x31, 0x0E, 0x00};                        // group 0E
const Bytes kEepromWrite = {0x21, 0x0C, 0x00, 0x10, 0x12, 0x34};  // group 0C
const Bytes kTitle = {0x31, 0x60, 0x00};                          // the status block's first item
const Bytes kSyncStatus = {0x31, 0x60, 0x05};
const Bytes kDspRegister = {0x31, 0x0A, 0x01};

bool logHas(const Line& line, const std::string& text) {
  return line.log.str().find(text) != std::string::npos;
}

struct Sent {
  std::int64_t atMs;
  Bytes payload;
};
struct Got {
  std::uint8_t group;  // R1
  std::int64_t atMs;   // when its last byte reached the tool
  bool copy = false;   // the first reply again, byte for byte
};

// The commands sent at their times to a camera with `faults` armed, then the
// clock run on to `untilMs`.
std::unique_ptr<Line> play(int baud, const std::function<void(sim::SimCamera&)>& faults,
                           const std::vector<Sent>& sent, std::int64_t untilMs) {
  sim::SimOptions options;
  options.baud = baud;
  auto line = std::make_unique<Line>(options);
  faults(*line->camera);
  for (const auto& s : sent) {
    line->runTo(s.atMs);
    line->send(s.payload);
  }
  line->runTo(untilMs);
  return line;
}

// The replies that came are the ones `got` names, in its order, at its times.
void expectReplies(const Line& line, const std::vector<Got>& got) {
  ASSERT_EQ(line.replies.size(), got.size()) << line.log.str();
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(line.replies[i].R(1), got[i].group);
    EXPECT_EQ(line.replies[i].atMs, got[i].atMs);
    if (got[i].copy) EXPECT_EQ(line.replies[i].bytes, line.replies[0].bytes);
  }
}

TEST(AnswerFaults, AnswersLeaveInTheOrderTheCommandsCameAtTheTimeTheirFaultsSay) {
  const struct {
    const char* name;
    int baud;
    std::function<void(sim::SimCamera&)> faults;
    std::vector<Sent> sent;
    std::vector<Got> got;
    const char* remark;
  } rows[] = {
      {"a late answer holds back the one after it",
       0,
       [](auto& c) { c.once(Fault::Late, {.prefix = kAgc}, 1, 1100); },
       {{0, kAgc}, {0, kOsdTest}},
       {{0x1A, 1100}, {0x0E, 1100}},
       "# answer 1100 ms late (late fault)"},
      {"an answer after a late one is not late itself",
       0,
       [](auto& c) { c.arm(Fault::Late, 1, 1100); },
       {{0, kAgc}, {2000, kOsdTest}},
       {{0x1A, 1100}, {0x0E, 2000}},
       "# answer 1100 ms late"},
      {"late answers one after the other add up",
       0,
       [](auto& c) { c.every(Fault::Late, 1, 1100); },
       {{0, kAgc}, {0, kOsdTest}},
       {{0x1A, 1100}, {0x0E, 2200}},
       "# answer 1100 ms late"},
      {"lateness counts from when the answer could have left, not from its command",
       0,
       [](auto& c) {
         c.once(Fault::Late, {.prefix = kAgc}, 1, 1000);
         c.once(Fault::Late, {.prefix = kOsdTest}, 1, 300);
       },
       {{0, kAgc}, {10, kOsdTest}},
       {{0x1A, 1000}, {0x0E, 1300}},
       "# answer 300 ms late"},
      {"only the answers to the command named are late",
       0,
       [](auto& c) {
         c.every(Fault::Late, {.prefix = {0x21, 0x0C}}, 1, 1500);
       },
       {{0, kEepromWrite}, {2000, kAgc}, {4000, kEepromWrite}},
       {{0x0C, 1500}, {0x1A, 2000}, {0x0C, 5500}},
       "# answer 1500 ms late"},
      {"where two switches make an answer late the larger lateness counts",
       0,
       [](auto& c) {
         c.every(Fault::Late, 1, 1100);
         c.every(Fault::Late, {.prefix = {0x21, 0x0C}}, 1, 1500);
       },
       {{0, kEepromWrite}, {2000, kAgc}},
       {{0x0C, 1500}, {0x1A, 3100}},
       "# answer 1500 ms late"},
      {"a slow camera answers each command that long after it came in",
       0,
       [](auto& c) { c.every(Fault::Slow, 1, 3000); },
       {{0, kAgc}, {10, kOsdTest}, {20, kTitle}},
       {{0x1A, 3000}, {0x0E, 3010}, {0x60, 3020}},
       "# answer 3000 ms after its command (slow fault)"},
      {"a slow answer holds back the one after it",
       0,
       [](auto& c) { c.once(Fault::Slow, {.prefix = kAgc}, 1, 3000); },
       {{0, kAgc}, {10, kOsdTest}},
       {{0x1A, 3000}, {0x0E, 3000}},
       "# answer 3000 ms after its command"},
      {"the delay fault keeps --delay's lateness",
       0,
       [](auto& c) { c.arm(Fault::Delay); },
       {{0, kAgc}, {0, kOsdTest}},
       {{0x1A, 500}, {0x0E, 500}},
       ""},
      // 9600 baud: a frame takes 19.79 ms each way.
      {"on a paced line the answer after a late one starts when its last byte has left",
       9600,
       [](auto& c) { c.once(Fault::Late, {.prefix = kAgc}, 1, 1000); },
       {{0, kAgc}, {0, kOsdTest}},
       {{0x1A, 1040}, {0x0E, 1060}},
       "# answer 1000 ms late"},
      {"the copy of an answer sent twice follows it at once",
       9600,
       [](auto& c) { c.arm(Fault::Twice); },
       {{0, kAgc}, {0, kOsdTest}},
       {{0x1A, 40}, {0x1A, 60}, {0x0E, 80}},
       "# answer sent twice (twice fault)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const auto line = play(r.baud, r.faults, r.sent, 10'000);
    expectReplies(*line, r.got);
    EXPECT_TRUE(logHas(*line, r.remark)) << line->log.str();
  }
}

// twice=MS: the copy is a frame of its own, due MS after its answer has
// left. It goes out when the line is free, whole, between the answers; the
// answers after it keep their own time.
TEST(AnswerFaults, ACopySentLaterIsSlottedInBetweenTheAnswersWithoutHoldingThemBack) {
  const Bytes kEepromRead = {0x31, 0x0C, 0x00, 0x10};
  const struct {
    const char* name;
    int baud;
    std::function<void(sim::SimCamera&)> faults;
    std::vector<Sent> sent;
    std::vector<Got> got;
  } rows[] = {
      {"the copy comes 300 ms after its answer, between the answers that keep their time",
       0,
       [&](auto& c) { c.once(Fault::Twice, {.prefix = kEepromRead}, 1, 300); },
       {{0, kEepromRead}, {100, kAgc}, {400, kOsdTest}},
       {{0x0C, 0}, {0x1A, 100}, {0x0C, 300, true}, {0x0E, 400}}},
      {"every answer to a command doubled, each copy 300 ms after its own answer",
       0,
       [&](auto& c) { c.every(Fault::Twice, {.prefix = kEepromRead}, 1, 300); },
       {{0, kEepromRead}, {100, kAgc}, {200, kEepromRead}},
       {{0x0C, 0}, {0x1A, 100}, {0x0C, 200}, {0x0C, 300, true}, {0x0C, 500, true}}},
      // 9600 baud: a frame takes 19.79 ms each way; the read is answered
      // from 19.79 to 39.58 ms, its copy is due at 339.58 ms.
      {"a copy due while an answer is on the line follows that answer",
       9600,
       [&](auto& c) { c.once(Fault::Twice, {.prefix = kEepromRead}, 1, 300); },
       {{0, kEepromRead}, {310, kAgc}},  // answered from 329.79 to 349.58 ms
       {{0x0C, 40}, {0x1A, 350}, {0x0C, 370, true}}},
      {"an answer ready while the copy is on the line follows the copy",
       9600,
       [&](auto& c) { c.once(Fault::Twice, {.prefix = kEepromRead}, 1, 300); },
       {{0, kEepromRead}, {325, kAgc}},  // ready at 344.79 ms
       {{0x0C, 40}, {0x0C, 360, true}, {0x1A, 380}}},
      {"an answer that waited for the line before the copy was due goes first",
       9600,
       [&](auto& c) {
         c.once(Fault::Twice, {.prefix = kEepromRead}, 1, 300);
         c.once(Fault::Stray, {.prefix = kAgc});  // two frames: the line busy until 349.37 ms
       },
       {{0, kEepromRead}, {290, kAgc}, {290, kOsdTest}},  // the second ready at 329.58 ms
       {{0x0C, 40}, {0x60, 330}, {0x1A, 350}, {0x0E, 370}, {0x0C, 389, true}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const auto line = play(r.baud, r.faults, r.sent, 2000);
    expectReplies(*line, r.got);
    // Whole frames only: nothing on the line but the replies.
    EXPECT_EQ(line->rawBytes(), 19 * r.got.size()) << line->log.str();
    EXPECT_TRUE(logHas(*line, "# answer sent twice, the copy 300 ms after it (twice fault)"))
        << line->log.str();
  }
}

// What the tool gets for one command whose answer has the fault, against
// what a camera without faults answers to the commands named.
TEST(AnswerFaults, ExtraAndWrongAnswersAreValidFramesOfOtherAnswers) {
  const struct {
    const char* name;
    Fault fault;
    std::vector<Bytes> before;  // answered plainly first
    Bytes faulted;
    std::vector<Bytes> sameAs;  // the tool gets the plain answers to these instead
    const char* remark;
  } rows[] = {
      {"twice", Fault::Twice, {}, kAgc, {kAgc, kAgc}, "# answer sent twice (twice fault)"},
      {"stray before an answer",
       Fault::Stray,
       {},
       kAgc,
       {kTitle, kAgc},
       "# stray answer to 31 60 00 first (stray fault)"},
      {"stray before a status answer, from another group",
       Fault::Stray,
       {},
       kSyncStatus,
       {kDspRegister, kSyncStatus},
       "# stray answer to 31 0A 01 first (stray fault)"},
      {"stale: the previous answer again",
       Fault::Stale,
       {kOsdTest},
       kAgc,
       {kOsdTest, kAgc},
       "# the previous answer again first (stale fault)"},
      {"stale with no answer before it",
       Fault::Stale,
       {},
       kAgc,
       {kAgc},
       "# no previous answer to send again (stale fault)"},
      {"wrong", Fault::Wrong, {}, kAgc, {kTitle}, "# answer to 31 60 00 instead (wrong fault)"},
      {"wrong for a status read",
       Fault::Wrong,
       {},
       kSyncStatus,
       {kDspRegister},
       "# answer to 31 0A 01 instead"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Line faulty, plain;
    faulty.camera->once(r.fault, {.prefix = r.faulted});
    for (const auto& b : r.before) {
      faulty.send(b);
      plain.send(b);
    }
    faulty.send(r.faulted);
    for (const auto& s : r.sameAs) plain.send(s);
    // The next answer is plain again.
    faulty.send(kAgc);
    plain.send(kAgc);
    faulty.runTo(100);
    plain.runTo(100);

    ASSERT_EQ(faulty.replies.size(), plain.replies.size()) << faulty.log.str();
    for (std::size_t i = 0; i < plain.replies.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(faulty.replies[i].bytes, plain.replies[i].bytes);
      EXPECT_EQ(faulty.replies[i].R(0), proto::kAccepted);
    }
    EXPECT_TRUE(logHas(faulty, r.remark)) << faulty.log.str();
    // Every frame on the line is a reply line of the wire log.
    std::size_t logged = 0;
    for (auto at = faulty.log.str().find(" out reply "); at != std::string::npos;
         at = faulty.log.str().find(" out reply ", at + 1))
      ++logged;
    EXPECT_EQ(logged, faulty.replies.size());
  }
}

TEST(AnswerFaults, ASwitchStrikesTheAnswersItNames) {
  // Status reads and EEPROM writes by turns; a struck answer is refused.
  const std::vector<Bytes> commands = {
      {0x31, 0x60, 0x00}, {0x21, 0x0C, 0x00, 0x10, 0, 1}, {0x31, 0x60, 0x01}, {0x21, 0x0C, 0x00, 0x11, 0, 2},
      {0x31, 0x60, 0x02}, {0x21, 0x0C, 0x00, 0x12, 0, 3}, {0x31, 0x60, 0x03},
  };
  const sim::AnswerTo writes{.prefix = {0x21, 0x0C}}, status{.prefix = {0x31, 0x60}};
  const struct {
    const char* name;
    std::function<void(sim::SimCamera&)> set;
    std::vector<std::size_t> struck;  // which of the commands' answers
  } rows[] = {
      {"every answer to the EEPROM writes",
       [&](auto& c) { c.every(Fault::BadStatus, writes, 1); },
       {1, 3, 5}},
      {"every second status read", [&](auto& c) { c.every(Fault::BadStatus, status, 2); }, {2, 6}},
      {"the second EEPROM write, once", [&](auto& c) { c.once(Fault::BadStatus, writes, 2); }, {3}},
      {"every third reply", [](auto& c) { c.every(Fault::BadStatus, 3); }, {2, 5}},
      {"every third and every second reply",
       [](auto& c) {
         c.every(Fault::BadStatus, 3);
         c.every(Fault::BadStatus, 2);
       },
       {1, 2, 3, 5}},
      {"every n-th reply switched off, the switch for the writes stays",
       [&](auto& c) {
         c.every(Fault::BadStatus, writes, 1);
         c.every(Fault::BadStatus, 3);
         c.every(Fault::BadStatus, 0);
       },
       {1, 3, 5}},
      {"the next two replies", [](auto& c) { c.arm(Fault::BadStatus, 2); }, {0, 1}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Line line;
    r.set(*line.camera);
    for (const auto& c : commands) line.send(c);
    ASSERT_EQ(line.replies.size(), commands.size());
    std::vector<std::size_t> struck;
    for (std::size_t i = 0; i < line.replies.size(); ++i)
      if (line.replies[i].R(0) != proto::kAccepted) struck.push_back(i);
    EXPECT_EQ(struck, r.struck);
  }
}

}  // namespace
}  // namespace z3u70::testing
