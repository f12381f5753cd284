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
// can belong to (answer_matcher.h: it fits, it came after the command was
// on the line). Requests an answer skipped are lost: the camera answered a
// later one. An answer that fits no request is a stray, or a copy of the
// answer before it: counted, shown in the wire taps, never decoded.
//
//        send            answer taken             owner told (answered)
//   Held ----> Awaiting ------------> [decoded] -----------------------> gone
//    ^  (request_queue.h)   |  overdue: sent again if its kind allows and
//    |                      |  it is alone, else waited for longer
//    |                      |  too long: given up, with every other
//    |                      v  request in flight
//    |                 Guarding (answered after a resend: the second
//    |                 answer to it is its duplicate, recognised by time
//    '---------------- until the guard lapses; nothing that would expect
//                      the same answer goes out meanwhile)
//
// Every owner hears how each of its requests ended: answered, refused,
// lost, given up, port lost, cancelled, not sent, unanswered. How long a
// request waits and how often it goes is its kind's row (request_kind.h);
// the wait a command gets is learnt from the camera's answers
// (wait_estimator.h).
//
// While the decoders of one answer run, nothing goes out but the next
// command of the chain or run whose answer it is (followUp): a control the
// decoders set may run its handler, and whatever that handler sends is
// refused here, in submit(), whoever asks.
//
// A command that starts something running (a manual drive) is let go
// (its stop sent) on every ending that would leave the camera running:
// Cancel, a reset, a port that comes back, the program's end.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/codec.h"
#include "link/comm.h"
#include "link/port_state.h"
#include "link/protocol.h"
#include "link/request.h"
#include "link/request_queue.h"
#include "link/wait_estimator.h"
#include "platform/durations.h"
#include "platform/event_loop.h"

namespace z3u70 {

// One frame that crossed the line, as the tool saw it.
enum class WireRole {
  Command,    // a command frame the tool sent
  Block,      // the adjustment block
  Answer,     // an answer taken by its request
  Stray,      // an answer that fits no request
  Duplicate,  // the second answer to a request sent again, or a copy of the answer before it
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

// The link gave up on the camera: what it had asked, how often and how
// long it waited, and whether anything at all has answered on this port.
struct GiveUp {
  const Request& request;
  int sends;
  std::int64_t waitedMs;    // the last wait that ran out
  bool heardSinceOpen;      // a whole answer came since the port was opened
  int cameraId;             // the ID the commands carry
  std::size_t othersEnded;  // requests in flight that end with it
};

// What the front end hears from the link.
struct LinkEvents {
  // A request was taken on: it goes out now, or once those before it let
  // it. Told while whoever handed it over still runs (a user action, a
  // timer's tick, a decoder), so that a listener can tell who asked for it.
  std::function<void(const Request&)> accepted;
  std::function<void(const Request&)> sent;
  // Decode the answer (the link holds the gate shut meanwhile).
  std::function<void(const Request&, const proto::AnswerBytes&)> answer;
  // Nothing is awaited any more (the hourglass may go).
  std::function<void()> idle;
  std::function<void(LinkState)> stateChanged;
  // The link gave up on the camera.
  std::function<void(const GiveUp&)> gaveUp;
  // The port failed while open, for this reason (the system's words); the
  // link tries it again every kReconnectMs.
  std::function<void(const std::string& why)> portLost;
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
  // the decoders of an answer are running and this is not the next command
  // of that answer's chain or run, a block is in flight, or the port is not
  // open (the owner hears NotSent).
  bool send(std::initializer_list<std::uint8_t> payload, OwnerRef owner = {}, int context = -1);
  bool send(const std::vector<std::uint8_t>& payload, OwnerRef owner = {}, int context = -1);
  // The same, with camera ID `id` whatever IDUpDown holds, and the waits
  // and resends of any command (asking a camera that has just been given
  // another ID).
  bool sendTo(std::uint8_t id, const std::vector<std::uint8_t>& payload, OwnerRef owner);
  // A whole record: P0..P13 and a 15th byte where the ID goes, which the
  // camera ID replaces (a replayed file line, the raw command).
  bool sendRecord(const std::array<std::uint8_t, 15>& record, OwnerRef owner = {});
  // A question that may well go unanswered (is there a camera at this ID?):
  // sent once with camera ID `id` whatever IDUpDown holds, and waited for
  // `waitMs`. No answer by then ends it Unanswered and counts nothing
  // against the camera: no resend, no give-up, no notice, the waits learnt
  // stay. An answer within `quietMs` after that is taken for it (late, told
  // to the owner's onLate), and whatever would take the same answer waits
  // that long before it is sent.
  bool probe(const std::vector<std::uint8_t>& payload, std::uint8_t id, int waitMs, int quietMs,
             OwnerRef owner);
  // The next command of the chain or run whose answer is being decoded, for
  // the same owner; false (nothing sent) when no such answer is decoded.
  bool followUp(std::initializer_list<std::uint8_t> payload);
  bool followUp(const std::vector<std::uint8_t>& payload);
  // SohCommand: the adjustment image as one block frame. While a block is in
  // flight nothing else goes out.
  bool SohCommand(const std::array<std::int32_t, 2048>& image, OwnerRef owner = {});
  // Sends at once the release of every command still running (a drive's
  // stop), ahead of whatever waits; nothing when none runs.
  void letGo();
  // Whether a command sent is still running: its release has not gone out.
  bool running() const { return !running_.empty(); }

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
  bool idle() const { return flight_.idle(); }
  // Nothing open at all: no optional answer (a reset's) is awaited either.
  bool quiet() const { return flight_.quiet(); }
  bool blockInFlight() const { return flight_.blockInFlight(); }
  // The requests awaited, oldest first, for telling what is pending.
  std::vector<const Request*> pending() const { return flight_.pending(); }
  // Every awaited request ends Cancelled (Cancel), after whatever runs has
  // been let go. Their late answers are taken for them, not decoded.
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
  bool awaitingPort() const { return port_.awaitingPort; }
  bool DR_check() const;
  LinkState state() const { return port_.state; }
  std::string portName() const;
  const std::string& lostReason() const { return port_.lostReason; }
  // The counts are those of the port opened last: another port may carry
  // another camera.
  int framingErrors() const { return port_.framingErrors; }
  int strays() const { return port_.strays; }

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
  static constexpr int kBlockWaitMs = durations::kBlockWaitMs;
  static constexpr int kAdjustWaitMs = durations::kAdjustWaitMs;
  static constexpr int kOptionalAnswerMs = durations::kOptionalAnswerMs;
  // After a reset the camera restarts and hears nothing for a while: until
  // then a command it does not answer is sent again each kFirstWaitMs and
  // not counted against the camera.
  static constexpr int kRestartMs = durations::kRestartMs;
  static constexpr int kWaitingShownMs = durations::kWaitingShownMs;
  static constexpr int kReconnectMs = durations::kReconnectMs;
  // The wait a new command would get now.
  int currentWaitMs() const { return waits_.waitMs(); }
  // A reset went out less than kRestartMs ago: the camera may still be
  // starting up.
  bool restarting() const;

 private:
  bool submit(const RequestPtr& r);
  RequestPtr newRequest(RequestKind kind, const proto::PayloadBytes& payload, OwnerRef owner, int context,
                        int count, std::uint8_t id);
  RequestPtr newCommand(const std::vector<std::uint8_t>& bytes, OwnerRef owner, int context, std::uint8_t id,
                        RequestKind kind);
  // What the engine lets out while an answer is decoded: only the next
  // command of the chain or run that answer belongs to.
  bool isFollowUp(const Request& r) const;
  // Writes the request's frame, first or again. When the port refuses the
  // write the request has not gone out again: it is ended (PortLost) and
  // the port's error is handed back for the loop to show.
  std::exception_ptr put(const RequestPtr& r);
  void transmit(Request& r);
  void writeFrame(const std::vector<std::uint8_t>& frame, bool block);
  void releaseHeld();
  void answerArrived(const proto::AnswerBytes& body, const std::uint8_t* line);
  void taken(std::size_t index, const proto::AnswerBytes& body, const WireFrame& frame);
  void absorbed(const RequestPtr& r, WireRole role, const proto::AnswerBytes& body, const WireFrame& frame);
  void end(const RequestPtr& r, Ending how, const proto::AnswerBytes* answer);
  void endAll(Ending how);
  void closeAfter(const RequestPtr& r, std::int64_t untilMs);
  void prune();
  void startHead();
  void supervise();
  void schedule();
  void overdue(const RequestPtr& r);
  void giveUp(const RequestPtr& r);
  std::int64_t firstWaitFor(const Request& r) const;
  int waitsFor(const Request& r) const;
  void setState(LinkState s);
  void framingError(bool missingEtx);
  void tryReconnect();
  void tap(const WireFrame& f);

  TComm& comm_;
  EventLoop& loop_;
  ReplyParser parser_;
  RequestQueue flight_;
  std::uint64_t nextSerial_ = 1;
  bool up_ = false;  // replies are taken (the port has been opened)
  CommandBytes commandFrame_{};
  proto::AnswerBytes lastAnswer_{};
  RequestPtr answered_;  // being decoded
  bool waitingShown_ = false;
  WaitEstimator waits_;
  PortState port_;
  std::int64_t restartingUntilMs_ = -1;  // see kRestartMs
  bool heardSinceOpen_ = false;          // a whole answer came since the port opened
  PreviousAnswer previous_;              // the last whole answer, whatever became of it
  // When the line has carried everything written so far (microseconds; a
  // line whose pace is not known carries it at once).
  std::int64_t lineFreeUs_ = 0;
  // The releases owed: commands sent that run until their release goes.
  std::vector<proto::PayloadBytes> running_;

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
};

}  // namespace z3u70
