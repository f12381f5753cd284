// Track bars and the BLC area: a user's change starts a timer, the tick sends,
// so a drag or a run of clicks goes out as one command per interval at most,
// with the value of the moment of sending.
#include "controls/command_table.h"
#include "controls/function_controls.h"
#include "link/hex.h"
#include "link/protocol.h"
#include "platform/durations.h"
#include "status/blc_area.h"

namespace z3u70 {

namespace {
using namespace proto;
constexpr auto W = kWrite;
using durations::kChromaMs;
using durations::kHueMs;
}  // namespace

void FunctionControls::bindDebounced() {
  for (const auto& row : debouncedBars()) {
    Control& bar = c_[row.bar];
    UserTimer& t = makeTimer(row.timer, kBarDebounceMs, [this, &row, &bar] {
      if (row.gated && !gateOpen()) return;  // try again at the next tick
      timer(row.timer).setEnabled(false);
      const int pos = bar.position();
      if (row.edit) {
        c_[row.edit].setText(hex_word(static_cast<unsigned>(pos)));
        return;
      }
      auto payload = row.bytes;
      payload.push_back(static_cast<std::uint8_t>(pos & 0xFF));
      send(payload);
    });
    bar.onChange = [this, &bar, &t] { startFor(t, bar); };
  }

  UserTimer& area = makeTimer("BLCAreaTimer", kBarDebounceMs, [this] { BLCAreaTimerTimer(); });
  for (int n = 1; n <= kBlcAreaBoxes; ++n) {
    Control& box = c_[blcCheckName(n)];
    box.onClick = [this, &area, &box] { startFor(area, box); };
  }
}

void FunctionControls::BLCAreaTimerTimer() {
  if (!gateOpen()) return;
  timer("BLCAreaTimer").setEnabled(false);
  std::vector<std::uint8_t> payload = {W, group::BlcArea};
  for (auto b : PackBlcArea(c_)) payload.push_back(b);
  send(payload);
}

// Chroma and hue are DSP registers written without storing them to EEPROM.
void FunctionControls::bindColourTimers() {
  UserTimer& chroma = makeTimer("Timercrm", kChromaMs, [this] { TimercrmTimer(); });
  for (const char* name : {"CromaRY", "CromaBY"}) {
    Control& bar = c_[name];
    bar.onChange = [this, &chroma, &bar] { startFor(chroma, bar); };
  }

  const struct {
    const char* bar;
    const char* timer;
    std::uint8_t reg;
    const char* data;
  } hues[] = {
      {"RYP", "TimerRYP", 0x2C, "RYP_DATA"},  // R-Y plus
      {"BYP", "TimerBYP", 0x2D, "BYP_DATA"},  // B-Y plus
      {"RYN", "TimerRYN", 0x2E, "RYN_DATA"},  // R-Y minus
      {"BYN", "TimerBYN", 0x2F, "BYN_DATA"},  // B-Y minus
  };
  for (const auto& h : hues) {
    const std::string bar = h.bar, name = h.timer, data = h.data;
    const std::uint8_t reg = h.reg;
    UserTimer& t =
        makeTimer(name, kHueMs, [this, bar, reg, data, name] { hueTimer(bar, reg, data, timer(name)); });
    Control& control = c_[bar];
    control.onChange = [this, &t, &control] { startFor(t, control); };
  }
}

void FunctionControls::TimercrmTimer() {
  if (!gateOpen()) return;
  const auto ry = static_cast<std::uint8_t>(c_["CromaRY"].position() & 0xFF);
  const auto by = static_cast<std::uint8_t>(c_["CromaBY"].position() & 0xFF);
  shared_.AdjustImage[kChromaRegister] = by * 256 + ry;
  timer("Timercrm").setEnabled(false);
  send({W, group::DspRegisterNoStore, kChromaRegister, by, ry});
  c_["RY_Gain"].setText(std::to_string(ry));
  c_["BY_Gain"].setText(std::to_string(by));
}

// The hue registers hold a 9-bit sign and magnitude (bit 8 = negative); the
// register's upper bits are kept as the camera last reported them.
void FunctionControls::hueTimer(const std::string& bar, std::uint8_t reg, const std::string& dataEdit,
                                Timer& t) {
  if (!gateOpen()) return;
  const int p = c_[bar].position();
  const std::int32_t old = shared_.AdjustImage[reg];
  const std::int32_t magnitude = p < 0 ? (0x100 | (-p & 0xFF)) : (p & 0xFF);
  const std::int32_t word = (old & 0xFE00) | magnitude;
  shared_.AdjustImage[reg] = word;
  t.setEnabled(false);
  send({W, group::DspRegisterNoStore, reg, static_cast<std::uint8_t>((word >> 8) & 0xFF),
        static_cast<std::uint8_t>(word & 0xFF)});
  c_[dataEdit].setText(std::to_string(p));
}

}  // namespace z3u70
