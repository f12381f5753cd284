// Motion detection on the "Easy2" page: each control's command, the 48-cell
// area packed into six bytes, and the camera's settings unpacked into the
// controls by the page's read.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "easy2_page.h"
#include "status/cell_grid.h"

namespace z3u70::testing {
namespace {

// Grid boxes are numbered 1 to 48 and named by `gridBoxName`.
std::string cell(int k) {
  return gridBoxName("MoCheck", k);
}

// The camera has detection on, so that level, time and area can be used,
// and an empty area.
void detecting(sim::CameraState& c) {
  // With an empty area, each single click below sets exactly one bit.
  c.motion.detect = 1;
  c.motion.area = {};
}

// The area goes out as six bytes of eight cells each, lowest bit first. Cell 1 is 0x01 in the
// first byte, cell 16 is 0x80 in the second, and cell 48 is 0x80 in the sixth.
TEST(MotionDetection, EachControlSendsItsCommand) {
  const struct {
    const char* what;
    std::function<void(Easy2Page&)> act;
    std::vector<Frame> sent;
  } rows[] = {
      {"only the top-left cell",
       [](Easy2Page& p) { p[cell(1)].userClick(); },
       {pl({0x21, 0x5C, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00})}},
      {"only the bottom-right cell",
       [](Easy2Page& p) { p[cell(48)].userClick(); },
       {pl({0x21, 0x5C, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80})}},
      {"the second row's last cell",
       [](Easy2Page& p) { p[cell(16)].userClick(); },
       {pl({0x21, 0x5C, 0x02, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00})}},
      {"Motion Level MAX", [](Easy2Page& p) { p["MoLv"].userSelect(7); }, {pl({0x21, 0x5C, 0x01, 0x07})}},
      {"Motion Time 60sec", [](Easy2Page& p) { p["MoTime"].userSelect(2); }, {pl({0x21, 0x5C, 0x03, 0x02})}},
      {"Detection OFF", [](Easy2Page& p) { p["MoDetect"].userSelect(0); }, {pl({0x21, 0x5C, 0x00, 0x00})}},
      {"OSD on, then off",
       [](Easy2Page& p) {
         p["MoOSD"].userClick();
         // The first OSD command is answered before the second click, so two separate frames (on,
         // then off) are expected.
         p.h.run();
         p["MoOSD"].userClick();
       },
       {pl({0x21, 0x5C, 0x04, 0x01}), pl({0x21, 0x5C, 0x04, 0x00})}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Easy2Page page(detecting);
    r.act(page);
    page.h.run();
    EXPECT_EQ(page.received(), r.sent);
  }
}

// Clicks run in order from cell 1 to cell 48. The ninth click (sent[8]) finds the first byte
// already 0xFF and adds 0x01 to the second byte. The last click sends all six bytes as 0xFF, and
// the simulated camera holds the same area.
TEST(MotionDetection, EveryCellClickSendsTheWholeGridAndAFullGridIsSixFF) {
  Easy2Page page(detecting);
  for (int k = 1; k <= kGridBoxes; ++k) {
    page[cell(k)].userClick();
    page.h.run();
  }
  const auto sent = page.received();
  ASSERT_EQ(sent.size(), 48u);
  EXPECT_EQ(sent[0], pl({0x21, 0x5C, 0x02, 0x01}));
  EXPECT_EQ(sent[8], pl({0x21, 0x5C, 0x02, 0xFF, 0x01})) << "the first cell of the second row";
  EXPECT_EQ(sent.back(), pl({0x21, 0x5C, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(page.h.cam().motion.area, (std::array<std::uint8_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(MotionDetection, TheReadShowsTheCamerasSettingsAndDetectionOffDisablesLevelTimeAndArea) {
  const struct {
    const char* what;
    sim::CameraState::Motion camera;
    bool usable;  // level, time and area
  } rows[] = {
      {"detection on",
       {.detect = 1, .level = 5, .time = 2, .osd = 1, .osdUd = 1, .area = {0x01, 0, 0, 0, 0, 0x80}},
       true},
      {"detection off, the rest still written",
       {.detect = 0, .level = 5, .time = 2, .osd = 0, .osdUd = 1, .area = {0x01, 0, 0, 0, 0, 0x80}},
       false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The whole motion state is replaced before the page is read, so every control is filled from
    // these values.
    Easy2Page page([&r](sim::CameraState& c) { c.motion = r.camera; });
    EXPECT_EQ(page["MoDetect"].itemIndex(), r.camera.detect);
    EXPECT_EQ(page["MoLv"].itemIndex(), 5);
    EXPECT_EQ(page["MoTime"].itemIndex(), 2);
    EXPECT_EQ(page["MoOSD"].checked(), r.camera.osd != 0);
    EXPECT_EQ(page["MoOSDUD"].itemIndex(), 1);
    // The OSD position control is usable only while OSD is checked, in both rows.
    EXPECT_EQ(page["MoOSDUD"].enabled(), r.camera.osd != 0);
    std::string cells;
    for (int k = 1; k <= kGridBoxes; ++k) cells += page[cell(k)].checked() ? '#' : '.';
    // Area bytes 0x01 and 0x80 light cell 1 and cell 48 only.
    EXPECT_EQ(cells, "#" + std::string(46, '.') + "#") << "top left and bottom right";
    // "MoArea2" stands for the grid here. Level, time and area follow the detect switch.
    for (const char* n : {"MoLv", "MoTime", "MoArea2"}) EXPECT_EQ(page[n].enabled(), r.usable) << n;
    // Filling controls from the read must not send any of them back to the camera.
    EXPECT_EQ(page.h.sim->count(0x21, 0x5C), 0) << "nothing was echoed while the page was read";
    // What the adjuster can still do: a disabled area takes no click.
    page[cell(2)].userClick();
    page.h.run();
    // A click on a disabled cell sends nothing; an enabled one sends one frame.
    EXPECT_EQ(page.received().size(), r.usable ? 1u : 0u);
  }
}

TEST(MotionDetection, DetectionAndOsdEnableWhatDependsOnThem) {
  Easy2Page page(detecting);
  // `detecting` leaves OSD at the simulator's value, which is off.
  EXPECT_FALSE(page["MoOSDUD"].enabled()) << "the camera's OSD is off";
  page["MoOSD"].userClick();
  // The dependent control is enabled at the click itself, before the command is answered.
  EXPECT_TRUE(page["MoOSDUD"].enabled());
  page.h.run();
  page["MoOSD"].userClick();
  EXPECT_FALSE(page["MoOSDUD"].enabled());
  page.h.run();
  // This drops the two OSD frames, so the final comparison covers only the detect switch.
  page.received();
  page["MoDetect"].userSelect(0);
  page.h.run();
  for (const char* n : {"MoLv", "MoTime", "MoArea2"}) EXPECT_FALSE(page[n].enabled()) << n;
  page["MoDetect"].userSelect(1);
  page.h.run();
  for (const char* n : {"MoLv", "MoTime", "MoArea2"}) EXPECT_TRUE(page[n].enabled()) << n;
  EXPECT_EQ(page.received(),
            (std::vector<Frame>{pl({0x21, 0x5C, 0x00, 0x00}), pl({0x21, 0x5C, 0x00, 0x01})}));
}

}  // namespace
}  // namespace z3u70::testing
