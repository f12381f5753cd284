#pragma once
// The "Copy" page against the simulated camera (or a camera the test plays),
// with a folder for the files: open the page as the adjuster does, then
// click.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/camera_state.h"
#include "support/sim_harness.h"
#include "support/temp_dir.h"
#include "transfer/adjust_file.h"
#include "ui/tables.h"

namespace z3u70::testing {

// The service code typed, then the "Copy" tab chosen and read.
inline void openCopyPage(Harness& h) {
  h["Title"].userDblClick();
  h["pwl"].userSetText("qxtp");
  h["PageControl1"].userSelectPage(tables::Copy);
}

// Another camera's adjustment file: the tool's own writer over its words.
inline std::string otherCameraFile(std::uint32_t seed = 77) {
  return sim::CameraState(seed).adjustFileText();
}

class CopyRig {
 public:
  // baud 0: the camera answers at once; otherwise the line is paced and the
  // test moves the clock.
  explicit CopyRig(int baud = 0) : h(options(baud)) {
    settle();
    openCopyPage(h);
    settle();
  }

  SimHarness h;
  TempDir dir;

  Control& operator[](const std::string& name) { return h[name]; }
  void click(const char* name) {
    h[name].userClick();
    h.run();
  }
  // Commands the camera has received since mark().
  void mark() { mark_ = h.sim->received().size(); }
  std::vector<sim::Received> since() const {
    const auto& all = h.sim->received();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end()};
  }
  // Moves the paced clock until the camera has received n commands since mark().
  void runUntilReceived(std::size_t n) {
    for (int guard = 0; guard < 10'000'000 && h.sim->received().size() < mark_ + n; ++guard)
      h.loop.advance(1);
  }
  // Moves the clock until the link has settled (the page reads done).
  void settle() {
    h.run();
    for (int guard = 0; guard < 100'000 && !h.w().settled(); ++guard) h.loop.advance(1);
  }
  // Moves the clock until the page has nothing running.
  void runUntilDone() {
    for (int guard = 0; guard < 10'000'000 && h.w().copyPage.running(); ++guard) h.loop.advance(1);
    h.run();
  }
  const std::string& result() { return h["CopyResult"].caption(); }
  std::string file(const char* name, const std::string& bytes) {
    const std::string p = dir.file(name);
    writeAll(p, bytes);
    return p;
  }

 private:
  static sim::SimOptions options(int baud) {
    sim::SimOptions o;
    o.baud = baud;
    return o;
  }
  std::size_t mark_ = 0;
};

// A payload's first bytes, for comparing with what the camera received.
inline std::vector<std::uint8_t> head(const sim::Received& r, std::size_t n) {
  return {r.p.begin(), r.p.begin() + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace z3u70::testing
