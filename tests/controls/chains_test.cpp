// Operations of several exchanges, from the user's click to the last
// answer, against the simulated camera on a line paced at 9600 baud: the
// frames the camera receives, in order, and what the controls show once
// the tool has settled (as the command line judges it).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "paced_camera.h"

namespace z3u70::testing {
namespace {

using Act = std::function<void(Paced&)>;

// One table row. The test runs its parts in this order: camera, a ReLoad of the page, prepare,
// act, then the wire comparison and check, with the tool settled after each step.
struct Chain {
  const char* what;
  Act camera;   // the camera's state before the page is read
  Act prepare;  // what the adjuster did before (its frames are not counted)
  Act act;      // the click under test
  // The frames expected from act alone, matched against what the camera received after prepare had
  // settled.
  std::vector<WireRun> wire;
  Act check;  // what the tool shows afterwards
};

// A short alias for pl that keeps the frame lists in the table compact.
Frame p(std::initializer_list<std::uint8_t> bytes) {
  return pl(bytes);
}

// A no-op for any part a row does not need.
const Act nothing = [](Paced&) {};

TEST(Chains, RunFromTheClickToTheLastAnswerAndSettle) {
  // A title chunk: "!" 0x10 0x01, the chunk number, five codes high byte first.
  auto chunk = [](std::uint8_t c, std::array<std::uint16_t, 5> codes) {
    // For example, chunk 0 with a first code of 0x000C begins 21 10 01 00 00 0C. Every chunk is 4
    // + 5 × 2 = 14 bytes.
    Frame f = {0x21, 0x10, 0x01, c};
    for (auto code : codes) {
      f.push_back(static_cast<std::uint8_t>(code >> 8));
      f.push_back(static_cast<std::uint8_t>(code & 0xFF));
    }
    return f;
  };
  // Padding for chunks 1 to 3; the five characters of "CAM-1" fill chunk 0.
  const std::array<std::uint16_t, 5> spaces = {0x00FD, 0x00FD, 0x00FD, 0x00FD, 0x00FD};

  const Chain chains[] = {
      // ---- "Line" -------------------------------------------------------------------
      {"IRIS set: digital zoom off, then the adjustment mode",
       nothing,
       [](Paced& t) { t.openLine(); },
       [](Paced& t) { t["IRISAdjustSet"].userClick(); },
       {{p({0x21, 0x45, 0x06, 0x00})}, {p({0x21, 0x48, 0x03, 0x00})}},
       [](Paced& t) {
         expectEnabled(t, {"BiasNum", "BiasSpinButton", "IRISAdjustExit"}, true);
         expectEnabled(t, {"IRISAdjustSet", "AdjustGo"}, false);
         // The enter frame ended in 0x00 and the camera's irisAdjust now reads 0. The exit row
         // below sends 0x01 and expects 1.
         EXPECT_EQ(t.h.cam().irisAdjust, 0);
       }},
      {"IRIS bias stepped in the mode (its down arrow raises it)",
       nothing,
       [](Paced& t) {
         t.openLine();
         t["IRISAdjustSet"].userClick();
         // Settling inside prepare puts the adjustment mode, and the controls it enables, in place
         // before the step under test.
         EXPECT_TRUE(t.settle());
       },
       [](Paced& t) { t["BiasSpinButton"].userStep(-1); },
       {{p({0x21, 0x53, 0x81})}},
       [](Paced& t) { EXPECT_EQ(t.h.cam().irisBias, 0x81); }},
      {"IRIS exit",
       nothing,
       [](Paced& t) {
         t.openLine();
         t["IRISAdjustSet"].userClick();
         EXPECT_TRUE(t.settle());
       },
       [](Paced& t) { t["IRISAdjustExit"].userClick(); },
       {{p({0x21, 0x48, 0x03, 0x01})}},
       [](Paced& t) {
         expectEnabled(t, {"IRISAdjustSet", "AdjustGo"}, true);
         expectEnabled(t, {"BiasNum", "BiasSpinButton", "IRISAdjustExit"}, false);
         EXPECT_EQ(t.h.cam().irisAdjust, 1);
       }},
      {"Adjust Go: digital zoom off, start, wait for the end, stop",
       nothing,
       [](Paced& t) { t.openLine(); },
       [](Paced& t) { t["AdjustGo"].userClick(); },
       {{p({0x21, 0x45, 0x06, 0x00})},
        {p({0x21, 0x45, 0x04, 0x00})},
        {p({0x21, 0x46})},
        {p({0x21, 0x45, 0x04, 0x01})}},
       [](Paced& t) {
         // After the stop, both buttons are enabled again for another run.
         expectEnabled(t, {"AdjustGo", "IRISAdjustSet"}, true);
         EXPECT_EQ(t.h.cam().lensAdjustEndMs, -1);
       }},
      // ---- interlocked pairs --------------------------------------------------------
      {"BLC ON while PEAK is ON: the camera switched PEAK off, which the tool adopts",
       [](Paced& t) { t.h.cam().peak = 1; },
       nothing,
       [](Paced& t) { t["BLC"].userSelect(1); },
       {{p({0x21, 0x18, 0x00, 0x01})}, {p({0x31, 0x48, 0x00, 0x00})}},
       [](Paced& t) {
         // PEAK reads 0 because the tool read PEAK back after the BLC write and adopted what the
         // camera reported.
         EXPECT_EQ(t["BLC"].itemIndex(), 1);
         EXPECT_EQ(t["PEAK"].itemIndex(), 0);
         expectEnabled(t, {"BLC", "PEAK", "BLCCheck01", "BLCCheck48", "BLCSensBar"}, true);
         expectEnabled(t, {"PeakOnBar"}, false);
       }},
      {"PEAK ON while BLC is ON",
       [](Paced& t) { t.h.cam().blc = 1; },
       nothing,
       [](Paced& t) { t["PEAK"].userSelect(1); },
       {{p({0x21, 0x48, 0x00, 0x00, 0x01})}, {p({0x31, 0x18, 0x00})}},
       [](Paced& t) {
         // After the tool reads BLC back, BLC shows OFF and its own controls are disabled.
         EXPECT_EQ(t["BLC"].itemIndex(), 0);
         expectEnabled(t, {"BLC", "PEAK", "PeakOnBar"}, true);
         expectEnabled(t, {"BLCCheck01", "BLCSensBar"}, false);
       }},
      // ALC's click handler runs from the decoder while AES waits: it sends
      // nothing and gives AES back.
      {"AES AUTO while ALC is AUTO: ALC goes FIX without being sent back",
       nothing,
       nothing,
       [](Paced& t) { t["AES"].userSelect(0); },
       {{p({0x21, 0x48, 0x02, 0x00, 0x00})}, {p({0x31, 0x48, 0x01, 0x00})}},
       [](Paced& t) {
         // ALC item 1 is the FIX named in the row's title. ALC's fix bar is enabled while its auto
         // bar is not.
         EXPECT_EQ(t["ALC"].itemIndex(), 1);
         expectEnabled(t, {"AES", "ALC", "ALCFixBar", "AESAutoBar"}, true);
         expectEnabled(t, {"ALCAutoBar", "AESFixBox"}, false);
       }},
      {"ALC AUTO while AES is AUTO",
       [](Paced& t) {
         // ALC starts FIX and AES starts AUTO, the mirror of the row before.
         t.h.cam().alc = 1;
         t.h.cam().aes = 0;
       },
       nothing,
       [](Paced& t) { t["ALC"].userSelect(0); },
       {{p({0x21, 0x48, 0x01, 0x00, 0x00})}, {p({0x31, 0x48, 0x02, 0x00})}},
       [](Paced& t) {
         EXPECT_EQ(t["AES"].itemIndex(), 1);
         expectEnabled(t, {"AES", "ALC", "ALCAutoBar", "AESFixBox"}, true);
       }},
      // ---- white balance, phase, freeze ---------------------------------------------
      {"AWB Enter: three busy polls, then the level goes to 4",
       [](Paced& t) { t.h.cam().wbMode = 1; },
       [](Paced& t) { t["AWBBar"].userSetPosition(6); },
       [](Paced& t) { t["AWB"].userClick(); },
       {{p({0x21, 0x1B, 0x04})}, {p({0x31, 0x1B, 0x04}), 4}, {p({0x21, 0x1B, 0x06, 0x04})}},
       [](Paced& t) {
         // The bar stood at 6 before the run and the run's result is 4, so a level write of 4
         // follows the four polls.
         expectEnabled(t, {"wb_select", "AWB", "AWBBar"}, true);
         EXPECT_EQ(t["AWBBar"].position(), 4);
         EXPECT_EQ(t.h.cam().awbLevel, 4);
       }},
      {"AWB Enter with the level at 4 already: the last poll ends the run",
       [](Paced& t) { t.h.cam().wbMode = 1; },
       nothing,
       [](Paced& t) { t["AWB"].userClick(); },
       {{p({0x21, 0x1B, 0x04})}, {p({0x31, 0x1B, 0x04}), 4}},
       [](Paced& t) {
         // The bar is already at 4, so no level write goes out after the polls.
         expectEnabled(t, {"wb_select", "AWB", "AWBBar"}, true);
         EXPECT_EQ(t["AWBBar"].position(), 4);
         EXPECT_EQ(t.h.cam().awbLevel, 4);
       }},
      {"Phase ON: the range read enables the phase controls",
       nothing,
       nothing,
       [](Paced& t) { t["Sync"].userSelect(1); },
       {{p({0x21, 0x1C, 0x00, 0x01})}, {p({0x31, 0x1C, 0x00})}},
       [](Paced& t) {
         expectEnabled(t, {"Sync", "PhaseBar", "PhaseLevel"}, true);
         // The bar's range comes from the range read that followed the Sync write.
         EXPECT_EQ(t["PhaseBar"].min(), -0x0180);
         EXPECT_EQ(t["PhaseBar"].max(), 0x0180);
       }},
      {"Freeze ON locks the reverse boxes and the lens",
       nothing,
       nothing,
       [](Paced& t) { t["Freeze"].userSelect(1); },
       {{p({0x21, 0x1A, 0x03, 0x01})}},
       [](Paced& t) {
         // Freeze locks these controls without reading anything back: the wire holds a single
         // write.
         expectEnabled(t, {"HRev", "VRev"}, false);
         expectEnabled(t, kLensControls, false);
       }},
      // ---- lens -----------------------------------------------------------------------
      {"Initial clicked OFF and ON before the answer: one command",
       nothing,
       nothing,
       [](Paced& t) {
         // The second select comes before the first one's answer and is dropped. Initial shows OFF
         // (item 0) and the lens controls stay locked.
         t["Initial"].userSelect(0);
         t["Initial"].userSelect(1);
       },
       {{p({0x21, 0x49, 0x00})}},
       [](Paced& t) {
         EXPECT_EQ(t["Initial"].itemIndex(), 0);
         expectEnabled(t, {"Initial"}, true);
         expectEnabled(t, kLensControls, false);
       }},
      {"Get clicked twice: one zoom read, then the focus read",
       nothing,
       nothing,
       [](Paced& t) {
         // The second click arrives while the first click's chain is running and starts nothing,
         // so the wire shows one zoom read and one focus read.
         t["GetZoomCurrent"].userClick();
         t["GetZoomCurrent"].userClick();
       },
       {{p({0x31, 0x45, 0x00})}, {p({0x31, 0x45, 0x01})}},
       [](Paced& t) { expectEnabled(t, kLensControls, true); }},
      {"Digital zoom x10 (then x8 before the answer, ignored): the zoom range grows",
       nothing,
       nothing,
       [](Paced& t) {
         // Item 5 is x10 and item 4 is x8, as the row title gives. The second select is ignored,
         // so the item stays at 5.
         t["DigitalZoom"].userSelect(5);
         t["DigitalZoom"].userSelect(4);
       },
       {{p({0x21, 0x45, 0x06, 0x05})}, {p({0x31, 0x45, 0x00})}, {p({0x31, 0x45, 0x01})}},
       [](Paced& t) {
         // The zoom range grown by the x10 write, as read back afterwards: 0x1000 to 0x229B.
         EXPECT_EQ(t["ZoomStepBar"].min(), 0x1000);
         EXPECT_EQ(t["ZoomStepBar"].max(), 0x229B);
         EXPECT_EQ(t["DigitalZoom"].itemIndex(), 5);
         expectEnabled(t, kLensControls, true);
       }},
      {"Recall in current-check mode: zoom polled, then focus, until arrival",
       [](Paced& t) {
         // Stored position "05" lives at index 4: the number minus one.
         t.h.cam().storedPositions[4] = {0x1400, 0x0900};
       },
       [](Paced& t) {
         t["CurrentCheck"].userClick();
         t["PositionNo"].userSetText("05");
       },
       [](Paced& t) { t["PosLoad"].userClick(); },
       {{p({0x31, 0x52, 0x01, 0x05})}, {p({0x31, 0x45, 0x00}), kSeveral}, {p({0x31, 0x45, 0x01})}},
       [](Paced& t) {
         // Once arrived, targets and current readings show the stored values 1400 and 0900.
         EXPECT_EQ(t["ZoomStep"].text(), "1400");
         EXPECT_EQ(t["CurrentZoom"].text(), "1400");
         EXPECT_EQ(t["FocusStep"].text(), "0900");
         EXPECT_EQ(t["CurrentFocus"].text(), "0900");
         expectEnabled(t, kLensControls, true);
       }},
      {"Zoom target in current-check mode",
       nothing,
       [](Paced& t) { t["CurrentCheck"].userClick(); },
       [](Paced& t) { t["ZoomStep"].userSetText("1400"); },
       {{p({0x21, 0x45, 0x00, 0x14, 0x00})}, {p({0x31, 0x45, 0x00}), kSeveral}, {p({0x31, 0x45, 0x01})}},
       [](Paced& t) {
         EXPECT_EQ(t["CurrentZoom"].text(), "1400");
         expectEnabled(t, kLensControls, true);
       }},
      {"One-push AF in current-check mode: the focus is polled to its end",
       nothing,
       [](Paced& t) { t["CurrentCheck"].userClick(); },
       [](Paced& t) { t["OnePushAF"].userClick(); },
       {{p({0x21, 0x45, 0x03})}, {p({0x31, 0x45, 0x01}), kSeveral}},
       [](Paced& t) {
         // The focus is polled until its current reading matches the target.
         EXPECT_EQ(t["CurrentFocus"].text(), t["FocusStep"].text());
         EXPECT_NE(t["CurrentFocus"].text(), "0600");
         expectEnabled(t, kLensControls, true);
       }},
      // ---- title and presets ---------------------------------------------------------
      {"Title \"CAM-1\" in four chunks",
       nothing,
       [](Paced& t) { t["CName"].userSetText("CAM-1"); },
       [](Paced& t) { t["SetTitle"].userClick(); },
       {{chunk(0, {0x000C, 0x000A, 0x0016, 0x0069, 0x0001})},
        {chunk(1, spaces)},
        {chunk(2, spaces)},
        {chunk(3, spaces)}},
       [](Paced& t) {
         // Four chunks of five codes make 20 characters, so the name is padded with spaces to 20.
         EXPECT_EQ(t["CName"].text(), "CAM-1               ");
         expectEnabled(t, {"SetTitle"}, true);
       }},
      {"Preset Enter while ON: one command, Preset shows OFF, Enter disabled",
       nothing,
       [](Paced& t) {
         // Preset is turned ON first so that Enter is enabled for the click.
         t["Preset"].userSelect(1);
         EXPECT_TRUE(t.settle());
         EXPECT_TRUE(t["PresetSet"].enabled());
       },
       [](Paced& t) { t["PresetSet"].userClick(); },
       {{p({0x21, 0x20, 0x00})}},
       [](Paced& t) {
         // After Enter, Preset shows OFF, the camera's preset is 0 and Enter is disabled again.
         EXPECT_EQ(t["Preset"].itemIndex(), 0);
         expectEnabled(t, {"PresetSet"}, false);
         EXPECT_EQ(t.h.cam().preset, 0);
       }},
  };
  for (const auto& c : chains) {
    SCOPED_TRACE(c.what);
    // A fresh Paced for each row, so no row's camera or controls carry into the next.
    Paced t;
    c.camera(t);
    t["ReLoad"].userClick();  // the page as the camera now is
    ASSERT_TRUE(t.settle());
    c.prepare(t);
    ASSERT_TRUE(t.settle());
    // Counting starts after prepare has settled, so prepare's frames are left out.
    const std::size_t from = t.h.sim->received().size();
    c.act(t);
    EXPECT_TRUE(t.settle()) << "still busy";
    const auto got = t.wire(from);
    EXPECT_TRUE(matches(got, c.wire)) << "sent:\n" << show(got) << "expected:\n" << show(c.wire);
    c.check(t);
    // Once settled, two more seconds of simulated time must bring no further frame: no stray poll
    // and no retry.
    const std::size_t settledAt = t.h.sim->received().size();
    t.h.loop.advance(2000);
    EXPECT_EQ(t.h.sim->received().size(), settledAt) << "nothing follows once settled";
    // No row may raise a dialog message.
    EXPECT_TRUE(t.h.dialogs.messages.empty());
  }
}

}  // namespace
}  // namespace z3u70::testing
