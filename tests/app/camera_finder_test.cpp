// Camera -> Find cameras... through the model, as the adjuster clicks it,
// against one line of several simulated cameras.
#include "app/camera_finder.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "support/sim_harness.h"
#include "transfer/copy_rig.h"

namespace z3u70 {
namespace {

using testing::SimHarness;

// Builds a simulated line with cameras at IDs 1, 5 and 9. The expected listing and the picks below
// depend on this order: pick(1) is the second line listed, which is camera 5.
sim::SimOptions line159() {
  sim::SimOptions o;
  o.ids = {1, 5, 9};
  return o;
}

// The window as it opens on that line: ID 1, the "Easy" page read.
struct Finder {
  // Runs the harness, then advances the fake clock one millisecond at a time until the window
  // reports settled. The 200,000-step cap ends a stuck test instead of letting it hang.
  Finder() : h(line159()) { settle(); }
  CameraFinder& f() { return h.w().finder; }
  void settle() {
    h.run();
    for (int guard = 0; guard < 200'000 && !h.w().settled(); ++guard) h.loop.advance(1);
  }
  void runScanToEnd() {
    // Steps 5 ms at a time while the finder runs, for at most 200,000 ms. The ASSERT fails the
    // test if the scan is still running at the cap.
    for (int ms = 0; f().running() && ms < 200'000; ms += 5) h.loop.advance(5);
    ASSERT_FALSE(f().running());
  }
  // The ID bytes of the frames the cameras received since `from`.
  std::vector<int> idsSince(std::size_t from) const {
    // Copies the ID of each frame received from index `from` on. Callers take `from` as
    // received().size() just before an action, so only frames caused by that action are counted.
    std::vector<int> out;
    const auto& all = h.sim->received();
    for (std::size_t i = from; i < all.size(); ++i) out.push_back(all[i].id);
    return out;
  }
  SimHarness h;
  // Counts calls to the finder's opened and closed events, once a test hooks them.
  int opened = 0, closed = 0;
};

TEST(CameraFinder, TheClickListsTheCamerasOnTheLineAndAPickTalksToOne) {
  Finder t;
  t.f().events.opened = [&] { ++t.opened; };
  t.f().events.closed = [&] { ++t.closed; };
  std::vector<int> progress;
  // Records asked() at every change. The sortedness check below shows the progress never goes
  // backwards.
  t.f().events.changed = [&] { progress.push_back(t.f().asked()); };
  t.h["FindCameras1"].userClick();
  EXPECT_EQ(t.opened, 1);
  EXPECT_TRUE(t.f().running());
  // 256 here and at the end means the click asks every one-byte ID, 0 through 255.
  EXPECT_EQ(t.f().total(), 256);
  t.runScanToEnd();
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(t.f().asked(), 256);
  EXPECT_EQ(t.f().lines(), (std::vector<std::string>{"1  Z3U70 SIM 1  NTSC  Hi", "5  Z3U70 SIM 5  NTSC  Hi",
                                                     "9  Z3U70 SIM 9  NTSC  Hi"}));
  EXPECT_TRUE(t.f().isOpen());
  // With nothing picked yet, the Transmit Comm ID shows the camera talked to before the scan (ID
  // 1).
  EXPECT_EQ(t.h["IDUpDown"].position(), 1) << "back while nothing is picked";

  const std::size_t mark = t.h.sim->received().size();
  // Indexes lines() from 0, so 1 picks camera 5. The ID controls follow it, and every frame after
  // the mark must go to ID 5.
  ASSERT_TRUE(t.f().pick(1));
  EXPECT_EQ(t.closed, 1);
  EXPECT_FALSE(t.f().isOpen());
  EXPECT_EQ(t.h["IDUpDown"].position(), 5);
  EXPECT_EQ(t.h["IDEdit"].text(), "5");
  t.settle();
  const auto ids = t.idsSince(mark);
  ASSERT_FALSE(ids.empty()) << "the page is read";
  for (int id : ids) EXPECT_EQ(id, 5);
  EXPECT_EQ(t.h["CName"].text().substr(0, 11), "Z3U70 SIM 5");
  EXPECT_TRUE(t.h.dialogs.notices.empty());
}

TEST(CameraFinder, NoPickWhileTheScanRunsNorOfACameraNotListed) {
  Finder t;
  t.h["FindCameras1"].userClick();
  t.h.loop.advance(2000);  // camera 1 found, the asking goes on
  ASSERT_TRUE(t.f().running());
  ASSERT_FALSE(t.f().lines().empty());
  // A pick is refused while the scan runs, even with a line already listed.
  EXPECT_FALSE(t.f().pick(0));
  EXPECT_TRUE(t.f().running());
  t.runScanToEnd();
  // Index 3 is past the three listed lines, so it is refused and the window stays open.
  EXPECT_FALSE(t.f().pick(3));
  EXPECT_TRUE(t.f().isOpen());
  EXPECT_EQ(t.h["IDUpDown"].position(), 1);
}

TEST(CameraFinder, CancelOrCloseWithoutAPickReadsTheCameraTalkedToBefore) {
  struct Case {
    const char* what;
    bool scanEnds;  // the scan runs to its end before the window closes
    void (*act)(CameraFinder&);
  };
  const Case cases[] = {
      {"Cancel mid-scan", false, [](CameraFinder& f) { f.cancel(); }},
      {"closed mid-scan", false, [](CameraFinder& f) { f.close(); }},
      {"closed after the scan", true, [](CameraFinder& f) { f.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Finder t;
    // The window talks to 9 before the scan, so ending without a pick must restore 9, not the
    // starting ID of 1.
    t.h["IDEdit"].userSetText("9");
    t.settle();
    t.h["FindCameras1"].userClick();
    if (c.scanEnds) {
      t.runScanToEnd();
    } else {
      // Past ID 5: the page's controls now show what the scan read last.
      for (int ms = 0; t.f().asked() < 7 && ms < 100'000; ms += 5) t.h.loop.advance(5);
    }
    // At least IDs 1 and 5 have answered before asked() reaches 7.
    const int found = static_cast<int>(t.f().lines().size());
    EXPECT_GE(found, 2);
    c.act(t.f());
    EXPECT_FALSE(t.f().running());
    EXPECT_EQ(t.h["IDUpDown"].position(), 9);
    const std::size_t mark = t.h.sim->received().size();
    t.settle();
    const auto ids = t.idsSince(mark);
    // ids[0] may be the probe still in flight when the scan stopped, which is why the check below
    // starts at index 1.
    ASSERT_FALSE(ids.empty()) << "the page is read again";
    // At most the probe that was on its way when it was cancelled.
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], 9);
    EXPECT_EQ(t.h["CName"].text().substr(0, 11), "Z3U70 SIM 9");
    EXPECT_EQ(static_cast<int>(t.f().lines().size()), found) << "what was found stays listed";
    for (const auto& l : t.f().lines())
      EXPECT_EQ(l.find("could not be read"), std::string::npos) << l << ": not read is not a failed read";
    // A close after the Cancel reads nothing more.
    const std::size_t after = t.h.sim->received().size();
    // A second close after the scan has ended must put nothing more on the line.
    t.f().close();
    t.settle();
    EXPECT_EQ(t.h.sim->received().size(), after);
    EXPECT_FALSE(t.f().isOpen());
  }
}

TEST(CameraFinder, ACameraPickedAfterCancelIsReadOnceTheReadBeforeHasEnded) {
  Finder t;
  t.h["FindCameras1"].userClick();
  for (int ms = 0; t.f().asked() < 7 && ms < 100'000; ms += 5) t.h.loop.advance(5);
  t.f().cancel();
  // Lets the re-read of the camera talked to before start, so that pick() comes while that read is
  // running.
  t.h.run();                   // the read of camera 1 starts
  ASSERT_TRUE(t.f().pick(1));  // 5, found before the cancel, not read
  t.settle();
  EXPECT_EQ(t.h["IDUpDown"].position(), 5);
  EXPECT_EQ(t.h["CName"].text().substr(0, 11), "Z3U70 SIM 5");
}

TEST(CameraFinder, TheClickIsRefusedWhileATransferHoldsTheLink) {
  // Starts a copy at 9600 baud, which holds the link until runUntilDone().
  testing::CopyRig rig(9600);
  rig.h.dialogs.saveAnswers.push_back(rig.dir.file("cam.dat"));
  rig.click("CtopOK2");
  ASSERT_TRUE(rig.h.w().copyPage.running());
  rig.mark();
  rig["FindCameras1"].userClick();
  EXPECT_FALSE(rig.h.w().finder.isOpen());
  EXPECT_FALSE(rig.h.w().finder.running());
  rig.runUntilDone();
  // 0x5F is the second payload byte of the scan's ID probes, so no probe went out during the copy.
  for (const auto& r : rig.since()) EXPECT_NE(r.p[1], 0x5F) << "no camera was asked for its ID";
}

TEST(CameraFinder, TheClickIsRefusedWhileThePageIsRead) {
  SimHarness h(line159());
  h.run();
  h["ReLoad"].userClick();
  ASSERT_TRUE(h.w().reader.reading());
  h["FindCameras1"].userClick();
  EXPECT_FALSE(h.w().finder.isOpen());
  // No Comm-group read reached the simulator, so the refused click sent no probe.
  EXPECT_EQ(h.sim->count(proto::kRead, proto::group::Comm), 0);
}

TEST(CameraFinder, NothingElseGoesOutWhileTheScanRuns) {
  Finder t;
  t.h["FindCameras1"].userClick();
  t.h.loop.advance(500);
  const std::size_t mark = t.h.sim->received().size();
  t.h["ReLoad"].userClick();
  t.h["Reset1"].userClick();
  t.runScanToEnd();
  const auto& all = t.h.sim->received();
  // Every frame after the mark starts with kRead, so neither click put a write on the line while
  // the scan ran.
  for (std::size_t i = mark; i < all.size(); ++i) EXPECT_EQ(all[i].p[0], proto::kRead) << i;
}

}  // namespace
}  // namespace z3u70
