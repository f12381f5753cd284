/*
 * Joins two SerialDevice ends through one shared state. A write on one end appends to the other
 * end's inbox and posts a single announcement on the event loop, which calls that end's ready-read
 * callback if the end is still open and has bytes. End 0 (A) is the side under test: only it
 * records its writes, line settings, DTR and break, and only it can be refused, broken or given a
 * DSR and a line pace by the pair's setters. Posted calls hold only a weak_ptr, so one that runs
 * after the pair and both ends are gone does nothing.
 */
#include "platform/memory_serial.h"

#include <algorithm>
#include <cerrno>

namespace z3u70 {

struct MemorySerialPair::Shared {
  EventLoop* loop;
  struct End {
    bool open = false;
    std::deque<std::uint8_t> inbox;
    std::function<void()> onReadyRead;
    std::function<void(const std::string&)> onError;
    bool notifyPending = false;
  } ends[2];
  // Reported as DSR by end A only; end B always reports nullopt.
  std::optional<bool> dsrSeenByA = std::nullopt;
  int lineBaudOfA = 0;
  bool broken = false;
  bool openRefused = false;
  bool writesRefused = false;
  bool breakRefused = false;
  std::vector<std::uint8_t> writtenByA;
  std::vector<std::size_t> writeSizesByA;
  bool dtrA = false;
  bool breakA = false;
  LineSettings settingsA;
  // Bumped whenever an end closes, so that announcements posted before the
  // close are dropped instead of reaching a callback that was just cleared.
  unsigned generation[2] = {0, 0};
};

namespace {

class MemoryEnd : public SerialDevice {
 public:
  MemoryEnd(std::shared_ptr<MemorySerialPair::Shared> shared, int index) : s_(std::move(shared)), i_(index) {}
  ~MemoryEnd() override { close(); }

  bool open() override {
    // Only end A can be refused; end B always opens, even while the link is broken.
    if (i_ == 0 && (s_->openRefused || s_->broken)) return false;
    end().open = true;
    return true;
  }
  std::string openError() const override {
    if (s_->broken) return "in-memory line: broken";
    return s_->openRefused ? "in-memory line: Device or resource busy" : std::string();
  }
  // Broken takes precedence over refused, as in openError; -1 when neither holds.
  int openErrorCode() const override { return s_->broken ? EIO : s_->openRefused ? EBUSY : -1; }
  void close() override {
    // Closing twice is harmless, which lets the destructor call close after an explicit close.
    if (!end().open) return;
    end().open = false;
    // Unread bytes are dropped, and the generation bump voids any announcement already posted for
    // this end, so a reopened end never gets stale data or a call meant for its old callback.
    end().inbox.clear();
    ++s_->generation[i_];
    // Cleared so that the next write after a reopen posts a fresh announcement instead of waiting
    // for the voided one.
    end().notifyPending = false;
  }
  bool isOpen() const override { return s_->ends[i_].open; }
  void applySettings(const LineSettings& settings) override {
    // End B's settings are ignored; only A's are kept, for settingsOfA.
    if (i_ == 0) s_->settingsA = settings;
  }
  void purge() override { end().inbox.clear(); }
  bool write(const std::uint8_t* data, std::size_t count) override {
    // A closed end fails on either side; broken or refused writes fail only on A.
    if (!end().open || (i_ == 0 && (s_->broken || s_->writesRefused))) return false;
    if (i_ == 0) {
      // Recorded before delivery, so a write that reaches no open end B still counts in
      // writtenByA.
      s_->writtenByA.insert(s_->writtenByA.end(), data, data + count);
      s_->writeSizesByA.push_back(count);
    }
    auto& other = s_->ends[1 - i_];
    if (!other.open) return true;  // nobody listening: bytes are lost on the line
    other.inbox.insert(other.inbox.end(), data, data + count);
    announce(1 - i_);
    return true;
  }
  int lineBaud() const override { return i_ == 0 ? s_->lineBaudOfA : 0; }
  std::size_t bytesAvailable() const override { return s_->ends[i_].inbox.size(); }
  // Takes up to count bytes from the front of the inbox; returns 0 when it is empty.
  std::size_t read(std::uint8_t* data, std::size_t count) override {
    auto& in = end().inbox;
    std::size_t n = std::min(count, in.size());
    std::copy_n(in.begin(), n, data);
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  std::optional<bool> dsr() const override {
    if (i_ == 0) return s_->dsrSeenByA;
    return std::nullopt;
  }
  void setDtr(bool on) override {
    if (i_ == 0) s_->dtrA = on;
  }
  bool setBreak(bool on) override {
    // Break needs an open end; the state is recorded only for A, and B just reports success.
    if (!end().open || (i_ == 0 && s_->breakRefused)) return false;
    if (i_ == 0) s_->breakA = on;
    return true;
  }
  void setReadyRead(std::function<void()> cb) override { end().onReadyRead = std::move(cb); }
  void setOnError(std::function<void(const std::string&)> cb) override { end().onError = std::move(cb); }

 private:
  MemorySerialPair::Shared::End& end() { return s_->ends[i_]; }
  void announce(int target) {
    auto& e = s_->ends[target];
    if (e.notifyPending) return;  // one announcement covers everything queued until it runs
    e.notifyPending = true;
    // Captured weak, so the posted call does not keep the state alive, and with the current
    // generation, so a close in between drops it.
    std::weak_ptr<MemorySerialPair::Shared> weak = s_;
    unsigned gen = s_->generation[target];
    s_->loop->post([weak, target, gen] {
      auto s = weak.lock();
      if (!s || s->generation[target] != gen) return;
      auto& e = s->ends[target];
      // Cleared before the callback, so a write made inside the callback posts a new announcement.
      e.notifyPending = false;
      // An earlier callback may already have read the inbox, or the end may be closed; then this
      // call does nothing.
      if (e.open && !e.inbox.empty() && e.onReadyRead) {
        // Copied, so a callback that replaces itself through setReadyRead does not destroy the
        // function while it runs.
        auto cb = e.onReadyRead;
        cb();
      }
    });
  }
  std::shared_ptr<MemorySerialPair::Shared> s_;
  int i_;
};

}  // namespace

MemorySerialPair::MemorySerialPair(EventLoop& loop) : shared_(std::make_shared<Shared>()) {
  shared_->loop = &loop;
}
MemorySerialPair::~MemorySerialPair() = default;

std::unique_ptr<SerialDevice> MemorySerialPair::takeA() {
  return std::make_unique<MemoryEnd>(shared_, 0);
}
std::unique_ptr<SerialDevice> MemorySerialPair::takeB() {
  return std::make_unique<MemoryEnd>(shared_, 1);
}

void MemorySerialPair::setLineBaudOfA(int baud) {
  shared_->lineBaudOfA = baud;
}

void MemorySerialPair::setDsrSeenByA(std::optional<bool> dsr) {
  shared_->dsrSeenByA = dsr;
}

void MemorySerialPair::breakLink(const std::string& why) {
  // Set at once, so opens and writes on A fail from now on; the error callback comes later, on the
  // loop, and only if A is still open then.
  shared_->broken = true;
  auto& a = shared_->ends[0];
  if (a.open && a.onError) {
    std::weak_ptr<Shared> weak = shared_;
    shared_->loop->post([weak, why] {
      if (auto s = weak.lock(); s && s->ends[0].open && s->ends[0].onError) {
        auto cb = s->ends[0].onError;
        cb(why);
      }
    });
  }
}

void MemorySerialPair::mend() {
  // Only clears the flag; whether A is open stays as it was.
  shared_->broken = false;
}

void MemorySerialPair::setOpenRefused(bool refused) {
  shared_->openRefused = refused;
}
const std::vector<std::uint8_t>& MemorySerialPair::writtenByA() const {
  return shared_->writtenByA;
}
const std::vector<std::size_t>& MemorySerialPair::writeSizesByA() const {
  return shared_->writeSizesByA;
}
void MemorySerialPair::clearWrittenByA() {
  // Both lists are cleared together, so the sizes in writeSizesByA keep adding up to the length of
  // writtenByA.
  shared_->writtenByA.clear();
  shared_->writeSizesByA.clear();
}
void MemorySerialPair::setWritesRefused(bool refused) {
  shared_->writesRefused = refused;
}
void MemorySerialPair::setBreakRefused(bool refused) {
  shared_->breakRefused = refused;
}
bool MemorySerialPair::dtrOfA() const {
  return shared_->dtrA;
}
bool MemorySerialPair::breakOfA() const {
  return shared_->breakA;
}
const LineSettings& MemorySerialPair::settingsOfA() const {
  return shared_->settingsA;
}

}  // namespace z3u70
