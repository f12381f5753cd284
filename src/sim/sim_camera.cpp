#include "sim/sim_camera.h"

#include <algorithm>
#include <deque>
#include <fstream>

#include "link/codec.h"
#include "link/wire_log.h"

namespace z3u70::sim {

namespace {
constexpr std::int64_t kSplitGapUs = 3000;  // pause inside a split reply
const std::vector<std::uint8_t> kNoise = {0x00, 0x55, 0xAA, 0xFF, 0x7E};
}  // namespace

struct SimCamera::Impl {
  EventLoop& loop;
  std::unique_ptr<SerialDevice> device;
  SimOptions options;
  CameraState state;
  CommandParser parser;
  SimStats stats;
  std::vector<Received> received;
  std::ofstream logFile;
  std::unique_ptr<WireLog> log;
  std::array<int, kFaultCount> armed{};
  bool hungUp = false;  // a Hangup fault struck: nothing is answered any more
  std::array<int, kFaultCount> period{};
  struct OneTime {
    Fault fault;
    AnswerTo to;
    int remaining;  // matching answers still to come before the one it spoils
  };
  std::vector<OneTime> oneTime;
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
  };
  std::deque<OutItem> outbound;
  std::int64_t outLineFreeUs = 0;

  Impl(EventLoop& l, std::unique_ptr<SerialDevice> d, SimOptions o)
      : loop(l), options(std::move(o)), state(options.seed, options.model) {
    if (!options.logPath.empty()) {
      logFile.open(options.logPath, std::ios::out | std::ios::trunc);
      log = std::make_unique<WireLog>(logFile, WireSide::Camera);
    } else if (options.log) {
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
        queueReply(state.block(f[1], f.data() + 2, blockDataLength(f[1])), doneUs, 0, nullptr);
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
        const Answer a = state.command(r.p, r.id, doneUs / 1000);
        if (!a.body) {
          ++stats.ignored;
          if (log) log->remark("not for this camera: ID " + std::to_string(r.id));
          return;
        }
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
  bool hit(Fault f, int replyIndex) {
    auto i = static_cast<std::size_t>(f);
    if (armed[i] > 0) {
      --armed[i];
      return true;
    }
    return period[i] > 0 && (replyIndex + 1) % period[i] == 0;
  }

  // Whether the answer to `p` (a block frame when null) is one a one-time
  // fault waits for.
  static bool answers(const AnswerTo& to, const Payload* p) {
    if (!p) return to.block;
    return !to.block && to.prefix.size() <= p->size() &&
           std::equal(to.prefix.begin(), to.prefix.end(), p->begin());
  }

  void queueReply(Body body, std::int64_t readyUs, int delayMs, const Payload* answering) {
    const int index = stats.replies + stats.dropped;
    bool f[kFaultCount];
    for (int k = 0; k < kFaultCount; ++k) f[k] = hit(static_cast<Fault>(k), index);
    for (auto& o : oneTime)
      if (o.remaining > 0 && answers(o.to, answering) && --o.remaining == 0)
        f[static_cast<int>(o.fault)] = true;
    auto on = [&](Fault x) { return f[static_cast<int>(x)]; };
    if (on(Fault::Hangup)) {
      // The command was taken; its answer and everything after it are not.
      hungUp = true;
      inbound.clear();
      outbound.clear();
      if (log) log->remark("the camera went away (hangup fault)");
      if (options.onHangup) loop.post(options.onHangup);
      return;
    }
    if (on(Fault::Drop)) {
      ++stats.dropped;
      if (log)
        log->remark("reply withheld (drop fault) g=" + std::to_string(body[1]) +
                    " i=" + std::to_string(body[2]));
      return;
    }
    readyUs += static_cast<std::int64_t>(delayMs) * 1000;
    if (on(Fault::Delay)) readyUs += static_cast<std::int64_t>(options.delayMs) * 1000;
    if (on(Fault::BadStatus)) body[0] = options.badStatus;
    if (on(Fault::Noise)) outbound.push_back({kNoise, readyUs});
    if (on(Fault::AckNak)) {
      outbound.push_back({{ACK}, readyUs});
      outbound.push_back({{NAK}, readyUs});
    }
    const auto frame = makeReplyFrame(body);
    OutItem item{std::vector<std::uint8_t>(frame.begin(), frame.end()), readyUs};
    if (on(Fault::BadCrc)) item.bytes[18] ^= 0x5A;
    if (on(Fault::NoEtx)) item.bytes.erase(item.bytes.begin() + 16);
    if (on(Fault::Split)) item.splitAt = 7;
    outbound.push_back(std::move(item));
    ++stats.replies;
    schedule();
  }

  // ---- the pump: paced input, delayed and paced output ----------------------
  // When byte i of an item has gone out on the line (the item has started).
  std::int64_t dueOf(const OutItem& it, std::size_t i) const {
    const std::int64_t gap = it.splitAt && i >= it.splitAt ? kSplitGapUs : 0;
    return it.startUs + static_cast<std::int64_t>(i + 1) * byteNs() / 1000 + gap;
  }

  void pump() {
    pumpPosted = false;
    if (!device) return;
    const std::int64_t now = nowUs();
    while (!inbound.empty() && inbound.front().doneUs <= now) {
      const InByte b = inbound.front();
      inbound.pop_front();
      take(b.byte, b.arrivedUs, b.doneUs);
    }
    flushNoise();
    while (!outbound.empty() && device) {
      OutItem& it = outbound.front();
      if (it.startUs < 0) {
        if (it.readyUs > now) break;
        it.startUs = std::max(it.readyUs, outLineFreeUs);
      }
      std::size_t n = it.sent;
      while (n < it.bytes.size() && dueOf(it, n) <= now) ++n;
      if (n == it.sent) break;
      if (it.sent == 0) it.firstWriteUs = now;
      device->write(it.bytes.data() + it.sent, n - it.sent);
      it.sent = n;
      if (it.sent < it.bytes.size()) break;
      if (byteNs()) outLineFreeUs = dueOf(it, it.bytes.size() - 1);
      if (log) log->frame(true, it.bytes.data(), it.bytes.size(), it.firstWriteUs, now);
      outbound.pop_front();
    }
    schedule();
  }

  // Arranges the next pump: posted when something is due now, else a timer
  // for the earliest due time.
  void schedule() {
    std::int64_t next = -1;
    if (!inbound.empty()) next = inbound.front().doneUs;
    if (!outbound.empty()) {
      const OutItem& it = outbound.front();
      const std::int64_t due = it.startUs < 0 ? it.readyUs : dueOf(it, it.sent);
      next = next < 0 ? due : std::min(next, due);
    }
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

void SimCamera::attach(std::unique_ptr<SerialDevice> device) {
  const bool attached = device != nullptr;
  impl_->attach(std::move(device));
  if (attached && impl_->log) impl_->log->remark("device attached");
}

CameraState& SimCamera::state() {
  return impl_->state;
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

void SimCamera::arm(Fault fault, int replies) {
  impl_->armed[static_cast<std::size_t>(fault)] += replies;
}
void SimCamera::every(Fault fault, int n) {
  impl_->period[static_cast<std::size_t>(fault)] = std::max(0, n);
}

void SimCamera::once(Fault fault, AnswerTo to, int n) {
  if (n > 0) impl_->oneTime.push_back({fault, std::move(to), n});
}

void SimCamera::setDsr(bool on) {
  if (impl_->device) impl_->device->setDtr(on);
}

}  // namespace z3u70::sim
