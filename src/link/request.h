#pragma once
// A request in flight and the owner that waits for it: the link's unit of
// work from the moment a command is handed to it to the moment it ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/protocol.h"
#include "link/request_kind.h"

namespace z3u70 {

// How a request ended.
enum class Ending {
  Answered,    // the camera accepted it (R0 = A0)
  Refused,     // the camera answered with another status
  Lost,        // the camera answered a later request instead
  GivenUp,     // no answer however long the link waited
  PortLost,    // the port failed or was closed under it
  Cancelled,   // Cancel, a reset, or the owner stopped waiting
  NotSent,     // the port is not open: it never went out
  Unanswered,  // a command whose answer is optional (the reset, a probe) got none
};
const char* endingText(Ending how);

enum class OwnerKind {
  Command,   // a user's single command
  PageRead,  // a step of a page's read
  Chain,     // an operation of several exchanges a click started
  Run,       // a load, a transfer, a dump: many exchanges, one after another
};

struct Request;
struct RequestEnd {
  Ending how;
  const Request& request;
  const proto::AnswerBytes* answer;  // the answer, when there was one
};

// Who a request belongs to. Follow-ups a decoder sends for the request it
// decodes belong to the same owner.
struct Owner {
  OwnerKind kind = OwnerKind::Command;
  std::string name;  // for messages: "AWB", "the \"Easy\" page read"
  std::function<void(const RequestEnd&)> onEnd;
  // An answer to one of its requests that came after the request had
  // ended (not decoded): what it says may still count (a probe's late
  // answer names the camera's ID).
  std::function<void(const Request&, const proto::AnswerBytes&)> onLate;
  int outstanding = 0;  // its requests not yet ended (kept by the link)
};
using OwnerRef = std::shared_ptr<Owner>;
OwnerRef makeOwner(OwnerKind kind, std::string name, std::function<void(const RequestEnd&)> onEnd = {});

struct Request {
  enum class State {
    Held,      // not sent yet: it waits for the requests before it
    Awaiting,  // sent, its answer awaited
    Guarding,  // answered after it was sent again: its other answer may still come
    Closed,    // ended without its answer, which may still come
  };
  std::uint64_t serial = 0;
  RequestKind kind = RequestKind::Command;
  proto::PayloadBytes payload{};    // P0..P13 (a block: zero)
  int length = 0;                   // how many of them the sender gave
  std::vector<std::uint8_t> frame;  // as it goes on the line
  OwnerRef owner;                   // may be empty: nobody waits
  int context = -1;                 // the front end's: the page whose decoder takes the answer
  proto::Expectation expect;
  const char* unrepeatable = nullptr;  // why it is never sent again
  bool release = false;                // it lets a running command go: it goes out at once
  int probeWaitMs = 0;                 // a probe's own wait
  int probeQuietMs = 0;                // a probe's late answer is taken for it this long after
  State state = State::Held;
  int sends = 0;
  int overdue = 0;  // how often its wait ran out
  std::int64_t firstSentMs = 0;
  std::int64_t lastSentMs = 0;
  std::int64_t firstSentUs = 0;   // when its first frame was written
  std::int64_t onLineUs = 0;      // when that frame was wholly on the line
  std::int64_t startedMs = -1;    // when its wait began (it reached the head); -1: not yet
  std::int64_t deadlineMs = 0;    // when it is overdue
  std::int64_t waitMs = 0;        // the wait in force
  std::int64_t guardUntilMs = 0;  // Guarding / Closed: until then it absorbs late answers
  int absorbsLeft = 0;            // answers it may still absorb
  // An answer that fitted it but for the value it echoed (the camera's
  // answer to a read of the same word, or a word it did not store).
  std::optional<proto::AnswerBytes> otherValue;

  const WaitRule& rule() const { return waitRule(kind); }
  bool isBlock() const { return kind == RequestKind::Block; }
  bool isProbe() const { return kind == RequestKind::Probe; }
  // Still to be answered, or to be sent.
  bool open() const { return state == State::Held || state == State::Awaiting; }
  // Answers it can still absorb without their being decoded.
  bool absorbing() const { return state == State::Guarding || state == State::Closed; }
  std::uint8_t P(int n) const { return payload[static_cast<std::size_t>(n)]; }
  // P0.. in hex with blanks, without the zeros of its unused tail (but
  // always code, group and item); "the adjustment block" for a block.
  std::string text() const;
};

}  // namespace z3u70
