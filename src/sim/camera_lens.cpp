// The lens of the simulated camera: zoom and focus move toward their targets
// over time, the auto-focus evaluation peaks at the focus that suits the
// zoom, and the lens adjustment takes a few seconds.
#include <algorithm>

#include "platform/durations.h"
#include "sim/camera_state.h"

namespace z3u70::sim {

namespace {
using proto::kAccepted;
using proto::kLensAdjust;
using proto::kLensOnePushAf;

// Zoom positions of the wide end, the optical tele end and the full tele end; zoomMax with digital
// zoom 5 gives 0x145B + 0x0E40 = 0x229B, the full tele end.
constexpr std::uint16_t kZoomWide = 0x1000;
constexpr std::uint16_t kZoomOptical = 0x145B;
constexpr std::uint16_t kZoomFullTele = 0x229B;
constexpr int kLensAdjustMs = durations::kSimLensAdjustMs;

// Stores v high byte first at at and at + 1.
void put16(Body& b, int at, unsigned v) {
  b[static_cast<std::size_t>(at)] = hi(v);
  b[static_cast<std::size_t>(at) + 1] = lo(v);
}

// Writes the low bytes count bytes of v, most significant first; with bytes 3 bits 31..24 are
// dropped.
void put32(Body& b, int at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i)));
}

// Speeds 0..7 give 1..8 units per ms, and higher speeds stay at 8.
int unitsPerMs(std::uint8_t speed) {
  return 1 + std::min<int>(speed, 7);
}
}  // namespace

std::uint16_t LensAxis::current(std::int64_t nowMs) const {
  // Time before sinceMs counts as none, so the axis never runs backwards.
  const std::int64_t travelled = std::max<std::int64_t>(0, nowMs - sinceMs) * unitsPerMs;
  // Travel stops at the target: from 0x1000 to 0x1100 at 3 units per ms, 10 ms later gives 0x101E.
  // At rate 0 the axis stays at from.
  if (target >= from) return static_cast<std::uint16_t>(std::min<std::int64_t>(target, from + travelled));
  return static_cast<std::uint16_t>(std::max<std::int64_t>(target, from - travelled));
}

void LensAxis::moveTo(std::uint16_t t, std::int64_t nowMs) {
  // Must read the position before target changes, so a new move starts where the old one has got
  // to instead of jumping.
  from = current(nowMs);
  target = t;
  sinceMs = nowMs;
}

std::uint16_t CameraState::zoomMax() const {
  static constexpr std::uint16_t extra[] = {0, 0x0800, 0x0C00, 0x0D80, 0x0E00, 0x0E40};
  // Digital zoom 1 gives 0x1C5B; levels above 5 use the level 5 extension.
  return static_cast<std::uint16_t>(kZoomOptical + extra[std::min<std::size_t>(digitalZoom, 5)]);
}

CameraState::FocusRange CameraState::focusRange(std::int64_t nowMs) const {
  // How far in the optics are, 0 at wide, 1 at the optical tele end.
  const int in = std::clamp<int>(zoom.current(nowMs), kZoomWide, kZoomOptical) - kZoomWide;
  const int span = kZoomOptical - kZoomWide;
  auto between = [&](int wide, int tele) {
    // Integer division truncating toward zero; tele may be below wide, as the default upper limits
    // are.
    return static_cast<std::uint16_t>(wide + (tele - wide) * in / span);
  };
  return {between(focusLower, focusLowerTele), between(focusUpper, focusUpperTele)};
}

std::uint16_t CameraState::bestFocus(std::int64_t nowMs) const {
  const FocusRange range = focusRange(nowMs);
  const int span = range.upper - range.lower;
  const int z = zoom.current(nowMs) - kZoomWide;
  // Lies a quarter of the span above the lower limit at wide and moves up by at most half the span
  // toward full tele: with the defaults at wide, 0x0100 + 0x0A00 / 4 = 0x0380.
  return static_cast<std::uint16_t>(range.lower + span / 4 + z * (span / 2) / (kZoomFullTele - kZoomWide));
}

void CameraState::applyLensStall(std::int64_t nowMs) {
  for (auto* axis : {&zoom, &focus}) {
    const std::uint8_t speed = axis == &zoom ? zoomSpeed : focusSpeed;
    const int rate = lensStalled ? 0 : unitsPerMs(speed);
    // Only an axis whose rate changes is rebased, so that its travel so far keeps the old rate.
    if (axis->unitsPerMs == rate) continue;
    axis->moveTo(axis->target, nowMs);  // it stays (or goes on) from where it is now
    axis->unitsPerMs = rate;
  }
}

Body CameraState::lens(const Payload& p, bool write, std::int64_t nowMs, int* delayMs) {
  const std::uint8_t g = p[1], item = p[2];
  Body b{};
  b[0] = kAccepted;
  b[1] = g;
  b[2] = item;
  auto refuse = [&] {
    b[0] = kRefused;
    return b;
  };
  if (g == proto::group::LensAdjustWait) {  // answered when the lens adjustment has ended
    // With no adjustment started the delay stays untouched; after its end it is 0.
    if (lensAdjustEndMs >= 0 && delayMs)
      *delayMs = static_cast<int>(std::max<std::int64_t>(0, lensAdjustEndMs - nowMs));
    return b;
  }
  if (g == proto::group::Drive) {  // manual drive: 1 tele / near, 2 wide / far, 0 stop
    // Reads are refused, as are items other than 0 (zoom) and 1 (focus) and directions above 2.
    if (!write || item > 1 || p[3] > 2) return refuse();
    LensAxis& axis = item == 0 ? zoom : focus;
    const FocusRange range = focusRange(nowMs);
    const std::uint16_t lowEnd = item == 0 ? kZoomWide : range.lower,
                        highEnd = item == 0 ? zoomMax() : range.upper;
    axis.moveTo(p[3] == 0 ? axis.current(nowMs) : p[3] == 1 ? highEnd : lowEnd, nowMs);
    b[3] = p[3];
    return b;
  }
  // P3 is the high byte.
  const auto value16 = static_cast<std::uint16_t>(p[3] << 8 | p[4]);
  const FocusRange range = focusRange(nowMs);
  switch (item) {
    case 0:
      if (write) zoom.moveTo(std::clamp(value16, kZoomWide, zoomMax()), nowMs);
      put16(b, 3, zoom.target);
      put16(b, 5, zoom.current(nowMs));
      // The zoom answer also carries the focus range, upper limit first.
      put16(b, 7, range.upper);
      put16(b, 9, range.lower);
      return b;
    case 1:
      // The focus target is clamped to the range at the current zoom.
      if (write) focus.moveTo(std::clamp(value16, range.lower, range.upper), nowMs);
      put16(b, 3, focus.target);
      put16(b, 5, focus.current(nowMs));
      return b;
    case 2:
      if (write) {
        autoFocus = p[3] ? 1 : 0;
        // Enabling auto focus moves the focus once, to the best focus at this moment.
        if (autoFocus) focus.moveTo(bestFocus(nowMs), nowMs);
      }
      b[3] = autoFocus;
      return b;
    case kLensOnePushAf:  // the focus is driven to the sharpest point
      if (write) focus.moveTo(bestFocus(nowMs), nowMs);
      return b;
    case kLensAdjust:
      // Writing 0 starts an adjustment lasting kLensAdjustMs and sends the zoom to wide; any other
      // written value cancels it.
      if (write && p[3] == 0) {
        lensAdjustEndMs = nowMs + kLensAdjustMs;
        zoom.moveTo(kZoomWide, nowMs);
      } else if (write) {
        lensAdjustEndMs = -1;
      }
      // A read answers 0 while an adjustment runs and 1 otherwise, including when none was
      // started.
      b[3] = write ? (p[3] ? 1 : 0) : (lensAdjustEndMs >= 0 && nowMs < lensAdjustEndMs ? 0 : 1);
      return b;
    case 5:
    case 7: {
      LensAxis& axis = item == 5 ? zoom : focus;
      std::uint8_t& speed = item == 5 ? zoomSpeed : focusSpeed;
      if (write) {
        axis.moveTo(axis.target, nowMs);  // a new speed applies from now on
        speed = p[3];
        // A stalled lens keeps rate 0; the new speed is stored for when the stall ends.
        axis.unitsPerMs = lensStalled ? 0 : unitsPerMs(speed);
      }
      b[3] = speed;
      return b;
    }
    case 6:
      if (write) {
        digitalZoom = std::min<std::uint8_t>(p[3], 5);
        // A lower digital zoom level pulls a target beyond the new maximum back to it.
        if (zoom.target > zoomMax()) zoom.moveTo(zoomMax(), nowMs);
      }
      b[3] = digitalZoom;
      return b;
    case 8:
      if (write) afSleep = p[3];
      b[3] = afSleep;
      return b;
    case 9:
      if (write) zoomMag = p[3];
      b[3] = zoomMag;
      return b;
  }
  return refuse();
}

Body CameraState::afSample(std::uint8_t group, std::int64_t nowMs) {
  const int d = focus.current(nowMs) - bestFocus(nowMs);
  // The value is highest, about 0x00C00000, at the best focus and falls with the square of the
  // distance: 32 units off gives a divisor of 2, or 0x00600000; the noise adds up to 0x3FF.
  const auto v = static_cast<std::uint32_t>(0x00C00000 / (1 + static_cast<std::int64_t>(d) * d / 1024)) +
                 (noise() & 0x3FF);
  Body b{};
  b[0] = kAccepted;
  b[1] = group;
  if (group == proto::group::AfSample) {
    put32(b, 2, v, 4);
    put32(b, 6, v + v / 2, 4);
    put32(b, 10, v / 2, 4);
  } else {
    // The other group packs 3-, 4- and 3-byte values, then the focus position at 12.
    put32(b, 2, v & 0xFFFFFF, 3);
    put32(b, 5, v + v / 2, 4);
    put32(b, 9, (v / 2) & 0xFFFFFF, 3);
    put16(b, 12, focus.current(nowMs));
  }
  return b;
}

}  // namespace z3u70::sim
