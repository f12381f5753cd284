#include "sim/sim_camera.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "link/codec.h"
#include "link/hex.h"
#include "link/protocol.h"
#include "link/wire_log.h"
#include "sim/fault_switches.h"

namespace z3u70::sim {

namespace {
constexpr std::int64_t kSplitGapUs = 3000;  // pause inside a split reply
const std::vector<std::uint8_t> kNoise = {0x00, 0x55, 0xAA, 0xFF, 0x7E};

// The command whose answer a Stray or Wrong fault sends beside, or instead
// of, the answer of group `group`.
Payload otherCommand(std::uint8_t group) {
  using proto::kRead;
  namespace g = proto::group;
  if (group == g::StatusBlock) return {kRead, g::DspRegister, 0x01};
  return {kRead, g::StatusBlock, 0x00};
}
}  // namespace

struct SimCamera::Impl {
  EventLoop& loop;
  std::unique_ptr<SerialDevice> device;
  SimOptions options;
  std::vector<std::unique_ptr<CameraState>> cameras;
  CommandParser parser;
  SimStats stats;
  std::vector<Received> received;
  std::unique_ptr<WireLog> log;
  FaultSwitches faults;
  std::int64_t restartingUntilUs = 0;  // commands before then are not heard
  bool hungUp = false;                 // a Hangup fault struck: nothing is answered any more
  std::optional<Body> lastAnswer;      // what a Stale fault sends again
  CameraState* answerer = nullptr;     // the camera whose answer is being queued
  std::unique_ptr<Timer> timer;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool pumpPosted = false;

  // Bytes on their way in: taken from the device at `arrivedUs`, complete on
  // the paced line at `doneUs`.
  struct InByte {
    std::uint8_t byte;
    std::int64_t arrivedUs, doneUs;
  };
  std::deque<InByte> inbound;
  std::int64_t inLineFreeNs = 0;  // nanoseconds: a byte's time is no whole number of microseconds
  std::int64_t frameFirstUs = 0;
  std::vector<std::uint8_t> noiseIn;
  std::int64_t noiseFirstUs = 0, noiseLastUs = 0;

  // Bytes on their way out, one item per frame (or noise burst).
  struct OutItem {
    std::vector<std::uint8_t> bytes;
    std::int64_t readyUs = 0;
    std::size_t splitAt = 0;  // 0: no split
    std::size_t sent = 0;
    std::int64_t startUs = -1;  // when its first byte goes on the paced line
    std::int64_t firstWriteUs = 0;
    std::int64_t lateUs = 0;   // a Late fault's, counted once it is next to leave
    std::int64_t againUs = 0;  // a Twice fault's with an amount: the copy that long after it has left
  };
  std::deque<OutItem> outbound;
  // Copies a Twice fault sends some time after their answer, by when they
  // are due: each is slotted in between the answers when the line is free.
  std::vector<OutItem> copies;
  std::int64_t outLineFreeUs = 0;
  std::int64_t lastLeftUs = 0;  // when the last item finished leaving

  Impl(EventLoop& l, std::unique_ptr<SerialDevice> d, SimOptions o) : loop(l), options(std::move(o)) {
    if (options.ids.empty()) cameras.push_back(std::make_unique<CameraState>(options.seed, options.model));
    for (const std::uint8_t id : options.ids) {
      auto c = std::make_unique<CameraState>(options.seed + id - 1u, options.model);
      c->commId = id;
      c->commMode = 1;
      c->setTitleText("Z3U70 SIM " + std::to_string(id));
      cameras.push_back(std::move(c));
    }
    if (options.log) {
      log = std::make_unique<WireLog>(*options.log, WireSide::Camera);
    }
    timer = loop.createTimer(1, [this] {
      timer->setEnabled(false);
      pump();
    });
    attach(std::move(d));
  }

  ~Impl() {
    *alive = false;
    detach();
  }

  // The camera a frame with this ID reaches: one alone decides for itself
  // (1:N mode), as it always has; of several, the one in 1:N mode that holds
  // the ID, else the first in 1:1 mode, which answers any.
  CameraState* addressed(std::uint8_t id) {
    if (cameras.size() == 1) return cameras.front().get();
    for (auto& c : cameras)
      if (c->commMode == 1 && c->commId == id) return c.get();
    for (auto& c : cameras)
      if (c->commMode == 0) return c.get();
    return nullptr;
  }

  // A camera told to take an ID another camera on the line holds refuses:
  // two cameras answering one frame would spoil both answers on the line.
  bool takenByAnother(const CameraState& cam, const Payload& p) const {
    if (cameras.size() < 2 || p[0] != proto::kWrite || p[1] != proto::group::Comm || p[2] != 0x00)
      return false;
    return std::any_of(cameras.begin(), cameras.end(),
                       [&](const auto& c) { return c.get() != &cam && c->commId == p[3]; });
  }

  std::int64_t nowUs() const { return options.clockUs ? options.clockUs() : loop.nowMs() * 1000; }
  // 10 bits a byte at the paced rate; 0 when the line is not paced.
  std::int64_t byteNs() const { return options.baud > 0 ? 10'000'000'000LL / options.baud : 0; }

  void detach() {
    if (!device) return;
    device->setReadyRead(nullptr);
    device->setOnError(nullptr);
    device->close();
    device.reset();
  }

  void attach(std::unique_ptr<SerialDevice> d) {
    detach();
    parser.reset();
    inbound.clear();
    outbound.clear();
    copies.clear();
    device = std::move(d);
    if (!device) return;
    if (!device->isOpen()) device->open();
    device->setReadyRead([this] { onReadyRead(); });
    device->setOnError([this](const std::string& why) {
      if (log) log->remark("line lost: " + why);
      // Not from inside the device's own notification; and only if no new
      // device has taken the line over meanwhile.
      std::weak_ptr<bool> token = alive;
      loop.post([this, token, failed = device.get()] {
        if (!token.expired() && device.get() == failed) detach();
      });
    });
  }

  // ---- inbound -------------------------------------------------------------
  void onReadyRead() {
    if (!device) return;
    std::uint8_t buf[4096];
    const std::int64_t now = nowUs();
    while (device) {
      const std::size_t n = device->read(buf, sizeof buf);
      if (n == 0) break;
      for (std::size_t i = 0; i < n; ++i) {
        if (byteNs() == 0) {
          take(buf[i], now, now);
        } else {
          inLineFreeNs = std::max(inLineFreeNs, now * 1000) + byteNs();
          inbound.push_back({buf[i], now, inLineFreeNs / 1000});
        }
      }
    }
    flushNoise();
    schedule();
  }

  void take(std::uint8_t byte, std::int64_t arrivedUs, std::int64_t doneUs) {
    if (hungUp) return;
    if (!parser.inFrame()) {
      if (byte != STX && byte != SOH) {
        if (noiseIn.empty()) noiseFirstUs = arrivedUs;
        noiseIn.push_back(byte);
        noiseLastUs = doneUs;
        return;
      }
      flushNoise();
      frameFirstUs = arrivedUs;
    }
    switch (parser.feed(byte)) {
      case CommandParser::Result::None: return;
      case CommandParser::Result::Invalid:
        ++stats.invalid;
        logFrame(false, parser.frame(), frameFirstUs, doneUs);
        return;
      case CommandParser::Result::Block: {
        ++stats.blocks;
        const auto& f = parser.frame();
        logFrame(false, f, frameFirstUs, doneUs);
        // A block carries no ID: the camera that answers any ID takes it.
        CameraState* cam = cameras.size() == 1 ? cameras.front().get() : addressed(0);
        if (!cam || (cameras.size() > 1 && cam->commMode != 0)) {
          ++stats.ignored;
          if (log) log->remark("block not taken: no camera answers every ID");
          return;
        }
        answerer = cam;
        queueReply(cam->block(f[1], f.data() + 2, blockDataLength(f[1])), doneUs, 0, nullptr);
        return;
      }
      case CommandParser::Result::Command: {
        ++stats.commands;
        const auto& f = parser.frame();
        logFrame(false, f, frameFirstUs, doneUs);
        Received r;
        std::copy(f.begin() + 1, f.begin() + 15, r.p.begin());
        r.id = f[15];
        if (options.keepReceived) received.push_back(r);
        if (doneUs < restartingUntilUs) {
          ++stats.unheard;
          if (log) log->remark("not heard: the camera is restarting");
          return;
        }
        CameraState* cam = addressed(r.id);
        if (cam && takenByAnother(*cam, r.p)) {
          if (log) log->remark("ID " + std::to_string(r.p[3]) + " is another camera's: refused");
          Body refused{};
          refused[0] = kRefused;
          refused[1] = r.p[1];
          refused[2] = r.p[2];
          refused[4] = cam->commId;
          refused[5] = cam->commMode;
          answerer = cam;
          queueReply(refused, doneUs, 0, &r.p);
          return;
        }
        const Answer a = cam ? cam->command(r.p, r.id, doneUs / 1000) : Answer{};
        if (!a.body) {
          ++stats.ignored;
          if (log) log->remark("not for this camera: ID " + std::to_string(r.id));
          return;
        }
        answerer = cam;
        if (r.p[0] == proto::kReset) restartingUntilUs = doneUs + std::int64_t{options.restartMs} * 1000;
        queueReply(*a.body, doneUs, a.delayMs, &r.p);
        return;
      }
    }
  }

  void flushNoise() {
    if (noiseIn.empty()) return;
    if (log) log->frame(false, noiseIn.data(), noiseIn.size(), noiseFirstUs, noiseLastUs);
    noiseIn.clear();
  }

  void logFrame(bool out, const std::vector<std::uint8_t>& f, std::int64_t first, std::int64_t last) {
    if (log) log->frame(out, f.data(), f.size(), first, last);
  }

  // ---- faults --------------------------------------------------------------
  void remark(const std::string& text) {
    if (log) log->remark(text);
  }

  static OutItem frameOf(const Body& body) {
    const auto frame = makeReplyFrame(body);
    return {std::vector<std::uint8_t>(frame.begin(), frame.end())};
  }

  void queueReply(Body body, std::int64_t readyUs, int delayMs, const Payload* answering) {
    const FaultSwitches::Strikes on = faults.next(stats.replies + stats.dropped, answering);
    if (on(Fault::Hangup)) {
      // The command was taken; its answer and everything after it are not.
      hungUp = true;
      inbound.clear();
      outbound.clear();
      copies.clear();
      remark("the camera went away (hangup fault)");
      if (options.onHangup) loop.post(options.onHangup);
      return;
    }
    if (on(Fault::Drop)) {
      ++stats.dropped;
      remark("reply withheld (drop fault) g=" + std::to_string(body[1]) + " i=" + std::to_string(body[2]));
      return;
    }
    std::vector<OutItem> items;  // this answer's frames, in the order they leave
    if (on(Fault::Stray) || on(Fault::Wrong)) {
      // Taken as the camera would answer that command now: a read of the
      // title or of a DSP register, which changes nothing.
      const Payload other = otherCommand(body[1]);
      CameraState& cam = answerer ? *answerer : *cameras.front();
      const Body otherBody = *cam.command(other, cam.commId, readyUs / 1000).body;
      const std::string name = hex_byte(other[0]) + " " + hex_byte(other[1]) + " " + hex_byte(other[2]);
      if (on(Fault::Stray)) {
        items.push_back(frameOf(otherBody));
        remark("stray answer to " + name + " first (stray fault)");
      }
      if (on(Fault::Wrong)) {
        body = otherBody;
        remark("answer to " + name + " instead (wrong fault)");
      }
    }
    if (on(Fault::Stale)) {
      if (lastAnswer) items.push_back(frameOf(*lastAnswer));
      remark(lastAnswer ? "the previous answer again first (stale fault)"
                        : "no previous answer to send again (stale fault)");
    }
    readyUs += static_cast<std::int64_t>(delayMs) * 1000;
    if (on(Fault::Delay)) readyUs += static_cast<std::int64_t>(options.delayMs) * 1000;
    if (on(Fault::Slow)) {
      readyUs += static_cast<std::int64_t>(on.ms(Fault::Slow)) * 1000;
      remark("answer " + std::to_string(on.ms(Fault::Slow)) + " ms after its command (slow fault)");
    }
    if (on(Fault::BadStatus)) body[0] = options.badStatus;
    if (on(Fault::Noise)) items.push_back({kNoise});
    if (on(Fault::AckNak)) {
      items.push_back({{ACK}});
      items.push_back({{NAK}});
    }
    OutItem item = frameOf(body);
    if (on(Fault::BadCrc)) item.bytes[18] ^= 0x5A;
    if (on(Fault::NoEtx)) item.bytes.erase(item.bytes.begin() + 16);
    if (on(Fault::Split)) item.splitAt = 7;
    if (on(Fault::Twice)) {
      const int ms = on.ms(Fault::Twice);
      if (ms > 0)
        item.againUs = std::int64_t{ms} * 1000;  // a frame of its own, once the answer has left
      else
        items.push_back(item);  // the copy right behind it
      remark(ms > 0 ? "answer sent twice, the copy " + std::to_string(ms) + " ms after it (twice fault)"
                    : "answer sent twice (twice fault)");
    }
    items.push_back(item);
    if (on(Fault::Late)) {
      // The whole answer waits, whatever comes before its frame.
      items.front().lateUs = static_cast<std::int64_t>(on.ms(Fault::Late)) * 1000;
      remark("answer " + std::to_string(on.ms(Fault::Late)) + " ms late (late fault)");
    }
    for (auto& it : items) {
      it.readyUs = readyUs;
      outbound.push_back(std::move(it));
    }
    lastAnswer = body;
    ++stats.replies;
    schedule();
  }

  // ---- the pump: paced input, delayed and paced output ----------------------
  // When byte i of an item has gone out on the line (the item has started).
  std::int64_t dueOf(const OutItem& it, std::size_t i) const {
    const std::int64_t gap = it.splitAt && i >= it.splitAt ? kSplitGapUs : 0;
    return it.startUs + static_cast<std::int64_t>(i + 1) * byteNs() / 1000 + gap;
  }

  // A late item is held back from the moment it could have left: when it was
  // ready and the item before it had gone. Counted once it is next to leave,
  // so that the answers after it wait the same time, as a camera that
  // answers in order makes them.
  void holdIfLate(OutItem& it) {
    if (it.lateUs == 0) return;
    it.readyUs = std::max(it.readyUs, lastLeftUs) + it.lateUs;
    it.lateUs = 0;
  }

  void pump() {
    pumpPosted = false;
    // Bytes that came in before the line went are on the camera's wire:
    // they arrive whether or not anyone is still there for the answer.
    const std::int64_t now = nowUs();
    while (!inbound.empty() && inbound.front().doneUs <= now) {
      const InByte b = inbound.front();
      inbound.pop_front();
      take(b.byte, b.arrivedUs, b.doneUs);
    }
    flushNoise();
    while (device) {
      if ((outbound.empty() || outbound.front().startUs < 0) && !startNext(now)) break;
      OutItem& it = outbound.front();
      std::size_t n = it.sent;
      while (n < it.bytes.size() && dueOf(it, n) <= now) ++n;
      if (n == it.sent) break;
      if (it.sent == 0) it.firstWriteUs = now;
      device->write(it.bytes.data() + it.sent, n - it.sent);
      it.sent = n;
      if (it.sent < it.bytes.size()) break;
      if (byteNs()) outLineFreeUs = dueOf(it, it.bytes.size() - 1);
      lastLeftUs = byteNs() ? outLineFreeUs : now;
      if (log) log->frame(true, it.bytes.data(), it.bytes.size(), it.firstWriteUs, now);
      if (it.againUs > 0) {
        OutItem copy{.bytes = it.bytes, .readyUs = lastLeftUs + it.againUs, .splitAt = it.splitAt};
        const auto at = std::upper_bound(copies.begin(), copies.end(), copy.readyUs,
                                         [](std::int64_t t, const OutItem& c) { return t < c.readyUs; });
        copies.insert(at, std::move(copy));
      }
      outbound.pop_front();
    }
    schedule();
  }

  // The line is free: the next answer in order or, when it is due first, a
  // copy sent later; an answer ready at the same moment goes before it.
  // Whether one has started (it is then at the front).
  bool startNext(std::int64_t now) {
    const std::int64_t answerUs = nextAnswerUs();
    if (!copies.empty() && (answerUs < 0 || copies.front().readyUs < answerUs)) {
      if (copies.front().readyUs > now) return false;
      outbound.push_front(std::move(copies.front()));
      copies.erase(copies.begin());
    } else if (answerUs < 0 || answerUs > now) {
      return false;
    }
    OutItem& it = outbound.front();
    it.startUs = std::max(it.readyUs, outLineFreeUs);
    return true;
  }

  // When the next answer in order is ready to leave, held back if it is
  // late; -1 when none waits.
  std::int64_t nextAnswerUs() {
    if (outbound.empty()) return -1;
    holdIfLate(outbound.front());
    return outbound.front().readyUs;
  }

  // When the line next has something to do: the next byte of the frame on
  // it, else the next answer or copy to start; -1 when nothing waits.
  std::int64_t nextOutUs() {
    if (!outbound.empty() && outbound.front().startUs >= 0)
      return dueOf(outbound.front(), outbound.front().sent);
    const std::int64_t answerUs = nextAnswerUs();
    if (copies.empty()) return answerUs;
    return answerUs < 0 ? copies.front().readyUs : std::min(answerUs, copies.front().readyUs);
  }

  // Arranges the next pump: posted when something is due now, else a timer
  // for the earliest due time.
  void schedule() {
    std::int64_t next = -1;
    if (!inbound.empty()) next = inbound.front().doneUs;
    // With no line there is nothing to send on.
    if (const std::int64_t due = device ? nextOutUs() : -1; due >= 0)
      next = next < 0 ? due : std::min(next, due);
    if (next < 0) return;
    const std::int64_t wait = next - nowUs();
    if (wait <= 0) {
      if (pumpPosted) return;
      pumpPosted = true;
      timer->setEnabled(false);
      std::weak_ptr<bool> token = alive;
      loop.post([this, token] {
        if (token.expired()) return;
        pump();
      });
      return;
    }
    if (pumpPosted) return;
    timer->setEnabled(false);
    if (options.wakeAt) {
      std::weak_ptr<bool> token = alive;
      options.wakeAt(next, [this, token] {
        if (!token.expired()) pump();
      });
      return;
    }
    timer->setInterval(static_cast<int>((wait + 999) / 1000));
    timer->setEnabled(true);
  }
};

SimCamera::SimCamera(EventLoop& loop, std::unique_ptr<SerialDevice> device, SimOptions options)
    : impl_(std::make_unique<Impl>(loop, std::move(device), std::move(options))) {}

SimCamera::~SimCamera() = default;

void SimCamera::takeWhatArrived() {
  auto& i = *impl_;
  if (i.device) i.onReadyRead();
  while (!i.inbound.empty()) {
    const auto b = i.inbound.front();
    i.inbound.pop_front();
    i.take(b.byte, b.arrivedUs, b.doneUs);
  }
}

void SimCamera::attach(std::unique_ptr<SerialDevice> device) {
  const bool attached = device != nullptr;
  impl_->attach(std::move(device));
  if (attached && impl_->log) impl_->log->remark("device attached");
}

CameraState& SimCamera::state() {
  return *impl_->cameras.front();
}
std::size_t SimCamera::cameraCount() const {
  return impl_->cameras.size();
}
CameraState& SimCamera::camera(std::size_t index) {
  return *impl_->cameras.at(index);
}
const SimStats& SimCamera::stats() const {
  return impl_->stats;
}
const std::vector<Received>& SimCamera::received() const {
  return impl_->received;
}

int SimCamera::count(std::uint8_t p0, std::uint8_t group, int item) const {
  return static_cast<int>(std::count_if(
      impl_->received.begin(), impl_->received.end(),
      [&](const Received& r) { return r.p[0] == p0 && r.p[1] == group && (item < 0 || r.p[2] == item); }));
}

void SimCamera::arm(Fault fault, int replies, int ms) {
  impl_->faults.arm(fault, replies, ms);
}

void SimCamera::every(Fault fault, int n, int ms) {
  impl_->faults.every(fault, n, ms);
}

void SimCamera::every(Fault fault, AnswerTo to, int n, int ms) {
  impl_->faults.every(fault, std::move(to), n, ms);
}

void SimCamera::once(Fault fault, AnswerTo to, int n, int ms) {
  impl_->faults.once(fault, std::move(to), n, ms);
}

void SimCamera::setDsr(bool on) {
  if (impl_->device) impl_->device->setDtr(on);
}

}  // namespace z3u70::sim
