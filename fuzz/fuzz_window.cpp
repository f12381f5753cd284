/*
 * Builds the main window on a hand-driven loop, an in-memory serial pair and recording dialogs,
 * with the far end of the line either kept here for the target to play or given to the simulated
 * camera. Every timer the window creates is wrapped so it carries the mark of its start. Each
 * driving call ends in run, which drains posted work, gathers what the tool wrote and folds those
 * bytes and the time into a digest. describe reports that digest together with every control's
 * state and the dialogs' output.
 */
#include "fuzz_window.h"

#include <utility>

#include "fuzz_input.h"
#include "link/codec.h"
#include "ui/tables.h"

namespace z3u70::fuzz {

namespace {
// Far more posted calls than any reply or action causes; reaching it means
// work that posts itself for ever.
constexpr int kRunawayPosts = 200000;
}  // namespace

class WindowLoop::MarkedTimer : public Timer {
 public:
  MarkedTimer(WindowLoop& owner, int intervalMs, std::function<void()> onTick) : owner_(owner) {
    // The tick may destroy its own timer: it holds what it needs itself.
    timer_ = owner.loop_.createTimer(intervalMs, [&owner, mark = mark_, tick = std::move(onTick)] {
      struct Ticking {
        WindowLoop& loop;
        std::optional<bool> outer;
        // Restoring in a destructor brings back the enclosing tick's mark even when the tick
        // throws, so a tick run inside another tick leaves the outer mark in place.
        ~Ticking() { loop.ticking_ = outer; }
      } ticking{owner, std::exchange(owner.ticking_, *mark)};
      tick();
    });
  }
  void setEnabled(bool on) override {
    // Only a change from stopped to running takes a new mark; enabling a running timer keeps its
    // old one, and an empty markOnStart marks false.
    if (on && !timer_->enabled()) *mark_ = owner_.markOnStart && owner_.markOnStart();
    timer_->setEnabled(on);
  }
  bool enabled() const override { return timer_->enabled(); }
  void setInterval(int ms) override { timer_->setInterval(ms); }
  int interval() const override { return timer_->interval(); }

 private:
  WindowLoop& owner_;
  std::shared_ptr<bool> mark_ = std::make_shared<bool>(false);
  std::unique_ptr<Timer> timer_;
};

std::unique_ptr<Timer> WindowLoop::createTimer(int intervalMs, std::function<void()> onTick) {
  return std::make_unique<MarkedTimer>(*this, intervalMs, std::move(onTick));
}

// Port 1 is the in-memory line, as often as the tool opens it again.
class FuzzWindow::Ports : public SerialDeviceFactory {
 public:
  explicit Ports(MemorySerialPair& pair) : pair_(pair) {}
  std::unique_ptr<SerialDevice> create(int port) override { return port == 1 ? pair_.takeA() : nullptr; }

 private:
  MemorySerialPair& pair_;
};

FuzzWindow::FuzzWindow(Camera camera) {
  // What escapes a handler goes to the window's exception display.
  loop.onUncaught = [this](const std::exception& e) { dialogs.showError(e.what()); };
  line_.setDsrSeenByA(true);
  if (camera == Camera::Simulated) {
    sim_ = std::make_unique<sim::SimCamera>(loop, line_.takeB());
  } else {
    // The camera's end is opened here so that run can read what the tool writes and fromCamera can
    // answer.
    camera_ = line_.takeB();
    camera_->open();
  }
  ports_ = std::make_unique<Ports>(line_);
  window_ = std::make_unique<TFZ3K7>(Platform{windowLoop, *ports_, dialogs, cursor});
}

FuzzWindow::~FuzzWindow() {
  // The window goes first, while the simulated camera and the camera end it talks to still exist.
  window_.reset();
  sim_.reset();
  camera_.reset();
}

void FuzzWindow::run() {
  // runPending returns how many calls it ran; reaching the limit means posted work kept posting
  // more.
  check(loop.runPending(kRunawayPosts) < kRunawayPosts, "posted work comes to an end");
  if (!camera_) return;
  std::uint8_t buf[4096];
  for (std::size_t n; (n = camera_->read(buf, sizeof buf)) > 0;) {
    written_.insert(written_.end(), buf, buf + n);
    // Each mix xors a value in and multiplies by the FNV prime; mixing the time before each chunk
    // means the same bytes written at another time give another digest.
    auto mix = [this](std::uint64_t v) { lineDigest_ = (lineDigest_ ^ v) * 1099511628211u; };
    mix(static_cast<std::uint64_t>(loop.nowMs()));
    for (std::size_t i = 0; i < n; ++i) mix(buf[i]);
  }
  // Only the latest frames matter to a target; a long input must not pile up the rest.
  constexpr std::size_t kKept = 1 << 16;
  // Past 131072 bytes only the newest 65536 are kept: 140000 gathered bytes become the last 65536.
  if (written_.size() > 2 * kKept) written_.erase(written_.begin(), written_.end() - kKept);
}

void FuzzWindow::act(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    // run still follows a throw, so work the action posted before failing is not left waiting.
    dialogs.showError(e.what());
  }
  run();
}

void FuzzWindow::advance(std::int64_t ms) {
  loop.advance(ms);
  run();
}

void FuzzWindow::settle(int ms) {
  // Stops when the window settles or closes, or once the fake time given is used up.
  runner.runUntil([this] { return w().settled() || w().closing(); }, ms);
  run();
}

void FuzzWindow::start() {
  w().FormCreate();
  run();
  if (camera_) {
    // The Easy page's read has 13 steps; each is answered A0 with its group and item.
    for (int guard = 0; guard < 64 && w().reader.reading(); ++guard)
      reply({0xA0, w().link.P(1), w().link.P(2), w().link.P(3)});
  } else {
    settle();
  }
  act([this] {
    w()["Title"].userDblClick();
    w()["pwl"].userSetText("qxtp");
    w().showHiddenPage(tables::Af);
  });
}

void FuzzWindow::fromCamera(const std::vector<std::uint8_t>& bytes) {
  // Nothing is written when the simulated camera holds the line or the bytes are empty.
  if (!camera_ || bytes.empty()) return;
  camera_->write(bytes.data(), bytes.size());
  run();
}

void FuzzWindow::reply(const std::vector<std::uint8_t>& body) {
  std::array<std::uint8_t, kReplyBodySize> b{};
  // A longer body is cut to kReplyBodySize bytes, and a shorter one keeps zeros in the rest.
  for (std::size_t i = 0; i < body.size() && i < b.size(); ++i) b[i] = body[i];
  const auto f = makeReplyFrame(b);
  fromCamera(std::vector<std::uint8_t>(f.begin(), f.end()));
}

void FuzzWindow::breakLine() {
  line_.breakLink("the adapter was unplugged");
  run();
}

void FuzzWindow::mendLine() {
  line_.mend();
  run();
}

std::vector<std::uint8_t> FuzzWindow::sent() {
  run();
  // run comes first so the latest writes are included; the exchange hands them over and leaves the
  // buffer empty.
  return std::exchange(written_, {});
}

std::vector<std::string> FuzzWindow::describe() {
  std::vector<std::string> out;
  for (const Control* c : w().controls.all()) {
    std::string s = c->name() + ": " + c->caption() + " [" + c->text() + "] ";
    for (int v : {c->enabled(), c->visible(), c->reachable(), c->marked(), c->checked(), c->tabVisible()})
      s += v ? '1' : '0';
    for (int v : {c->itemIndex(), c->position(), c->min(), c->max(), c->tickFrequency(), c->pageSize(),
                  c->activePage(), c->left(), c->top(), c->width(), c->height()})
      s += " " + std::to_string(v);
    for (const auto& item : c->items()) s += " |" + item;
    for (const auto& p : c->panels()) s += " #" + p.text;
    for (const auto& m : c->marks()) s += " @" + std::to_string(m.x) + "," + std::to_string(m.y) + m.label;
    out.push_back(std::move(s));
  }
  out.push_back("link: " + w().presenter.stateText() + "; " + w().pendingWork());
  out.push_back("time " + std::to_string(loop.nowMs()) + ", timers " + std::to_string(loop.activeTimers()) +
                ", next " + std::to_string(loop.nextDueMs()));
  out.push_back("line " + std::to_string(lineDigest_));
  for (const auto& m : dialogs.messages) out.push_back("message: " + m.text);
  for (const auto& e : dialogs.errors) out.push_back("error: " + e);
  for (const auto& n : dialogs.notices) out.push_back("notice: " + n.key + " " + n.text);
  for (const auto& n : dialogs.closedNotices) out.push_back("closed: " + n);
  return out;
}

}  // namespace z3u70::fuzz
