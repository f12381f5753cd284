#pragma once
// The "Easy2" page as the adjuster finds it: the tool started against the
// simulated camera, the tab chosen, the page read. What the camera received
// afterwards is what the clicks sent.
#include <functional>
#include <vector>

#include "support/sim_harness.h"
#include "ui/tables.h"

namespace z3u70::testing {

struct Easy2Page {
  SimHarness h;
  std::size_t seen = 0;

  // `camera` prepares the camera before the page is read.
  explicit Easy2Page(const std::function<void(sim::CameraState&)>& camera = {}) {
    if (camera) camera(h.cam());
    h["PageControl1"].userSelectPage(tables::Easy2);
    h.run();
    seen = h.sim->received().size();
  }
  // The payloads the camera received since the last look.
  std::vector<Frame> received() {
    std::vector<Frame> out;
    const auto& all = h.sim->received();
    for (; seen < all.size(); ++seen) out.emplace_back(all[seen].p.begin(), all[seen].p.end());
    return out;
  }
  Control& operator[](const std::string& name) { return h[name]; }
};

}  // namespace z3u70::testing
