#include "link/link.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "link/hex.h"
#include "platform/trace.h"

namespace z3u70 {

namespace {
constexpr std::size_t kBlockStage = 512;  // the data part of a block frame goes out in four writes

using trace::Area;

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

std::string count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

const char* endingText(Ending how) {
  switch (how) {
    case Ending::Answered: return "answered";
    case Ending::Refused: return "refused";
    case Ending::Lost: return "the camera answered a later command instead";
    case Ending::GivenUp: return "the camera did not answer";
    case Ending::PortLost: return "the port was lost";
    case Ending::Cancelled: return "cancelled";
    case Ending::NotSent: return "the port is not open";
    case Ending::Unanswered: return "not answered";
  }
  return "";
}

const char* wireRoleRemark(WireRole role) {
  switch (role) {
    case WireRole::Stray: return "stray answer: no command awaits it; not decoded";
    case WireRole::Duplicate: return "duplicate answer to a command sent again; not decoded";
    case WireRole::Late: return "late answer to a command that had ended; not decoded";
    default: return nullptr;
  }
}

OwnerRef makeOwner(OwnerKind kind, std::string name, std::function<void(const RequestEnd&)> onEnd) {
  auto o = std::make_shared<Owner>();
  o->kind = kind;
  o->name = std::move(name);
  o->onEnd = std::move(onEnd);
  return o;
}

std::string Request::text() const {
  if (block) return "the adjustment block";
  // A value of zero the command carries is shown ("21 45 04 00" starts
  // the adjustment); the unused tail of a whole record is not.
  const int keep = length < static_cast<int>(kPayloadSize) ? std::max(length, 3) : 3;
  int n = static_cast<int>(kPayloadSize);
  while (n > keep && payload[static_cast<std::size_t>(n - 1)] == 0) --n;
  std::string t;
  for (int i = 0; i < n; ++i) t += (i ? " " : "") + hex_byte(payload[static_cast<std::size_t>(i)]);
  return t;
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

bool Link::mayQueue(const OwnerRef& owner) const {
  // The decoders of an answer send only for an owner that carries itself on;
  // whatever a control they set would send on its own stays unsent.
  if (decoding() && !owner) return false;
  return !blockInFlight();
}

Link::RequestPtr Link::newCommand(const proto::PayloadBytes& payload, OwnerRef owner, int context,
                                  int count) {
  return newCommand(payload, std::move(owner), context, count, cameraId ? cameraId() : 1);
}

Link::RequestPtr Link::newCommand(const proto::PayloadBytes& payload, OwnerRef owner, int context, int count,
                                  std::uint8_t id) {
  auto r = std::make_shared<Request>();
  r->serial = nextSerial_++;
  r->payload = payload;
  r->length = count;
  r->owner = std::move(owner);
  r->context = context >= 0 ? context : (sendContext ? sendContext() : -1);
  r->expect = proto::expectationOf(payload);
  r->unrepeatable = proto::unrepeatable(payload);
  r->optionalAnswer = payload[0] == proto::kReset;
  CommandBytes frame{};
  std::copy(payload.begin(), payload.end(), frame.begin() + 1);
  if (count == 15) frame[15] = 0;
  sealCommandFrame(frame, count, id);
  r->frame.assign(frame.begin(), frame.end());
  return r;
}

bool Link::send(std::initializer_list<std::uint8_t> payload, OwnerRef owner, int context) {
  return send(std::vector<std::uint8_t>(payload), std::move(owner), context);
}

bool Link::send(const std::vector<std::uint8_t>& bytes, OwnerRef owner, int context) {
  if (!mayQueue(owner)) return false;
  proto::PayloadBytes p{};
  const std::size_t n = std::min(bytes.size(), p.size());
  std::copy_n(bytes.begin(), n, p.begin());
  return submit(newCommand(p, std::move(owner), context, static_cast<int>(std::max<std::size_t>(n, 1))));
}

bool Link::probe(const std::vector<std::uint8_t>& bytes, std::uint8_t id, int waitMs, int quietMs,
                 OwnerRef owner) {
  if (!mayQueue(owner)) return false;
  proto::PayloadBytes p{};
  const std::size_t n = std::min(bytes.size(), p.size());
  std::copy_n(bytes.begin(), n, p.begin());
  auto r = newCommand(p, std::move(owner), -1, static_cast<int>(std::max<std::size_t>(n, 1)), id);
  r->probeWaitMs = std::max(waitMs, 1);
  r->probeQuietMs = std::max(quietMs, 0);
  return submit(r);
}

bool Link::sendRecord(const std::array<std::uint8_t, 15>& record, OwnerRef owner) {
  if (!mayQueue(owner)) return false;
  proto::PayloadBytes p{};
  std::copy_n(record.begin(), p.size(), p.begin());
  return submit(newCommand(p, std::move(owner), -1, 15));
}

bool Link::followUp(std::initializer_list<std::uint8_t> payload) {
  return followUp(std::vector<std::uint8_t>(payload));
}

bool Link::followUp(const std::vector<std::uint8_t>& payload) {
  if (!answered_ || !answered_->owner) return false;
  const OwnerKind k = answered_->owner->kind;
  if (k != OwnerKind::Chain && k != OwnerKind::Run) return false;
  return send(payload, answered_->owner, answered_->context);
}

bool Link::SohCommand(const std::array<std::int32_t, 2048>& image, OwnerRef owner) {
  if (!mayQueue(owner)) return false;
  auto r = std::make_shared<Request>();
  r->serial = nextSerial_++;
  r->block = true;
  r->owner = std::move(owner);
  r->context = sendContext ? sendContext() : -1;
  r->expect = proto::blockExpectation();
  r->frame = makeBlockFrame(image.data());
  return submit(r);
}

bool Link::submit(const RequestPtr& r) {
  if (r->owner) ++r->owner->outstanding;
  if (!comm_.IsOpen()) {
    // Said where the adjuster looks, and whoever waits for the answer hears
    // at once that none can come.
    setState(state_ == LinkState::Lost ? LinkState::Lost : LinkState::NotOpen);
    trace::debug(Area::Link, [&] { return "not sent, the port is not open: " + r->text(); });
    end(r, Ending::NotSent, nullptr);
    return false;
  }
  flight_.push_back(r);
  if (!heldBack(*r)) {
    try {
      transmit(*r);
    } catch (...) {
      // A port that refuses the write: the request never went out.
      std::erase(flight_, r);
      if (r->owner) --r->owner->outstanding;
      throw;
    }
  }
  schedule();
  return true;
}

// A request waits unsent while an earlier one that would take the same
// answer may still be answered: sent again and not answered twice yet, or
// ended (cancelled, given up) while its answer could still come. It also
// waits behind any request already waiting, so that the order stays the
// order of sending.
bool Link::heldBack(const Request& r) const {
  for (const auto& o : flight_) {
    if (o.get() == &r) break;
    if (o->state == Request::State::Held) return true;
    if (o->block && o->state == Request::State::Awaiting) return true;
    const bool mayAnswerAgain = (o->sends > 1 && o->state == Request::State::Awaiting) ||
                                o->state == Request::State::Guarding || o->state == Request::State::Closed;
    if (mayAnswerAgain && o->expect == r.expect) return true;
  }
  return false;
}

void Link::transmit(Request& r) {
  const bool first = r.sends == 0;
  writeFrame(r.frame, r.block);
  ++r.sends;
  r.lastSentMs = loop_.nowMs();
  if (first) r.firstSentMs = r.lastSentMs;
  r.state = Request::State::Awaiting;
  if (r.optionalAnswer) restartingUntilMs_ = r.lastSentMs + kRestartMs;
  if (first) {
    if (r.block) {
      if (events.blockInFlight) events.blockInFlight(true);
    } else {
      std::copy(r.frame.begin(), r.frame.begin() + kCommandFrameSize, commandFrame_.begin());
    }
    trace::debug(Area::Link, [&] { return "sent " + r.text(); });
    if (events.sent) events.sent(r);
  }
  // The request at the head starts its wait now; one behind others starts
  // when the camera has answered those.
  if (head() == &r) startHead();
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
  tap({true, frame.data(), frame.size(), first, loop_.nowUs(), block ? WireRole::Block : WireRole::Command});
}

void Link::releaseHeld() {
  for (std::size_t i = 0; i < flight_.size(); ++i) {
    auto r = flight_[i];
    if (r->state != Request::State::Held) continue;
    if (heldBack(*r) || !comm_.IsOpen()) return;
    transmit(*r);
  }
}

// ---- what is in flight --------------------------------------------------------------

Request* Link::head() {
  for (auto& r : flight_)
    if (r->state == Request::State::Awaiting && !r->optionalAnswer) return r.get();
  return nullptr;
}

bool Link::idle() const {
  for (const auto& r : flight_)
    if ((r->state == Request::State::Awaiting || r->state == Request::State::Held) && !r->optionalAnswer)
      return false;
  return true;
}

bool Link::blockInFlight() const {
  for (const auto& r : flight_)
    if (r->block && (r->state == Request::State::Awaiting || r->state == Request::State::Held)) return true;
  return false;
}

std::vector<const Request*> Link::pending() const {
  std::vector<const Request*> out;
  for (const auto& r : flight_)
    if ((r->state == Request::State::Awaiting || r->state == Request::State::Held) && !r->optionalAnswer)
      out.push_back(r.get());
  return out;
}

void Link::end(const RequestPtr& r, Ending how, const proto::AnswerBytes* answer) {
  if (r->owner) --r->owner->outstanding;
  if (r->block && events.blockInFlight) events.blockInFlight(false);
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
  auto all = flight_;
  for (auto& r : all) {
    if (r->state != Request::State::Awaiting && r->state != Request::State::Held) continue;
    // Nobody waits for the reset's answer; if it comes it is still the reset's.
    if (r->optionalAnswer) continue;
    // A request cancelled may still be answered within its wait; one given
    // up may yet be answered late. Until then its answer is its own.
    if (r->sends > 0 && how == Ending::Cancelled)
      closeAfter(r, r->startedMs >= 0 ? std::max(now, r->deadlineMs) : now + rtoMs_);
    else if (r->sends > 0 && how == Ending::GivenUp)
      closeAfter(r, now + kMinWaitMs);
    else
      std::erase(flight_, r);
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
  if (state_ == LinkState::Waiting) setState(LinkState::Connected);
  schedule();
  if (idle() && events.idle) events.idle();
}

void Link::cameraReset() {
  cancelAll();
}

// Requests whose late or second answers can no longer come go; what waited
// behind them to be sent goes out.
void Link::prune() {
  const std::int64_t now = loop_.nowMs();
  const auto gone = std::erase_if(flight_, [now](const RequestPtr& r) {
    const bool absorbing = r->state == Request::State::Guarding || r->state == Request::State::Closed;
    return absorbing && (r->guardUntilMs <= now || r->absorbsLeft <= 0);
  });
  if (gone > 0) {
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
  ++framingErrors_;
  trace::info(Area::Link, [&] {
    const auto& f = parser_.frame();
    return std::string("bad frame, dropped (") + (missingEtx ? "no ETX at its end" : "CRC does not match") +
           "): " + bytesText(f.data(), f.size());
  });
  setState(state_);  // the count shows in the status bar
  // A bad CRC is dropped silently, as it always has been; it counts.
  if (!missingEtx) return;
  // Noise or a wrong baud rate spoils frame after frame: one notice for the
  // whole episode, never a stack of boxes.
  const std::int64_t now = loop_.nowMs();
  if (noticeOpen_ || !noticeArmed_ || now - lastNoticeMs_ < kNoticeQuietMs) return;
  noticeArmed_ = false;
  lastNoticeMs_ = now;
  noticeOpen_ = true;
  if (events.framingNotice) events.framingNotice();
  noticeOpen_ = false;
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
  noticeArmed_ = true;  // the line carries whole frames again
  heardSinceOpen_ = true;
  prune();
  const WireFrame frame{false, line, kCommandFrameSize, replyFirstUs_, loop_.nowUs(), WireRole::Answer};

  // The oldest request the answer fits; what waits only for a duplicate or
  // a late answer is passed over when the answer is not its.
  std::size_t match = flight_.size();
  for (std::size_t i = 0; i < flight_.size(); ++i) {
    auto& r = flight_[i];
    if (r->state == Request::State::Held) break;  // nothing sent from here on
    if (!proto::fits(r->expect, body)) continue;
    if (r->state == Request::State::Guarding || r->state == Request::State::Closed) {
      // The second answer to a request sent again, or the late answer to one
      // that has ended: its, not the next request's.
      --r->absorbsLeft;
      WireFrame f = frame;
      f.role = r->state == Request::State::Guarding ? WireRole::Duplicate : WireRole::Late;
      trace::info(Area::Link, [&] {
        return (f.role == WireRole::Duplicate ? "duplicate answer " : "late answer ") + answerText(body) +
               " to " + r->text() +
               (f.role == WireRole::Duplicate ? " (sent " + std::to_string(r->sends) + " times)"
                                              : " (it had ended)") +
               ": taken for it, not decoded";
      });
      tap(f);
      prune();
      schedule();
      return;
    }
    match = i;
    break;
  }
  if (match == flight_.size()) {
    ++strays_;
    trace::info(Area::Link, [&] {
      return "stray answer " + answerText(body) + ": no command awaits it; discarded (" +
             count(static_cast<std::size_t>(strays_), "stray", "strays") + " on this port)";
    });
    WireFrame f = frame;
    f.role = WireRole::Stray;
    tap(f);
    setState(state_);  // the count shows in the status bar
    return;
  }

  RequestPtr r = flight_[match];
  tap(frame);
  // The camera answers in order: the requests before it will not be answered.
  std::vector<RequestPtr> skipped;
  for (std::size_t i = 0; i < match; ++i)
    if (flight_[i]->state == Request::State::Awaiting) skipped.push_back(flight_[i]);
  flight_.erase(flight_.begin(), flight_.begin() + static_cast<std::ptrdiff_t>(match));
  // Taken out before anyone hears of it: a message box a decoder shows lets
  // further answers arrive meanwhile.
  if (r->sends > 1) {
    // Its other answers may still come: they are its duplicates.
    r->state = Request::State::Guarding;
    r->guardUntilMs = r->lastSentMs + duplicateWithinMs(*r);
    r->absorbsLeft = r->sends - 1;
  } else {
    std::erase(flight_, r);
    if (!r->optionalAnswer && r->startedMs >= 0) sample(loop_.nowMs() - r->startedMs);
  }
  for (auto& s : skipped) {
    trace::info(Area::Link, [&] {
      return "no answer to " + s->text() + ": the camera answered " + r->text() + ", sent after it";
    });
    end(s, s->optionalAnswer ? Ending::Unanswered : Ending::Lost, nullptr);
  }
  // The camera answers a command again: it has restarted.
  if (!r->optionalAnswer) restartingUntilMs_ = -1;

  if (state_ != LinkState::Connected) setState(LinkState::Connected);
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

// ---- supervision ----------------------------------------------------------------------

void Link::sample(std::int64_t rttMs) {
  // RFC 6298's smoothing: a quarter of the variance and an eighth of the
  // mean move with each answer; the wait covers four variances above it.
  const double r = static_cast<double>(std::max<std::int64_t>(rttMs, 0));
  if (!haveSample_) {
    srttMs_ = r;
    rttvarMs_ = r / 2;
    haveSample_ = true;
  } else {
    rttvarMs_ = 0.75 * rttvarMs_ + 0.25 * std::abs(srttMs_ - r);
    srttMs_ = 0.875 * srttMs_ + 0.125 * r;
  }
  const double rto = srttMs_ + std::max(4 * rttvarMs_, 100.0);
  rtoMs_ =
      static_cast<int>(std::clamp(rto, static_cast<double>(kMinWaitMs), static_cast<double>(kMaxWaitMs)));
}

// How long after its last send a request sent again may still get a
// second answer. The answer that came may be the first send's, as late as
// it came: the last send's answer then comes as late after the last send.
std::int64_t Link::duplicateWithinMs(const Request& r) const {
  const std::int64_t lateness = loop_.nowMs() - r.firstSentMs;
  const std::int64_t margin =
      std::max<std::int64_t>(kMinDuplicateMs, static_cast<std::int64_t>(4 * rttvarMs_));
  return std::min<std::int64_t>(lateness + margin, 2 * kMaxWaitMs);
}

std::int64_t Link::waitFor(const Request& r) const {
  if (r.probeWaitMs > 0) return r.probeWaitMs;
  if (r.block) return kBlockWaitMs;
  if (r.P(1) == proto::group::LensAdjustWait && r.P(0) == proto::kWrite) return kAdjustWaitMs;
  return rtoMs_;
}

int Link::waitsFor(const Request& r) const {
  if (r.block) return kBlockWaits;
  if (r.P(1) == proto::group::LensAdjustWait && r.P(0) == proto::kWrite) return 1;
  return state_ == LinkState::NoAnswer ? kSilentWaits : kCommandWaits;
}

// The camera works on one command at a time: a request's wait begins when
// the requests before it have been answered.
void Link::startHead() {
  Request* h = head();
  if (!h || h->startedMs >= 0) return;
  const std::int64_t now = loop_.nowMs();
  h->startedMs = now;
  h->waitMs = waitFor(*h);
  h->deadlineMs = now + h->waitMs;
  waitingShown_ = false;
}

void Link::schedule() {
  const std::int64_t now = loop_.nowMs();
  std::int64_t next = -1;
  auto consider = [&](std::int64_t t) { next = next < 0 ? t : std::min(next, t); };
  for (const auto& r : flight_) {
    if (r->state == Request::State::Guarding || r->state == Request::State::Closed) consider(r->guardUntilMs);
    if (r->optionalAnswer && r->state == Request::State::Awaiting)
      consider(r->lastSentMs + kOptionalAnswerMs);
  }
  if (const Request* h = head()) {
    consider(h->deadlineMs);
    if (!waitingShown_) consider(h->startedMs + kWaitingShownMs);
  }
  superviseTimer_->setEnabled(false);
  if (next < 0) return;
  superviseTimer_->setInterval(static_cast<int>(std::max<std::int64_t>(next - now, 1)));
  superviseTimer_->setEnabled(true);
}

void Link::supervise() {
  const std::int64_t now = loop_.nowMs();
  // The port was closed under the link (Exit): nothing can be answered.
  if (!comm_.IsOpen()) {
    endAll(Ending::PortLost);
    flight_.clear();
    schedule();
    return;
  }
  // A reset's answer, if it comes at all, comes soon; later the reset ends.
  for (const auto& r : std::vector<RequestPtr>(flight_.begin(), flight_.end()))
    if (r->optionalAnswer && r->state == Request::State::Awaiting &&
        now >= r->lastSentMs + kOptionalAnswerMs) {
      std::erase(flight_, r);
      end(r, Ending::Unanswered, nullptr);
    }
  prune();
  releaseHeld();
  Request* h = head();
  // A connection still being made holds the command; it is not overdue yet.
  if (h && comm_.IsOpen() && comm_.Connecting()) {
    h->deadlineMs = now + h->waitMs;
    h->startedMs = now;
  } else if (h) {
    if (!waitingShown_ && now >= h->startedMs + kWaitingShownMs) {
      waitingShown_ = true;
      if (state_ == LinkState::Connected) setState(LinkState::Waiting);
    }
    if (now >= h->deadlineMs) {
      for (auto& r : flight_)
        if (r.get() == h) {
          overdue(r);
          break;
        }
    }
  }
  schedule();
  if (idle() && events.idle) events.idle();
}

bool Link::restarting() const {
  return restartingUntilMs_ >= 0 && loop_.nowMs() < restartingUntilMs_;
}

void Link::overdue(const RequestPtr& r) {
  const std::int64_t ranOut = r->waitMs;
  if (r->probeWaitMs > 0) {
    // Silence is an answer to a probe: nothing is wrong with the line.
    trace::debug(Area::Link, [&] {
      return "no answer to the probe " + r->text() + " within " + std::to_string(ranOut) + " ms";
    });
    closeAfter(r, loop_.nowMs() + r->probeQuietMs);
    waitingShown_ = false;
    if (state_ == LinkState::Waiting) setState(LinkState::Connected);
    end(r, Ending::Unanswered, nullptr);
    return;
  }
  // Not heard while the camera starts up after a reset: no sign of a slow
  // or a dead camera, so no back-off and no give-up yet.
  const bool startingUp = restarting() && !r->block;
  if (!startingUp) {
    ++r->overdue;
    if (r->overdue >= waitsFor(*r)) return giveUp(r);
    // The answer is late or lost: wait twice as long from here (the camera
    // may be slower than thought).
    if (!r->block) rtoMs_ = std::min(rtoMs_ * 2, kMaxWaitMs);
  }
  // Send the command again when that is harmless and nothing was sent after
  // it (a resend behind other commands would come back out of their order).
  bool alone = true;
  for (const auto& o : flight_)
    if (o != r && (o->state == Request::State::Awaiting || o->state == Request::State::Held) &&
        o->serial > r->serial)
      alone = false;
  const std::int64_t now = loop_.nowMs();
  if (startingUp)
    r->waitMs = kFirstWaitMs;
  else
    r->waitMs = r->block ? kBlockWaitMs : std::min<std::int64_t>(r->waitMs * 2, kMaxWaitMs);
  const bool again = alone && !r->unrepeatable && comm_.IsOpen();
  if (again) {
    writeFrame(r->frame, r->block);
    ++r->sends;
    r->lastSentMs = now;
  }
  r->deadlineMs = now + r->waitMs;
  trace::info(Area::Link, [&] {
    std::string t = "no answer to " + r->text() + " within " + std::to_string(ranOut) + " ms";
    if (startingUp) t += " (the camera may be restarting)";
    if (again)
      t += ": sent again, try " + std::to_string(r->sends);
    else if (r->unrepeatable)
      t += ": not sent again (" + std::string(r->unrepeatable) + ")";
    else if (!alone)
      t += ": not sent again (commands were sent after it)";
    else
      t += ": not sent again (the port is closed)";
    return t + "; waiting " + std::to_string(r->waitMs) + " ms more";
  });
}

void Link::giveUp(const RequestPtr& r) {
  const std::string command = r->text();
  const char* what = r->unrepeatable;
  const int sends = r->sends;
  trace::warning(Area::Link, [&] {
    const std::size_t others = pending().size() - 1;
    return "gave up on " + command + ": sent " + count(static_cast<std::size_t>(sends), "time", "times") +
           ", no answer within " + std::to_string(r->waitMs) + " ms" +
           (others > 0 ? "; " + count(others, "other command", "other commands") + " in flight end with it"
                       : "");
  });
  // The camera is silent: nothing in flight will be answered either.
  endAll(Ending::GivenUp);
  waitingShown_ = false;
  // The next command starts from what the camera's answers taught, not from
  // the doubled waits.
  rtoMs_ =
      haveSample_
          ? static_cast<int>(std::clamp(srttMs_ + std::max(4 * rttvarMs_, 100.0),
                                        static_cast<double>(kMinWaitMs), static_cast<double>(kMaxWaitMs)))
          : kFirstWaitMs;
  setState(LinkState::NoAnswer);
  std::string text = "The camera on " + portName() + " did not answer " + command;
  if (what)
    text += " (" + std::string(what) +
            "). It may or may not have carried it out, so it was not sent again. "
            "Camera -> Load reads the page to show what the camera holds.";
  else
    text += sends > 1 ? ", sent " + std::to_string(sends) + " times" : "";
  if (!what && !heardSinceOpen_) {
    // Nothing at all has come back: a camera set to answer only its own
    // communication ID stays as silent to another ID as a cut cable.
    const int id = cameraId ? cameraId() : 1;
    text += ", and nothing has answered on this line since it was opened. Check that " + std::to_string(id) +
            " is the camera's ID (a camera in 1:N mode answers only its own), the cable and the camera's "
            "power; Camera -> Load reads the page again.";
  } else if (!what) {
    text += ". Check the cable and the camera's power; Camera -> Load reads the page again.";
  }
  if (events.gaveUp) events.gaveUp(text);
}

// ---- the connection ------------------------------------------------------------------

bool Link::DR_check() const {
  return comm_.DsrState();
}

void Link::CnctDataLink(int port, int baud) {
  comm_.Close();
  comm_.SetBaudRate(baud);
  comm_.SetPort(static_cast<std::uint8_t>(port));
  try {
    comm_.Open();
  } catch (const ECommError& e) {
    trace::warning(Area::Port, [&] { return "cannot open " + portName() + ": " + e.what(); });
    throw;
  }
}

std::string Link::portName() const {
  return comm_.PortName();
}

std::string Link::stateText() const {
  const char* what = "";
  switch (state_) {
    case LinkState::NotOpen: what = awaitingPort_ ? "not open, waiting for the port…" : "not open"; break;
    case LinkState::Connected: what = "connected"; break;
    case LinkState::Waiting:
      what = restarting() ? "waiting for the camera to restart…" : "waiting for the camera…";
      break;
    case LinkState::NoAnswer: what = "no answer"; break;
    case LinkState::Lost: what = "port lost, reconnecting…"; break;
  }
  std::string text = portName() + ": " + what;
  if (framingErrors_ > 0) text += ", " + std::to_string(framingErrors_) + " bad frames";
  if (strays_ > 0)
    text += ", " + std::to_string(strays_) + (strays_ == 1 ? " stray answer" : " stray answers");
  return text;
}

void Link::setState(LinkState s) {
  state_ = s;
  if (events.stateChanged) events.stateChanged(s);
}

void Link::portOpened() {
  parser_.reset();
  heardSinceOpen_ = false;
  up_ = true;
  awaitingPort_ = false;
  lostReason_.clear();
  // Another port may carry another camera: what was counted on the line
  // before says nothing about this one.
  framingErrors_ = 0;
  strays_ = 0;
  trace::info(Area::Port, [&] { return portName() + " open"; });
  setState(LinkState::Connected);
}

void Link::commLost(const std::string& why) {
  lostReason_ = why;
  if (state_ == LinkState::Lost) {
    // A reconnection attempt that failed (a server still down): the
    // adjuster knows already; keep trying.
    trace::debug(Area::Port, [&] { return portName() + " not back yet: " + why; });
    reconnectTimer_->setEnabled(true);
    return;
  }
  trace::warning(Area::Port, [&] {
    return portName() + " lost: " + why + "; " + count(pending().size(), "command", "commands") +
           " awaiting an answer end; trying again every " + std::to_string(kReconnectMs) + " ms";
  });
  downSinceMs_ = loop_.nowMs();
  endAll(Ending::PortLost);
  flight_.clear();
  parser_.reset();
  setState(LinkState::Lost);
  reconnectTimer_->setEnabled(true);
  std::string text = "The port " + portName() + " failed: " + why;
  if (text.back() != '.' && text.back() != '?') text += '.';
  if (events.portLost) events.portLost(text);
  schedule();
  if (events.idle) events.idle();
}

void Link::awaitPort(const std::string& why) {
  lostReason_ = why;
  if (!awaitingPort_) {
    trace::info(Area::Port, [&] {
      return portName() + " cannot be opened: " + why + "; trying again every " +
             std::to_string(kReconnectMs) + " ms";
    });
    downSinceMs_ = loop_.nowMs();
  }
  awaitingPort_ = true;
  reconnectTimer_->setEnabled(true);
  setState(LinkState::NotOpen);
}

void Link::tryReconnect() {
  if (!comm_.IsOpen()) {
    try {
      comm_.Open();
    } catch (const ECommError&) {
      return;  // not back yet
    }
  }
  // A connection still being made is looked at again at the next tick.
  if (comm_.Connecting()) return;
  reconnectTimer_->setEnabled(false);
  trace::info(Area::Port, [&] {
    return portName() + " back after " + std::to_string(loop_.nowMs() - downSinceMs_) + " ms";
  });
  portOpened();
  if (events.reopened) events.reopened();
}

void Link::Reconnect() {
  trace::info(Area::Port, [&] { return "reconnecting " + portName() + " (Camera -> Reconnect)"; });
  reconnectTimer_->setEnabled(false);
  awaitingPort_ = false;
  comm_.Close();
  endAll(Ending::PortLost);
  flight_.clear();
  schedule();
  CnctDataLink(1, 9600);  // throws when it cannot be opened; the caller says why
  portOpened();
}

}  // namespace z3u70
