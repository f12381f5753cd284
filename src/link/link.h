#pragma once
// The camera link: the transaction engine. It owns every request from the
// moment it is sent to the moment it ends, and knows bytes, frames and
// requests, nothing of controls or pages.
//
//   tool                                                  camera
//    | send: STX P0..P13 ID ETX CRC ------------------------->|  request A
//    | send: STX P0..P13 ID ETX CRC ------------------------->|  request B
//    |<------------------------------- STX R0..R14 ETX CRC   |  answers A
//    |<------------------------------- STX R0..R14 ETX CRC   |  answers B
//
// The camera answers in order and carries no sequence number, so several
// requests may be in flight and each answer goes to the oldest request it
// fits (R1 echoes the group, R2 the item, R3.. an address: protocol.h).
// Requests an answer skipped are lost: the camera answered a later one.
// An answer that fits no request is a stray: counted, shown in the wire
// taps, never decoded.
//
//        send            answer fits              owner told (answered)
//   Held ----> Awaiting ------------> [decoded] -----------------------> gone
//    ^  (a guard with the   |  overdue: sent again if safe and alone,
//    |   same answer open)  |  else waited for longer (back-off)
//    |                      |  too long: given up, with every other
//    |                      v  request in flight
//    |                 Guarding (answered after a resend: the second
//    |                 answer to it is its duplicate, recognised by time
//    '---------------- until the guard lapses; nothing that would expect
//                      the same answer goes out meanwhile)
//
// Every owner hears how each of its requests ended: answered, refused,
// lost, given up, port lost, cancelled, not sent. The first wait for an
// answer is a second; it learns from the camera's answer times as TCP's
// retransmission timer does (smoothed time and variance, doubled on every
// overdue answer, bounded), so a camera that answers in three seconds is
// slow but never given up on. A block frame and the wait for the lens
// adjustment have their own, longer waits.
//
// While the decoders of one answer run, the gate is shut: a control they
// set may run its handler, but nothing goes out unless the request being
// answered belongs to a chain or run that carries itself on (followUp).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/codec.h"
#include "link/comm.h"
#include "link/protocol.h"
#include "platform/durations.h"
#include "platform/event_loop.h"

namespace z3u70 {

// The connection as the adjuster sees it in the status bar.
enum class LinkState {
  NotOpen,    // the port could not be opened (or was closed); see awaitingPort()
  Connected,  // open; the camera answers
  Waiting,    // a command has waited longer than a moment
  NoAnswer,   // the link gave up on the camera's answer
  Lost,       // the port failed while open; reconnecting
};

// How a request ended.
enum class Ending {
  Answered,    // the camera accepted it (R0 = A0)
  Refused,     // the camera answered with another status
  Lost,        // the camera answered a later request instead
  GivenUp,     // no answer however long the link waited
  PortLost,    // the port failed or was closed under it
  Cancelled,   // Cancel, a reset, or the owner stopped waiting
  NotSent,     // the port is not open: it never went out
  Unanswered,  // a command whose answer is optional (the reset) got none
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
  int outstanding = 0;  // its requests not yet ended (kept by the link)
};
using OwnerRef = std::shared_ptr<Owner>;
OwnerRef makeOwner(OwnerKind kind, std::string name, std::function<void(const RequestEnd&)> onEnd = {});

struct Request {
  enum class State { Held, Awaiting, Guarding, Closed };
  std::uint64_t serial = 0;
  bool block = false;
  proto::PayloadBytes payload{};    // P0..P13 (a block: zero)
  int length = 0;                   // how many of them the sender gave
  std::vector<std::uint8_t> frame;  // as it goes on the line
  OwnerRef owner;                   // may be empty: nobody waits
  int context = -1;                 // the front end's: the page whose decoder takes the answer
  proto::Expectation expect;
  const char* unrepeatable = nullptr;  // why it is never sent again
  bool optionalAnswer = false;         // the reset: an answer, if any, is taken
  // A probe (Link::probe): waited for this long, once, then ended
  // Unanswered; 0 for any other request.
  int probeWaitMs = 0;
  int probeQuietMs = 0;  // a probe's late answer is taken for it this long after
  State state = State::Held;
  int sends = 0;
  int overdue = 0;  // how often its wait ran out
  std::int64_t firstSentMs = 0;
  std::int64_t lastSentMs = 0;
  std::int64_t startedMs = -1;    // when its wait began (it reached the head); -1: not yet
  std::int64_t deadlineMs = 0;    // when it is overdue
  std::int64_t waitMs = 0;        // the wait in force
  std::int64_t guardUntilMs = 0;  // Guarding / Closed: until then it absorbs late answers
  int absorbsLeft = 0;            // answers it may still absorb
  std::uint8_t P(int n) const { return payload[static_cast<std::size_t>(n)]; }
  // P0.. in hex with blanks, without the zeros of its unused tail (but
  // always code, group and item); "the adjustment block" for a block.
  std::string text() const;
};

// One frame that crossed the line, as the tool saw it.
enum class WireRole {
  Command,    // a command frame the tool sent
  Block,      // the adjustment block
  Answer,     // an answer taken by its request
  Stray,      // an answer that fits no request
  Duplicate,  // the second answer to a request sent again
  Late,       // the answer to a request already ended (cancelled, given up)
};
struct WireFrame {
  bool outgoing;  // what the tool sent
  const std::uint8_t* bytes;
  std::size_t count;
  // When its first and its last byte went out or came in (the loop's
  // clock, microseconds). A frame sent goes out in one write.
  std::int64_t firstUs, lastUs;
  WireRole role = WireRole::Command;
};
using WireTap = std::function<void(const WireFrame&)>;
// The remark a wire log writes after an answer the link did not take for a
// command; nullptr for any other frame.
const char* wireRoleRemark(WireRole role);

// What the front end hears from the link.
struct LinkEvents {
  std::function<void(const Request&)> sent;
  // Decode the answer (the link holds the gate shut meanwhile).
  std::function<void(const Request&, const proto::AnswerBytes&)> answer;
  // Nothing is awaited any more (the hourglass may go).
  std::function<void()> idle;
  std::function<void(LinkState)> stateChanged;
  // The link gave up on the camera; the message says on what and why.
  std::function<void(const std::string& message)> gaveUp;
  // The port failed while open; the message says why and what happens next.
  std::function<void(const std::string& message)> portLost;
  // The port is open again after a loss, or open at last after it could not
  // be opened: the page shown is to be read.
  std::function<void()> reopened;
  // Frames are arriving broken (missing ETX): once an episode.
  std::function<void()> framingNotice;
  // A block frame went out or its request ended.
  std::function<void(bool inFlight)> blockInFlight;
  // The gate refused a user action's command (a hold or a block in flight):
  // nothing went out for it.
  std::function<void()> gateRefused;
};

class Link {
 public:
  Link(TComm& comm, EventLoop& loop);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  LinkEvents events;
  // The camera ID each command carries (IDUpDown).
  std::function<std::uint8_t()> cameraId;
  // The context of a request sent without one (the page shown).
  std::function<int()> sendContext;

  // ---- sending ---------------------------------------------------------------
  // P0.. (the rest zero) as one command frame. False when nothing went out:
  // the decoders are running and the owner is not given, a block is in
  // flight, or the port is not open (the owner hears NotSent).
  bool send(std::initializer_list<std::uint8_t> payload, OwnerRef owner = {}, int context = -1);
  bool send(const std::vector<std::uint8_t>& payload, OwnerRef owner = {}, int context = -1);
  // A whole record: P0..P13 and a 15th byte where the ID goes, which the
  // camera ID replaces (a replayed file line, the raw command).
  bool sendRecord(const std::array<std::uint8_t, 15>& record, OwnerRef owner = {});
  // A question that may well go unanswered (is there a camera at this ID?):
  // sent once with camera ID `id` whatever IDUpDown holds, and waited for
  // `waitMs`. No answer by then ends it Unanswered and counts nothing
  // against the camera: no resend, no give-up, no notice, the waits learnt
  // stay. An answer within `quietMs` after that is taken for it (late), and
  // whatever would take the same answer waits that long before it is sent.
  bool probe(const std::vector<std::uint8_t>& payload, std::uint8_t id, int waitMs, int quietMs,
             OwnerRef owner);
  // The next command of the chain or run whose answer is being decoded, for
  // the same owner; false (nothing sent) when no such answer is decoded.
  bool followUp(std::initializer_list<std::uint8_t> payload);
  bool followUp(const std::vector<std::uint8_t>& payload);
  // SohCommand: the adjustment image as one block frame. While a block is in
  // flight nothing else goes out.
  bool SohCommand(const std::array<std::int32_t, 2048>& image, OwnerRef owner = {});

  // ---- the gate ---------------------------------------------------------------
  // Something that keeps single commands from going out while it lasts (a
  // page read, the defect workflow). Releasing it is destroying it.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& o) noexcept;
    Hold& operator=(Hold&& o) noexcept;
    ~Hold();
    explicit operator bool() const { return link_ != nullptr; }
    void release();

   private:
    friend class Link;
    Hold(Link* link, std::uint64_t id) : link_(link), id_(id) {}
    Link* link_ = nullptr;
    std::uint64_t id_ = 0;
  };
  // `reason` says what holds the link (for "what is still pending");
  // `onRefused` runs when the gate refuses a command because of it alone.
  Hold hold(std::string reason, std::function<void()> onRefused = {});
  // What the holds are for, oldest first.
  std::vector<std::string> holdReasons() const;
  // The gate every handler asks before it sends on a user action: no hold,
  // no block in flight, no answer being decoded. A refusal for holds alone
  // is reported to the oldest hold's onRefused.
  bool Trans_chk();
  // The same condition, asked without reporting anything.
  bool gateOpen() const;
  // True while the decoders of one answer run.
  bool decoding() const { return answered_ != nullptr; }
  // The request whose answer is being decoded; nullptr when none is.
  const Request* answered() const { return answered_.get(); }
  // Payload byte n of the command being answered (while decoding), else of
  // the last command sent.
  std::uint8_t P(int n) const;
  // Reply byte n of the answer being decoded (or the last one taken).
  std::uint8_t R(int n) const { return lastAnswer_[static_cast<std::size_t>(n)]; }
  // The 19 bytes of the last command sent.
  const CommandBytes& CommandFrame() const { return commandFrame_; }

  // ---- what is in flight --------------------------------------------------------
  // Nothing awaited or held (answers that are optional aside).
  bool idle() const;
  bool blockInFlight() const;
  // The requests awaited, oldest first, for telling what is pending.
  std::vector<const Request*> pending() const;
  // Every awaited request ends Cancelled (Cancel). Their late answers are
  // taken for them, not decoded.
  void cancelAll();
  // The camera was reset: what it was asked before will not be answered.
  void cameraReset();

  // ---- the connection ------------------------------------------------------------
  // Opens COM<port> at `baud` (closing it first).
  void CnctDataLink(int port, int baud);
  // The port is open: the parser starts clean and replies are taken.
  void portOpened();
  // Camera -> Reconnect: closes the port, opens it again.
  void Reconnect();
  // The port failed while open (unplugged adapter, lost connection).
  void commLost(const std::string& why);
  // The port could not be opened (an adapter not plugged in yet, a wrong
  // name, a server not up): it is tried again every kReconnectMs, as a lost
  // port is, until it opens (events.reopened) or another port is opened.
  void awaitPort(const std::string& why);
  bool awaitingPort() const { return awaitingPort_; }
  bool DR_check() const;
  LinkState state() const { return state_; }
  // The state in the adjuster's words ("COM1: connected, 2 bad frames").
  // The counts are those of the port opened last: another port may carry
  // another camera.
  std::string stateText() const;
  std::string portName() const;
  const std::string& lostReason() const { return lostReason_; }
  int framingErrors() const { return framingErrors_; }
  int strays() const { return strays_; }

  // Bytes arrived: each goes through the reply parser; a whole, valid
  // reply is matched to its request.
  void Comm1CommReceive(std::uint16_t size);
  // One byte into the reply parser: 3 when it completed a valid frame, else -1.
  int r_data(std::uint8_t byte);

  // Every frame that goes out or comes in, for the wire log, the monitor and
  // the command line; returns an id for removeWireTap.
  int addWireTap(WireTap tap);
  void removeWireTap(int id);
  // Every request's end, after its owner heard it.
  int addEndListener(std::function<void(const RequestEnd&)> listener);
  void removeEndListener(int id);

  // ---- waits ------------------------------------------------------------------
  static constexpr int kFirstWaitMs = durations::kFirstWaitMs;
  static constexpr int kMinWaitMs = durations::kMinWaitMs;
  static constexpr int kMaxWaitMs = durations::kMaxWaitMs;
  static constexpr int kCommandWaits = 3;  // 1 s, 2 s, 4 s: then the camera is given up
  static constexpr int kSilentWaits = 2;   // once it has been given up: 1 s, 2 s
  static constexpr int kBlockWaitMs = durations::kBlockWaitMs;
  static constexpr int kBlockWaits = 2;
  static constexpr int kAdjustWaitMs = durations::kAdjustWaitMs;
  static constexpr int kOptionalAnswerMs = durations::kOptionalAnswerMs;
  // After a reset the camera restarts and hears nothing for a while: until
  // then a command it does not answer is sent again each kFirstWaitMs and
  // not counted against the camera.
  static constexpr int kRestartMs = durations::kRestartMs;
  static constexpr int kMinDuplicateMs = durations::kMinDuplicateMs;
  static constexpr int kWaitingShownMs = durations::kWaitingShownMs;
  static constexpr int kReconnectMs = durations::kReconnectMs;
  // The wait a new command would get now.
  int currentWaitMs() const { return rtoMs_; }
  // A reset went out less than kRestartMs ago: the camera may still be
  // starting up.
  bool restarting() const;

 private:
  using RequestPtr = std::shared_ptr<Request>;
  bool submit(const RequestPtr& r);
  RequestPtr newCommand(const proto::PayloadBytes& payload, OwnerRef owner, int context, int count);
  RequestPtr newCommand(const proto::PayloadBytes& payload, OwnerRef owner, int context, int count,
                        std::uint8_t id);
  bool mayQueue(const OwnerRef& owner) const;
  bool heldBack(const Request& r) const;
  void transmit(Request& r);
  void writeFrame(const std::vector<std::uint8_t>& frame, bool block);
  void releaseHeld();
  void answerArrived(const proto::AnswerBytes& body, const std::uint8_t* line);
  void end(const RequestPtr& r, Ending how, const proto::AnswerBytes* answer);
  void endAll(Ending how);
  void closeAfter(const RequestPtr& r, std::int64_t untilMs);
  void prune();
  Request* head();
  void startHead();
  void supervise();
  void schedule();
  void overdue(const RequestPtr& r);
  void giveUp(const RequestPtr& r);
  void sample(std::int64_t rttMs);
  std::int64_t waitFor(const Request& r) const;
  std::int64_t duplicateWithinMs(const Request& r) const;
  int waitsFor(const Request& r) const;
  void setState(LinkState s);
  void framingError(bool missingEtx);
  void tryReconnect();
  void tap(const WireFrame& f);

  TComm& comm_;
  EventLoop& loop_;
  ReplyParser parser_;
  std::deque<RequestPtr> flight_;  // Held, Awaiting, Guarding and Closed, in the order sent
  std::uint64_t nextSerial_ = 1;
  bool up_ = false;  // replies are taken (the port has been opened)
  CommandBytes commandFrame_{};
  proto::AnswerBytes lastAnswer_{};
  RequestPtr answered_;  // being decoded
  bool waitingShown_ = false;

  // The wait, learnt from the camera's answers.
  bool haveSample_ = false;
  double srttMs_ = 0, rttvarMs_ = 0;
  int rtoMs_ = kFirstWaitMs;
  std::int64_t restartingUntilMs_ = -1;  // see kRestartMs
  bool heardSinceOpen_ = false;          // a whole answer came since the port opened

  struct HoldEntry {
    std::uint64_t id;
    std::string reason;
    std::function<void()> onRefused;
  };
  std::vector<HoldEntry> holds_;
  std::uint64_t nextHoldId_ = 1;

  std::unique_ptr<Timer> superviseTimer_;
  std::unique_ptr<Timer> reconnectTimer_;
  std::vector<std::pair<int, WireTap>> taps_;
  std::vector<std::pair<int, std::function<void(const RequestEnd&)>>> endListeners_;
  int nextListenerId_ = 1;
  std::int64_t replyFirstUs_ = 0;
  LinkState state_ = LinkState::NotOpen;
  bool awaitingPort_ = false;  // NotOpen, and tried again on reconnectTimer_
  // When the port was lost, or first failed to open (for the trace).
  std::int64_t downSinceMs_ = 0;
  std::string lostReason_;
  int framingErrors_ = 0;
  int strays_ = 0;
  // The "sr_err1" notice: once per episode of framing errors (a valid frame
  // ends one), never while one is open, and not more often than this.
  static constexpr int kNoticeQuietMs = durations::kNoticeQuietMs;
  bool noticeOpen_ = false;
  bool noticeArmed_ = true;
  std::int64_t lastNoticeMs_ = -kNoticeQuietMs;
};

}  // namespace z3u70
