#pragma once
// The main window and the simulated camera on a line paced like the real
// one, for operations that take the camera's time: what went over the wire
// as runs of equal frames, and a clock that runs until the tool has settled.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/sim_harness.h"
#include "ui/tables.h"

namespace z3u70::testing {

// A run of equal frames on the wire; kSeveral: two or more (polls).
constexpr int kSeveral = -1;
struct WireRun {
  Frame payload;
  int times = 1;
};

inline std::string payloadHex(const Frame& f) {
  std::string s;
  int n = static_cast<int>(f.size());
  while (n > 1 && f[static_cast<std::size_t>(n) - 1] == 0) --n;  // the zero tail says nothing
  char buf[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", f[static_cast<std::size_t>(i)]);
    s += buf;
  }
  return s;
}

inline std::string show(const std::vector<WireRun>& runs) {
  std::string s;
  for (const auto& r : runs)
    s += payloadHex(r.payload) +
         (r.times == 1          ? ""
          : r.times == kSeveral ? "x several"
                                : "x" + std::to_string(r.times)) +
         "\n";
  return s;
}

inline bool matches(const std::vector<WireRun>& actual, const std::vector<WireRun>& expected) {
  if (actual.size() != expected.size()) return false;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i].payload != expected[i].payload) return false;
    if (expected[i].times == kSeveral ? actual[i].times < 2 : actual[i].times != expected[i].times)
      return false;
  }
  return true;
}

// The main window and the simulated camera on a paced line, started and
// settled: the "Easy" page has been read.
struct Paced {
  SimHarness h;
  // baud 0: a camera that answers at once, in no time at all.
  explicit Paced(int baud = 9600) : h(options(baud), false) {
    h.w().link.addWireTap([this](const WireFrame& f) {
      if (f.outgoing && f.count == kCommandFrameSize)
        toolSent.emplace_back(f.bytes + 1, f.bytes + 1 + kPayloadSize);
    });
    h.w().FormCreate();
    EXPECT_TRUE(settle());
  }
  static sim::SimOptions options(int baud) {
    sim::SimOptions o;
    o.baud = baud;
    return o;
  }
  // Settled as the command line judges it: no page being read or queued,
  // no block in flight, no reply outstanding, no function-control timer.
  bool settled() { return h.w().settled(); }
  // Lets the line run until the tool has settled; false if it has not
  // within `limitMs`.
  bool settle(std::int64_t limitMs = 120'000) {
    const std::int64_t end = h.loop.nowMs() + limitMs;
    h.run();
    while (!settled() && h.loop.nowMs() < end) h.loop.advance(10);
    return settled();
  }
  // The camera's commands from `from` on, equal neighbours counted together.
  std::vector<WireRun> wire(std::size_t from) const {
    std::vector<Frame> payloads;
    const auto& got = h.sim->received();
    for (std::size_t i = from; i < got.size(); ++i) payloads.emplace_back(got[i].p.begin(), got[i].p.end());
    return runsOf(payloads, 0);
  }
  // The same, of what the tool has sent (some of it may still be on its way).
  std::vector<WireRun> sentSince(std::size_t from) const { return runsOf(toolSent, from); }
  static std::vector<WireRun> runsOf(const std::vector<Frame>& payloads, std::size_t from) {
    std::vector<WireRun> runs;
    for (std::size_t i = from; i < payloads.size(); ++i) {
      if (!runs.empty() && runs.back().payload == payloads[i])
        ++runs.back().times;
      else
        runs.push_back({payloads[i], 1});
    }
    return runs;
  }
  std::vector<Frame> toolSent;  // payloads of the command frames the tool wrote
  // The way an adjuster reaches a service page: service code, then the tab.
  void openPage(int page) {
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h["PageControl1"].userSelectPage(page);
    EXPECT_TRUE(settle());
  }
  void openLine() { openPage(tables::Line); }
  Control& operator[](const std::string& name) { return h[name]; }
};

inline void expectEnabled(Paced& p, const std::vector<const char*>& names, bool on) {
  for (const char* n : names) EXPECT_EQ(p[n].enabled(), on) << n;
}

// Every lens control of the "Easy" page.
inline const std::vector<const char*> kLensControls = {
    "ZoomStep",        "ZoomSpinButton", "ZoomStepBar",        "GetZoomCurrent", "FocusStep",
    "FocusSpinButton", "FocusStepBar",   "ZoomSpeedBar",       "FocusSpeedBar",  "DigitalZoom",
    "PushSW",          "AlarmNo",        "AlarmSpinButton",    "CurrentCheck",   "AutoFocus",
    "OnePushAF",       "PositionNo",     "PositionSpinButton", "PosLoad",        "PosSave"};

}  // namespace z3u70::testing
