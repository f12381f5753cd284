#include "controls/function_controls.h"

#include <charconv>
#include <stdexcept>

#include "controls/command_table.h"
#include "link/protocol.h"
#include "status/osd_text.h"

namespace z3u70 {

namespace {
using namespace proto;
constexpr auto W = kWrite;
}  // namespace

FunctionControls::FunctionControls(ControlModel& controls, Link& link, Chains& chains, SharedValues& shared,
                                   EventLoop& loop, Dialogs& dialogs)
    : c_(controls), link_(link), chains_(chains), shared_(shared), loop_(loop), dialogs_(dialogs) {
  bindImmediate();
  bindParticular();
  bindDebounced();
  bindColourTimers();
  bindTextEntries();
  bindSpinButtons();
  bindPicture();
  bindLens();
  bindMasks();
  bindMotion();
}

Timer& FunctionControls::timer(const std::string& name) const {
  auto it = timers_.find(name);
  if (it == timers_.end()) throw std::out_of_range("no timer named " + name);
  return *it->second.timer;
}

bool FunctionControls::timersPending() const {
  for (const auto& [name, t] : timers_)
    if (t.timer->enabled()) return true;
  return false;
}

std::vector<std::string> FunctionControls::runningTimers() const {
  std::vector<std::string> names;
  for (const auto& [name, t] : timers_)
    if (t.timer->enabled()) names.push_back(name);
  return names;
}

FunctionControls::UserTimer& FunctionControls::makeTimer(const std::string& name, int intervalMs,
                                                         std::function<void()> onTick) {
  UserTimer& ref = timers_[name];
  ref.timer = loop_.createTimer(intervalMs, [this, &ref, onTick = std::move(onTick)] {
    if (!ref.setBy) {  // started by nobody: nothing to send
      ref.timer->setEnabled(false);
      return;
    }
    // What goes out now is what the user set.
    const auto acting = c_.actingFor(*ref.setBy);
    onTick();
  });
  ref.timer->setEnabled(false);
  return ref;
}

// The one place a timer starts. A decoder's write runs the same handlers as
// a user's (a position, a clamp by a new limit, a text, an index), but what
// it wrote is what the camera has: writing it back later would send the
// camera a value nobody set (a focus target clamped by new focus limits, a
// phase clamped by a narrower sync range).
void FunctionControls::startFor(UserTimer& t, Control& c) {
  if (!userInput()) return;
  t.setBy = &c;
  t.timer->setEnabled(true);
}

bool FunctionControls::userInput() const {
  return c_.inUserAction() && !link_.decoding();
}

void FunctionControls::send(const std::vector<std::uint8_t>& payload) {
  link_.send(payload);
}

std::uint8_t FunctionControls::indexOf(const std::string& group) const {
  return static_cast<std::uint8_t>(c_[group].itemIndex() & 0xFF);
}

std::uint8_t FunctionControls::positionByte(const std::string& upDown) const {
  return static_cast<std::uint8_t>(c_[upDown].position() & 0xFF);
}

bool FunctionControls::decimalNumber(const std::string& text, int& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  auto [end, ec] = std::from_chars(b, e, value);
  return !text.empty() && ec == std::errc() && end == e;
}

bool FunctionControls::decimal(const std::string& text, int& value) {
  if (decimalNumber(text, value)) return true;
  dialogs_.showError("'" + text + "' is not a valid integer value");
  return false;
}

// ---- pattern 1: rows of the command table -----------------------------------

void FunctionControls::bindImmediate() {
  for (const auto& row : immediateCommands()) {
    Control& c = c_[row.control];
    auto handler = [this, &row, &c] {
      // Letting go of a drive button stops the motor: the stop goes out
      // whenever anything can (not while a block is in flight or an answer
      // is decoded), also while a page is being read, or the motor runs on.
      if (row.on == SendOn::MouseUp ? link_.decoding() || link_.blockInFlight() : !gateOpen()) return;
      auto payload = row.bytes;
      switch (row.value) {
        case ValueFrom::None: break;
        case ValueFrom::ItemIndex: payload.push_back(static_cast<std::uint8_t>(c.itemIndex() & 0xFF)); break;
        case ValueFrom::Checked: payload.push_back(c.checked() ? 1 : 0); break;
        case ValueFrom::UpDownPosition:
          payload.push_back(static_cast<std::uint8_t>(c.position() & 0xFF));
          break;
      }
      send(payload);
    };
    switch (row.on) {
      case SendOn::Click: c.onClick = handler; break;
      case SendOn::Change: c.onChange = handler; break;
      case SendOn::Step: c.onStep = [handler](int) { handler(); }; break;
      case SendOn::MouseDown: c.onMouseDown = handler; break;
      case SendOn::MouseUp: c.onMouseUp = handler; break;
    }
  }
}

// ---- handlers that do more than send a row ----------------------------------

void FunctionControls::bindParticular() {
  c_["SetTitle"].onClick = [this] { SetTitleClick(); };
  c_["PosSave"].onClick = [this] { PosSaveClick(); };
  c_["Mark_up"].onClick = [this] { markMove(0, -1); };
  c_["Mark_down"].onClick = [this] { markMove(0, +1); };
  c_["Mark_left"].onClick = [this] { markMove(-1, 0); };
  c_["Mark_right"].onClick = [this] { markMove(+1, 0); };
  c_["Preset"].onClick = [this] { PresetClick(); };
  c_["PresetSet"].onClick = [this] { PresetSetClick(); };
  c_["OnePush1"].onClick = [this] { OnePush1Click(); };
  c_["AdjustInfo"].onClick = [this] {
    if (showAdjustInfo) showAdjustInfo();
  };
}

// Chunk 0 of the title; the page decoder sends chunks 1..3 as each answer
// comes back, and the answer to chunk 3 gives the button back.
void FunctionControls::SetTitleClick() {
  if (!gateOpen()) return;
  auto owner =
      chains_.start("SetTitle", {"Title", [this] { return c_["SetTitle"].enabled(); }}, {"SetTitle"});
  std::vector<std::uint8_t> payload = {W, group::Title, 0x01, 0x00};
  for (std::uint16_t code : EncodeTitleChunk(c_["CName"].text(), 0)) {
    payload.push_back(static_cast<std::uint8_t>(code >> 8));
    payload.push_back(static_cast<std::uint8_t>(code & 0xFF));
  }
  chains_.send(owner, payload);
}

// Stores the lens position under the number shown; PosLoad recalls it.
void FunctionControls::PosSaveClick() {
  if (!gateOpen()) return;
  int n = 0;
  if (positionNumber(n)) send({W, group::Position, kStoredPosition, static_cast<std::uint8_t>(n & 0xFF)});
}

bool FunctionControls::positionNumber(int& n) {
  const std::string& text = c_["PositionNo"].text();
  return text.size() == 2 && decimal(text, n);
}

// The mark moves from where the camera last reported it; the answer, not the
// click, updates MarkX/MarkY, so a second click before it repeats the target.
void FunctionControls::markMove(int dx, int dy) {
  if (!gateOpen()) return;
  const auto x = static_cast<std::uint16_t>(shared_.MarkX + dx);
  const auto y = static_cast<std::uint16_t>(shared_.MarkY + dy);
  send({W, group::Mark, 0x01, static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x & 0xFF),
        static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(y & 0xFF)});
}

void FunctionControls::PresetClick() {
  if (!gateOpen()) return;
  if (PresetSendArmed == 1)
    send({W, group::Preset, 0x02, static_cast<std::uint8_t>(c_["Preset"].itemIndex() & 0xFF)});
  PresetSendArmed = 1;
}

// "Enter" leaves the preset mode on the camera's side by itself; the Preset
// group only has to show OFF without sending the mode again.
void FunctionControls::PresetSetClick() {
  if (!gateOpen()) return;
  send({W, group::Preset, 0x00});
  PresetSendArmed = 0;
  c_["Preset"].setItemIndex(0);
  // When Preset already showed OFF (the camera had not yet answered the
  // adjuster's OFF, so "Enter" was still enabled) no handler ran to consume
  // the flag; left at 0 it would swallow the adjuster's next Preset click.
  PresetSendArmed = 1;
  c_["PresetSet"].setEnabled(false);
}

// The caption names the action a click performs; the status block keeps it
// in step with ZOOMTR.
void FunctionControls::OnePush1Click() {
  if (!gateOpen()) return;
  Control& item = c_["OnePush1"];
  const std::uint8_t v = item.caption() == "OnePushAF-On" ? 1 : 0;
  send({W, group::ZoomAf, 0x00, v});
  item.setCaption(v ? "OnePushAF-Off" : "OnePushAF-On");
}

}  // namespace z3u70
