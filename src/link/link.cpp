#include "link/link.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "link/hex.h"
#include "link/trace_text.h"
#include "platform/trace.h"

namespace z3u70 {

namespace {
constexpr std::size_t kBlockStage = 512;   // the data part of a block frame goes out in four writes
constexpr std::int64_t kBitsPerByte = 10;  // start, eight data bits, stop

using trace::Area;
using trace_text::counted;

// R0.. of an answer in hex with blanks, without the zeros of its tail (but
// always status, group, item and the next byte).
std::string answerText(const proto::AnswerBytes& body) {
  std::size_t n = body.size();
  while (n > 4 && body[n - 1] == 0) --n;
  std::string t;
  for (std::size_t i = 0; i < n; ++i) t += (i ? " " : "") + hex_byte(body[i]);
  return t;
}

std::string bytesText(const std::uint8_t* bytes, std::size_t count) {
  std::string t;
  for (std::size_t i = 0; i < count; ++i) t += (i ? " " : "") + hex_byte(bytes[i]);
  return t;
}

}  // namespace

const char* wireRoleRemark(WireRole role) {
  switch (role) {
    case WireRole::Stray: return "stray answer: no command awaits it; not decoded";
    case WireRole::Duplicate: return "duplicate answer: the camera sent it again; not decoded";
    case WireRole::Late: return "late answer to a command that had ended; not decoded";
    default: return nullptr;
  }
}

// ---- holds -----------------------------------------------------------------------

Link::Hold::Hold(Hold&& o) noexcept : link_(std::exchange(o.link_, nullptr)), id_(o.id_) {}

Link::Hold& Link::Hold::operator=(Hold&& o) noexcept {
  if (this != &o) {
    release();
    link_ = std::exchange(o.link_, nullptr);
    id_ = o.id_;
  }
  return *this;
}

Link::Hold::~Hold() {
  release();
}

void Link::Hold::release() {
  if (!link_) return;
  auto& h = link_->holds_;
  h.erase(std::remove_if(h.begin(), h.end(), [this](const HoldEntry& e) { return e.id == id_; }), h.end());
  link_ = nullptr;
}

Link::Hold Link::hold(std::string reason, std::function<void()> onRefused) {
  const std::uint64_t id = nextHoldId_++;
  holds_.push_back({id, std::move(reason), std::move(onRefused)});
  return Hold(this, id);
}

std::vector<std::string> Link::holdReasons() const {
  std::vector<std::string> out;
  for (const auto& h : holds_) out.push_back(h.reason);
  return out;
}

bool Link::gateOpen() const {
  return holds_.empty() && !blockInFlight() && !decoding();
}

bool Link::Trans_chk() {
  if (gateOpen()) return true;
  if (!decoding() && !blockInFlight() && holds_.front().onRefused) {
    const auto onRefused = holds_.front().onRefused;  // it may release the hold
    onRefused();
  }
  if (!decoding() && events.gateRefused) events.gateRefused();
  return false;
}

// ---- construction ------------------------------------------------------------------

Link::Link(TComm& comm, EventLoop& loop) : comm_(comm), loop_(loop) {
  superviseTimer_ = loop_.createTimer(kMinWaitMs, [this] {
    superviseTimer_->setEnabled(false);
    supervise();
  });
  reconnectTimer_ = loop_.createTimer(kReconnectMs, [this] { tryReconnect(); });
}

Link::~Link() = default;

std::uint8_t Link::P(int n) const {
  if (answered_) return answered_->P(n);
  return commandFrame_[static_cast<std::size_t>(n) + 1];
}

int Link::addWireTap(WireTap t) {
  taps_.emplace_back(nextListenerId_, std::move(t));
  return nextListenerId_++;
}

void Link::removeWireTap(int id) {
  std::erase_if(taps_, [id](const auto& p) { return p.first == id; });
}

int Link::addEndListener(std::function<void(const RequestEnd&)> l) {
  endListeners_.emplace_back(nextListenerId_, std::move(l));
  return nextListenerId_++;
}

void Link::removeEndListener(int id) {
  std::erase_if(endListeners_, [id](const auto& p) { return p.first == id; });
}

void Link::tap(const WireFrame& f) {
  if (taps_.empty()) return;
  for (auto& [id, t] : std::vector(taps_)) t(f);  // a tap may remove itself
}

// ---- sending ------------------------------------------------------------------------

RequestPtr Link::newRequest(RequestKind kind, const proto::PayloadBytes& payload, OwnerRef owner, int context,
                            int count, std::uint8_t id) {
  auto r = std::make_shared<Request>();
  r->serial = nextSerial_++;
  r->kind = kind;
  r->payload = payload;
  r->length = count;
  r->owner = std::move(owner);
  r->context = context >= 0 ? context : (sendContext ? sendContext() : -1);
  r->expect = proto::expectationOf(payload);
  r->unrepeatable = proto::unrepeatable(payload);
  r->release = isRelease(payload);
  CommandBytes frame{};
  std::copy(payload.begin(), payload.end(), frame.begin() + 1);
  if (count == 15) frame[15] = 0;
  sealCommandFrame(frame, count, id);
  r->frame.assign(frame.begin(), frame.end());
  return r;
}

RequestPtr Link::newCommand(const std::vector<std::uint8_t>& bytes, OwnerRef owner, int context,
                            std::uint8_t id, RequestKind kind) {
  proto::PayloadBytes p{};
  const std::size_t n = std::min(bytes.size(), p.size());
  std::copy_n(bytes.begin(), n, p.begin());
  if (kind == RequestKind::Command) kind = commandKind(p);
  return newRequest(kind, p, std::move(owner), context, static_cast<int>(std::max<std::size_t>(n, 1)), id);
}

bool Link::send(std::initializer_list<std::uint8_t> payload, OwnerRef owner, int context) {
  return send(std::vector<std::uint8_t>(payload), std::move(owner), context);
}

bool Link::send(const std::vector<std::uint8_t>& bytes, OwnerRef owner, int context) {
  return submit(
      newCommand(bytes, std::move(owner), context, cameraId ? cameraId() : 1, RequestKind::Command));
}

bool Link::sendTo(std::uint8_t id, const std::vector<std::uint8_t>& bytes, OwnerRef owner) {
  return submit(newCommand(bytes, std::move(owner), -1, id, RequestKind::Command));
}

bool Link::probe(const std::vector<std::uint8_t>& bytes, std::uint8_t id, int waitMs, int quietMs,
                 OwnerRef owner) {
  auto r = newCommand(bytes, std::move(owner), -1, id, RequestKind::Probe);
  r->probeWaitMs = std::max(waitMs, 1);
  r->probeQuietMs = std::max(quietMs, 0);
  return submit(r);
}

bool Link::sendRecord(const std::array<std::uint8_t, 15>& record, OwnerRef owner) {
  proto::PayloadBytes p{};
  std::copy_n(record.begin(), p.size(), p.begin());
  return submit(newRequest(commandKind(p), p, std::move(owner), -1, 15, cameraId ? cameraId() : 1));
}

bool Link::followUp(std::initializer_list<std::uint8_t> payload) {
  return followUp(std::vector<std::uint8_t>(payload));
}

bool Link::followUp(const std::vector<std::uint8_t>& payload) {
  if (!answered_ || !answered_->owner) return false;
  return send(payload, answered_->owner, answered_->context);
}

bool Link::SohCommand(const std::array<std::int32_t, 2048>& image, OwnerRef owner) {
  auto r = std::make_shared<Request>();
  r->serial = nextSerial_++;
  r->kind = RequestKind::Block;
  r->owner = std::move(owner);
  r->context = sendContext ? sendContext() : -1;
  r->expect = proto::blockExpectation();
  r->frame = makeBlockFrame(image.data());
  return submit(r);
}

void Link::letGo() {
  if (running_.empty()) return;
  const auto owed = running_;  // each release takes itself off as it goes
  for (const auto& stop : owed) {
    auto r = newRequest(RequestKind::Command, stop, {}, -1, 4, cameraId ? cameraId() : 1);
    trace::info(Area::Link, [&] { return "letting go: " + r->text(); });
    submit(r);
  }
}

bool Link::isFollowUp(const Request& r) const {
  if (!answered_ || !r.owner || r.owner != answered_->owner) return false;
  return r.owner->kind == OwnerKind::Chain || r.owner->kind == OwnerKind::Run;
}

bool Link::submit(const RequestPtr& r) {
  // While an answer is decoded nothing goes out but the next command of the
  // operation that answer belongs to: a control a decoder moved may run its
  // handler, and whatever the handler sends stops here.
  if (decoding() && !isFollowUp(*r)) {
    trace::debug(Area::Link, [&] { return "not sent while an answer is decoded: " + r->text(); });
    return false;
  }
  // Nothing else goes out while the block is on the line; a release waits
  // for it (a camera taking the block does not take commands).
  if (blockInFlight() && !r->release) return false;
  if (r->owner) ++r->owner->outstanding;
  if (!comm_.IsOpen()) {
    // Said where the adjuster looks, and whoever waits for the answer hears
    // at once that none can come.
    setState(port_.state == LinkState::Lost ? LinkState::Lost : LinkState::NotOpen);
    trace::debug(Area::Link, [&] { return "not sent, the port is not open: " + r->text(); });
    end(r, Ending::NotSent, nullptr);
    return false;
  }
  flight_.push(r);
  if (events.accepted) events.accepted(*r);
  if (!flight_.heldBack(*r)) {
    try {
      transmit(*r);
    } catch (...) {
      // A port that refuses the write: the request never went out.
      flight_.remove(r);
      if (r->owner) --r->owner->outstanding;
      throw;
    }
  }
  schedule();
  return true;
}

std::exception_ptr Link::put(const RequestPtr& r) {
  try {
    if (r->sends == 0) {
      transmit(*r);
    } else {
      writeFrame(r->frame, r->isBlock());
      ++r->sends;
      r->lastSentMs = loop_.nowMs();
    }
    return nullptr;
  } catch (const ECommError&) {
    // Nothing of it went out this time: its owner hears that the port
    // failed under it, and the loop shows the port's own words.
    trace::warning(Area::Port, [&] { return "the port refused " + r->text(); });
    flight_.remove(r);
    end(r, Ending::PortLost, nullptr);
    return std::current_exception();
  }
}

void Link::transmit(Request& r) {
  writeFrame(r.frame, r.isBlock());
  r.sends = 1;
  r.lastSentMs = r.firstSentMs = loop_.nowMs();
  r.firstSentUs = loop_.nowUs();
  r.onLineUs = lineFreeUs_ > r.firstSentUs ? lineFreeUs_ : r.firstSentUs;
  r.state = Request::State::Awaiting;
  if (r.kind == RequestKind::Reset) restartingUntilMs_ = r.lastSentMs + kRestartMs;
  if (r.release) std::erase(running_, r.payload);
  if (const auto stop = releaseOf(r.payload);
      stop && std::find(running_.begin(), running_.end(), *stop) == running_.end())
    running_.push_back(*stop);
  if (r.isBlock()) {
    if (events.blockInFlight) events.blockInFlight(true);
  } else {
    std::copy(r.frame.begin(), r.frame.begin() + kCommandFrameSize, commandFrame_.begin());
  }
  trace::debug(Area::Link, [&] { return "sent " + r.text(); });
  if (events.sent) events.sent(r);
  // The request at the head starts its wait now; one behind others starts
  // when the camera has answered those.
  if (flight_.head() == &r) startHead();
}

void Link::writeFrame(const std::vector<std::uint8_t>& frame, bool block) {
  const std::int64_t first = loop_.nowUs();
  if (block) {
    // SOH and type, the data in four parts, then ETX and CRC: the camera
    // takes the block in these stages.
    comm_.Write(frame.data(), 2);
    for (std::size_t part = 0; part < kBlockDataSize / kBlockStage; ++part)
      comm_.Write(frame.data() + 2 + part * kBlockStage, kBlockStage);
    comm_.Write(frame.data() + 2 + kBlockDataSize, 3);
  } else {
    comm_.Write(frame.data(), frame.size());
  }
  // A paced line carries the frame after whatever it still carries.
  if (const int baud = comm_.LineBaud(); baud > 0)
    lineFreeUs_ = std::max(first, lineFreeUs_) +
                  static_cast<std::int64_t>(frame.size()) * kBitsPerByte * 1'000'000 / baud;
  else
    lineFreeUs_ = first;
  tap({true, frame.data(), frame.size(), first, loop_.nowUs(), block ? WireRole::Block : WireRole::Command});
}

void Link::releaseHeld() {
  std::exception_ptr failed;
  for (std::size_t i = 0; i < flight_.items().size(); ++i) {
    auto r = flight_.items()[i];
    if (r->state != Request::State::Held) continue;
    if (!comm_.IsOpen()) break;
    if (flight_.heldBack(*r)) {
      if (r->release) continue;
      break;
    }
    if (auto e = put(r)) {
      failed = e;
      break;
    }
  }
  if (failed) std::rethrow_exception(failed);
}

// ---- what is in flight --------------------------------------------------------------

void Link::end(const RequestPtr& r, Ending how, const proto::AnswerBytes* answer) {
  if (r->owner) --r->owner->outstanding;
  if (r->isBlock() && events.blockInFlight) events.blockInFlight(false);
  const RequestEnd e{how, *r, answer};
  if (r->owner && r->owner->onEnd) r->owner->onEnd(e);
  for (auto& [id, l] : std::vector(endListeners_)) l(e);
}

// A request ended without its answer, which may still come: until then
// the answer is taken for it (and not decoded) instead of passing for the
// next request's.
void Link::closeAfter(const RequestPtr& r, std::int64_t untilMs) {
  r->state = Request::State::Closed;
  r->guardUntilMs = untilMs;
  r->absorbsLeft = r->sends;
}

void Link::endAll(Ending how) {
  const std::int64_t now = loop_.nowMs();
  auto all = flight_.items();
  for (auto& r : all) {
    if (!r->open()) continue;
    // Nobody waits for the reset's answer; if it comes it is still the reset's.
    if (!r->rule().awaited) continue;
    // A request cancelled may still be answered within its wait; one given
    // up may yet be answered late. Until then its answer is its own.
    if (r->sends > 0 && how == Ending::Cancelled)
      closeAfter(r, r->startedMs >= 0 ? std::max(now, r->deadlineMs) : now + waits_.waitMs());
    else if (r->sends > 0 && how == Ending::GivenUp)
      closeAfter(r, now + kMinWaitMs);
    else
      flight_.remove(r);
    end(r, how, nullptr);
  }
}

void Link::cancelAll() {
  if (trace::on(Area::Link, trace::Level::Info)) {
    std::string what;
    for (const Request* r : pending()) what += (what.empty() ? "" : "; ") + r->text();
    if (!what.empty()) trace::info(Area::Link, "cancelled, still awaiting an answer: " + what);
  }
  endAll(Ending::Cancelled);
  waitingShown_ = false;
  if (port_.state == LinkState::Waiting) setState(LinkState::Connected);
  // What the cancelled commands started is let go: a drive runs until its stop.
  if (comm_.IsOpen()) letGo();
  schedule();
  if (idle() && events.idle) events.idle();
}

void Link::cameraReset() {
  // A camera that restarts stops whatever it ran.
  running_.clear();
  cancelAll();
}

// Requests whose late or second answers can no longer come go; what waited
// behind them to be sent goes out.
void Link::prune() {
  if (flight_.prune(loop_.nowMs()) > 0) {
    releaseHeld();
    startHead();
  }
}

// ---- receiving ------------------------------------------------------------------------

int Link::r_data(std::uint8_t byte) {
  const int crcErrors = parser_.crcErrors();
  switch (parser_.feed(byte)) {
    case ReplyParser::Result::Frame: return parser_.replyEnd();
    case ReplyParser::Result::MissingEtx: framingError(true); return -1;
    case ReplyParser::Result::None:
      if (parser_.crcErrors() != crcErrors) framingError(false);
      return -1;
  }
  return -1;
}

void Link::framingError(bool missingEtx) {
  ++port_.framingErrors;
  trace::info(Area::Link, [&] {
    const auto& f = parser_.frame();
    return std::string("bad frame, dropped (") + (missingEtx ? "no ETX at its end" : "CRC does not match") +
           "): " + bytesText(f.data(), f.size());
  });
  setState(port_.state);  // the count shows in the status bar
  // A bad CRC is dropped silently, as it always has been; it counts.
  if (!missingEtx) return;
  // Noise or a wrong baud rate spoils frame after frame: one notice for the
  // whole episode, never a stack of boxes.
  if (!port_.framingNoticeDue(loop_.nowMs())) return;
  if (events.framingNotice) events.framingNotice();
  port_.framingNoticeClosed();
}

void Link::Comm1CommReceive(std::uint16_t size) {
  for (std::uint16_t i = 0; i < size; ++i) {
    if (!comm_.IsOpen()) return;  // a decoder closed the port (exit)
    std::uint8_t byte = 0;
    // A message box shown while handling an earlier byte may have let a
    // nested notification take the rest.
    if (comm_.Read(&byte, 1) == 0) return;
    if (parser_.state() == ReplyParser::State::Idle && byte == STX) replyFirstUs_ = loop_.nowUs();
    if (r_data(byte) != 3 || !up_) continue;
    std::uint8_t line[kCommandFrameSize];
    std::copy(parser_.frame().begin(), parser_.frame().end(), line);
    line[17] = static_cast<std::uint8_t>(parser_.replyCrc() >> 8);
    line[18] = static_cast<std::uint8_t>(parser_.replyCrc() & 0xFF);
    proto::AnswerBytes body{};
    std::copy(parser_.frame().begin() + 1, parser_.frame().begin() + 1 + kReplyBodySize, body.begin());
    answerArrived(body, line);
  }
}

void Link::answerArrived(const proto::AnswerBytes& body, const std::uint8_t* line) {
  port_.wholeFrame();  // the line carries whole frames again
  heardSinceOpen_ = true;
  prune();
  const std::int64_t now = loop_.nowUs();
  const WireFrame frame{false, line, kCommandFrameSize, replyFirstUs_, now, WireRole::Answer};
  const ArrivedAnswer arrived{body, replyFirstUs_, now};
  const MatchResult m = matchAnswer(flight_.candidates(), arrived, previous_, waits_.soonestAnswerUs());
  previous_ = {true, body, now};
  if (m.valueDiffers != MatchResult::kNone) flight_.items()[m.valueDiffers]->otherValue = body;
  switch (m.is) {
    case MatchResult::Is::Taken: return taken(m.index, body, frame);
    case MatchResult::Is::Duplicate:
      return absorbed(flight_.items()[m.index], WireRole::Duplicate, body, frame);
    case MatchResult::Is::Late: return absorbed(flight_.items()[m.index], WireRole::Late, body, frame);
    case MatchResult::Is::Copy: {
      trace::info(Area::Link, [&] {
        return "duplicate answer " + answerText(body) +
               ": the answer before it again, sooner than the camera answers "
               "anything; not decoded";
      });
      WireFrame f = frame;
      f.role = WireRole::Duplicate;
      tap(f);
      return;
    }
    case MatchResult::Is::Stray: break;
  }
  ++port_.strays;
  trace::info(Area::Link, [&] {
    return "stray answer " + answerText(body) + ": no command awaits it; discarded (" +
           counted(static_cast<std::size_t>(port_.strays), "stray", "strays") + " on this port)";
  });
  WireFrame f = frame;
  f.role = WireRole::Stray;
  tap(f);
  setState(port_.state);  // the count shows in the status bar
}

// The second answer to a request sent again, or the late answer to one
// that has ended: its, not the next request's.
void Link::absorbed(const RequestPtr& r, WireRole role, const proto::AnswerBytes& body,
                    const WireFrame& frame) {
  --r->absorbsLeft;
  WireFrame f = frame;
  f.role = role;
  trace::info(Area::Link, [&] {
    return (role == WireRole::Duplicate ? "duplicate answer " : "late answer ") + answerText(body) + " to " +
           r->text() +
           (role == WireRole::Duplicate ? " (sent " + std::to_string(r->sends) + " times)"
                                        : " (it had ended)") +
           ": taken for it, not decoded";
  });
  tap(f);
  if (role == WireRole::Late && r->owner && r->owner->onLate) r->owner->onLate(*r, body);
  prune();
  schedule();
}

void Link::taken(std::size_t index, const proto::AnswerBytes& body, const WireFrame& frame) {
  RequestPtr r = flight_.items()[index];
  tap(frame);
  // The camera answers in order: the requests sent before it will not be
  // answered, nor will the late answers of those that ended.
  std::vector<RequestPtr> skipped, passed;
  for (std::size_t i = 0; i < index; ++i) {
    const RequestPtr& o = flight_.items()[i];
    if (o->state == Request::State::Awaiting) skipped.push_back(o);
    if (o->absorbing()) passed.push_back(o);
  }
  for (const auto& s : skipped) flight_.remove(s);
  for (const auto& s : passed) flight_.remove(s);
  // Taken out before anyone hears of it: a message box a decoder shows lets
  // further answers arrive meanwhile.
  if (r->sends > 1) {
    // Its other answers may still come: they are its duplicates.
    r->state = Request::State::Guarding;
    r->guardUntilMs = r->lastSentMs + waits_.duplicateWithinMs(loop_.nowMs() - r->firstSentMs);
    r->absorbsLeft = r->sends - 1;
  } else {
    flight_.remove(r);
    if (r->rule().learns) {
      if (r->startedMs >= 0) waits_.sample(loop_.nowMs() - r->startedMs);
      waits_.turnaround(frame.lastUs - r->firstSentUs);
    }
  }
  for (auto& s : skipped) {
    trace::info(Area::Link, [&] {
      return "no answer to " + s->text() + ": the camera answered " + r->text() + ", sent after it";
    });
    end(s, s->rule().optionalAnswer ? Ending::Unanswered : Ending::Lost, nullptr);
  }
  // The camera answers a command again: it has restarted.
  if (r->kind != RequestKind::Reset) restartingUntilMs_ = -1;

  if (port_.state != LinkState::Connected) setState(LinkState::Connected);
  waitingShown_ = false;
  lastAnswer_ = body;
  if (body[0] != proto::kAccepted)
    trace::info(Area::Link, [&] {
      return r->text() + " refused by the camera (status " + hex_byte(body[0]) + "): " + answerText(body);
    });
  else
    trace::debug(Area::Link, [&] {
      return "answer " + answerText(body) + " to " + r->text() + " after " +
             std::to_string(loop_.nowMs() - r->lastSentMs) + " ms";
    });
  {
    RequestPtr outer = std::exchange(answered_, r);
    try {
      if (events.answer) events.answer(*r, body);
    } catch (...) {
      answered_ = outer;
      throw;
    }
    answered_ = outer;
  }
  end(r, body[0] == proto::kAccepted ? Ending::Answered : Ending::Refused, &body);
  releaseHeld();
  startHead();
  schedule();
  if (idle() && events.idle) events.idle();
}

}  // namespace z3u70
