// Every command a function control sends, byte for byte, on the main window
// model with the link free.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "controls/function_controls.h"
#include "free_link.h"

namespace z3u70::testing {
namespace {

// Formats each byte as two uppercase hex digits and a space, so {0x21, 0x1D} becomes "21 1D "
// (with a trailing space); frames are compared as these strings so a failing EXPECT_EQ prints
// readable bytes.
std::string hex(const Frame& f) {
  std::string s;
  // Room for two digits, the space and the terminating NUL; passing sizeof buf keeps snprintf
  // inside it.
  char buf[4];
  for (auto b : f) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  return s;
}

std::vector<std::string> hexAll(const std::vector<Frame>& frames) {
  std::vector<std::string> out;
  // Order is kept, so the comparison in the test checks both the count and the sequence of the
  // frames sent.
  for (const auto& f : frames) out.push_back(hex(f));
  return out;
}

// The command frames (camera ID 1) of payloads P0..P(n-1).
std::vector<std::string> expectedFrames(const std::vector<std::vector<std::uint8_t>>& payloads) {
  // Builds each expected frame the same way the tool must, so the table only has to list payloads.
  std::vector<std::string> out;
  for (const auto& p : payloads) {
    // Zero-initialised, so bytes after the payload stay 0 unless sealCommandFrame writes them.
    CommandBytes frame{};
    // The payload starts at index 1, leaving index 0 to the sealing; answerRead in free_link.h
    // likewise reads the command byte at f[1].
    for (std::size_t i = 0; i < p.size(); ++i) frame[1 + i] = p[i];
    // Given the payload length and camera ID 1, which is the ID the table's frames are expected to
    // carry.
    sealCommandFrame(frame, static_cast<int>(p.size()), 1);
    // The whole CommandBytes buffer is converted, not just the sealed length, so sent frames must
    // have that full fixed size to match.
    out.push_back(hex(Frame(frame.begin(), frame.end())));
  }
  return out;
}

using Action = std::function<void(Harness&)>;

// Every action first reveals the control, so controls on service pages or hidden ones still accept
// the simulated user input.
Action click(const std::string& n) {
  return [n](Harness& h) {
    reveal(h, n);
    h[n].userClick();
  };
}
// The index is the list item chosen; for example select("Color", 2) is expected to put 0x02 into
// the payload.
Action select(const std::string& n, int index) {
  return [n, index](Harness& h) {
    reveal(h, n);
    h[n].userSelect(index);
  };
}
// The text goes in as typed; the table expects "1A2b" to be sent as 0x1A 0x2B and "42" as 0x2A.
Action type(const std::string& n, const std::string& text) {
  return [n, text](Harness& h) {
    reveal(h, n);
    h[n].userSetText(text);
  };
}
// Direction is +1 or -1; the expected frames show stepping wraps, as P_ON_M_UpDown going down from
// 1 sends 0x40.
Action step(const std::string& n, int direction) {
  return [n, direction](Harness& h) {
    reveal(h, n);
    h[n].userStep(direction);
  };
}
// Moves a bar and lets its timer run out.
Action slide(const std::string& n, int position, int waitMs) {
  // waitMs must cover the bar's send interval for the value to go out; CromaRY and CromaBY use 50
  // ms each so both moves fall inside one 100 ms window and are expected as a single chroma frame.
  return [n, position, waitMs](Harness& h) {
    reveal(h, n);
    h[n].userSetPosition(position);
    h.loop.advance(waitMs);
  };
}
Action press(const std::string& n) {
  // Down and up happen with no time passing between them, and the table still expects two frames:
  // the move command, then the same command with 0x00.
  return [n](Harness& h) {
    reveal(h, n);
    h[n].userMouseDown();
    h[n].userMouseUp();
  };
}
Action then(Action a, Action b) {
  // Runs a fully before b on the same harness; no time passes between them unless one of the
  // actions advances the loop.
  return [a, b](Harness& h) {
    a(h);
    b(h);
  };
}
// The setup is just a first action; its frames are not separated from the action's, so the setups
// here change controls or shared state without anything being sent.
Action with(std::function<void(Harness&)> setup, Action a) {
  return then(std::move(setup), std::move(a));
}

// The mark as the camera last reported it.
std::function<void(Harness&)> markAt(std::uint16_t x, std::uint16_t y) {
  // Writes the window's shared mark directly, as if the camera had reported it; the Mark buttons
  // then send one step from here, for example Mark_up from (0x0102, 0x0304) expects Y 0x0303, and
  // Mark_left at X 0 expects 0xFFFF.
  return [x, y](Harness& h) {
    h.w().shared.MarkX = x;
    h.w().shared.MarkY = y;
  };
}

// One row of the table: a label for SCOPED_TRACE, the user action, and the payloads expected in
// send order, each turned into one frame.
struct Case {
  const char* what;
  Action action;
  // An empty inner list is not used; every case expects at least one frame.
  std::vector<std::vector<std::uint8_t>> payloads;
};

TEST(CommandTable, EveryControlSendsItsPayload) {
  // Grouped by the page the controls live on; cases on one page do not depend on each other.
  const Case cases[] = {
      // ---- "Easy" -------------------------------------------------------------
      {"SetTitle: chunk 0 of the title",
       with([](Harness& h) { h["CName"].setText("CAM-1"); }, click("SetTitle")),
       {{0x21, 0x10, 0x01, 0x00, 0x00, 0x0C, 0x00, 0x0A, 0x00, 0x16, 0x00, 0x69, 0x00, 0x01}}},
      {"Ctitlepos", select("Ctitlepos", 1), {{0x21, 0x10, 0x03, 0x01}}},
      {"HRev", click("HRev"), {{0x21, 0x1D, 0x05, 0x01}}},
      {"VRev", click("VRev"), {{0x21, 0x1D, 0x04, 0x01}}},
      {"RevSet", click("RevSet"), {{0x21, 0x1D, 0x06}}},
      {"PosiNega", select("PosiNega", 1), {{0x21, 0x1D, 0x07, 0x01}}},
      {"Freeze", select("Freeze", 1), {{0x21, 0x1A, 0x03, 0x01}}},
      {"Select", select("Select", 1), {{0x21, 0x1A, 0x04, 0x01}}},
      {"Priority", select("Priority", 1), {{0x21, 0x1A, 0x05, 0x01}}},
      {"AGCBar", slide("AGCBar", 7, 300), {{0x21, 0x1A, 0x01, 0x07}}},
      {"SENSBar", slide("SENSBar", 8, 300), {{0x21, 0x1A, 0x02, 0x08}}},
      {"Initial", select("Initial", 1), {{0x21, 0x49, 0x01}}},
      {"BLC", select("BLC", 1), {{0x21, 0x18, 0x00, 0x01}}},
      {"BLC area: two boxes within the interval go out as one command",
       then(click("BLCCheck01"), then(click("BLCCheck48"), [](Harness& h) { h.loop.advance(300); })),
       {{0x21, 0x19, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80}}},
      {"BLCSensBar", slide("BLCSensBar", 7, 300), {{0x21, 0x50, 0x07}}},
      {"PEAK", select("PEAK", 1), {{0x21, 0x48, 0x00, 0x00, 0x01}}},
      {"PeakOnBar", slide("PeakOnBar", 6, 300), {{0x21, 0x48, 0x00, 0x01, 0x06}}},
      {"ALC", select("ALC", 1), {{0x21, 0x48, 0x01, 0x00, 0x01}}},
      {"ALCAutoBar", slide("ALCAutoBar", 5, 300), {{0x21, 0x48, 0x01, 0x01, 0x00, 0x05}}},
      {"ALCFixBar", slide("ALCFixBar", 4, 300), {{0x21, 0x48, 0x01, 0x01, 0x01, 0x04}}},
      {"AES", select("AES", 1), {{0x21, 0x48, 0x02, 0x00, 0x01}}},
      {"AESAutoBar", slide("AESAutoBar", 3, 300), {{0x21, 0x48, 0x02, 0x01, 0x00, 0x03}}},
      {"AESFixBox", select("AESFixBox", 7), {{0x21, 0x48, 0x02, 0x01, 0x01, 0x07}}},
      {"HGainBar", slide("HGainBar", 12, 300), {{0x21, 0x47, 0x00, 0x0C}}},
      {"VGainBar", slide("VGainBar", 11, 300), {{0x21, 0x47, 0x01, 0x0B}}},
      {"Sync", select("Sync", 1), {{0x21, 0x1C, 0x00, 0x01}}},
      {"PhaseLevel typed", type("PhaseLevel", "FF9C"), {{0x21, 0x1C, 0x01, 0xFF, 0x9C}}},
      {"PhaseBar writes PhaseLevel, which sends",
       with([](Harness& h) { h["PhaseBar"].setMin(-200); }, slide("PhaseBar", -100, 300)),
       {{0x21, 0x1C, 0x01, 0xFF, 0x9C}}},
      {"wb_select", select("wb_select", 1), {{0x21, 0x1B, 0x00, 0x01}}},
      {"Rgain", slide("Rgain", 2, 300), {{0x21, 0x1B, 0x02, 0x02}}},
      {"BGain", slide("BGain", 3, 300), {{0x21, 0x1B, 0x03, 0x03}}},
      {"AWB", click("AWB"), {{0x21, 0x1B, 0x04}}},
      {"ATWBar", slide("ATWBar", 6, 300), {{0x21, 0x1B, 0x05, 0x06}}},
      {"AWBBar", slide("AWBBar", 5, 300), {{0x21, 0x1B, 0x06, 0x05}}},
      {"Color", select("Color", 2), {{0x21, 0x1B, 0x07, 0x02}}},
      {"Gamma", select("Gamma", 1), {{0x21, 0x59, 0x00, 0x01}}},
      {"ZoomStep typed", type("ZoomStep", "1A2b"), {{0x21, 0x45, 0x00, 0x1A, 0x2B}}},
      {"ZoomStepBar writes ZoomStep, which sends",
       slide("ZoomStepBar", 0x1234, 300),
       {{0x21, 0x45, 0x00, 0x12, 0x34}}},
      {"ZoomSpinButton steps ZoomStep, which sends",
       then(type("ZoomStep", "1200"), step("ZoomSpinButton", +1)),
       {{0x21, 0x45, 0x00, 0x12, 0x00}, {0x21, 0x45, 0x00, 0x12, 0x01}}},
      {"FocusStep typed", type("FocusStep", "0345"), {{0x21, 0x45, 0x01, 0x03, 0x45}}},
      {"FocusStepBar writes FocusStep, which sends",
       with([](Harness& h) { h["FocusStepBar"].setMax(0x0400); }, slide("FocusStepBar", 0x0123, 300)),
       {{0x21, 0x45, 0x01, 0x01, 0x23}}},
      {"FocusSpinButton steps FocusStep, which sends",
       with([](Harness& h) { h["FocusStepBar"].setMax(0x0400); },
            then(type("FocusStep", "0100"), step("FocusSpinButton", -1))),
       {{0x21, 0x45, 0x01, 0x01, 0x00}, {0x21, 0x45, 0x01, 0x00, 0xFF}}},
      {"AutoFocus", click("AutoFocus"), {{0x21, 0x45, 0x02, 0x01}}},
      {"OnePushAF", click("OnePushAF"), {{0x21, 0x45, 0x03}}},
      {"GetZoomCurrent reads the zoom", click("GetZoomCurrent"), {{0x31, 0x45, 0x00}}},
      {"ZoomSpeedBar", slide("ZoomSpeedBar", 4, 300), {{0x21, 0x45, 0x05, 0x04}}},
      {"DigitalZoom", select("DigitalZoom", 5), {{0x21, 0x45, 0x06, 0x05}}},
      {"FocusSpeedBar", slide("FocusSpeedBar", 3, 300), {{0x21, 0x45, 0x07, 0x03}}},
      {"AFSleep", select("AFSleep", 1), {{0x21, 0x45, 0x08, 0x01}}},
      {"ZoomMag", select("ZoomMag", 1), {{0x21, 0x45, 0x09, 0x01}}},
      {"ZOOMTR", select("ZOOMTR", 1), {{0x21, 0x5A, 0x00, 0x01}}},
      {"AlarmNo typed", type("AlarmNo", "42"), {{0x21, 0x51, 0x2A}}},
      {"AlarmSpinButton steps AlarmNo, which sends",
       then(type("AlarmNo", "09"), step("AlarmSpinButton", +1)),
       {{0x21, 0x51, 0x09}, {0x21, 0x51, 0x0A}}},
      {"PushSW", select("PushSW", 1), {{0x21, 0x52, 0x02, 0x01}}},
      {"PosLoad recalls the position shown",
       then(type("PositionNo", "07"), click("PosLoad")),
       {{0x31, 0x52, 0x01, 0x07}}},
      {"PosSave stores under the position shown",
       then(type("PositionNo", "63"), then(step("PositionSpinButton", +1), click("PosSave"))),
       {{0x21, 0x52, 0x01, 0x40}}},
      {"PoOSD", select("PoOSD", 1), {{0x21, 0x52, 0x03, 0x01}}},
      {"PoOSDUD", select("PoOSDUD", 1), {{0x21, 0x52, 0x04, 0x01}}},
      {"Preset: the first click after start-up sends", select("Preset", 1), {{0x21, 0x20, 0x02, 0x01}}},
      {"PresetSet", click("PresetSet"), {{0x21, 0x20, 0x00}}},
      {"Mark", select("Mark", 1), {{0x21, 0x56, 0x00, 0x01}}},
      {"Mark_up",
       with(markAt(0x0102, 0x0304), click("Mark_up")),
       {{0x21, 0x56, 0x01, 0x01, 0x02, 0x03, 0x03}}},
      {"Mark_down",
       with(markAt(0x0102, 0x0304), click("Mark_down")),
       {{0x21, 0x56, 0x01, 0x01, 0x02, 0x03, 0x05}}},
      {"Mark_left at X = 0 goes to 0xFFFF",
       with(markAt(0, 0x0304), click("Mark_left")),
       {{0x21, 0x56, 0x01, 0xFF, 0xFF, 0x03, 0x04}}},
      {"Mark_right",
       with(markAt(0x01FF, 0x0304), click("Mark_right")),
       {{0x21, 0x56, 0x01, 0x02, 0x00, 0x03, 0x04}}},
      {"langu_sel", select("langu_sel", 2), {{0x21, 0x5B, 0x00, 0x02}}},
      // ---- "Line" -----------------------------------------------------------------
      {"IRISAdjustSet switches digital zoom off", click("IRISAdjustSet"), {{0x21, 0x45, 0x06, 0x00}}},
      {"AdjustGo switches digital zoom off", click("AdjustGo"), {{0x21, 0x45, 0x06, 0x00}}},
      {"IRISAdjustExit", click("IRISAdjustExit"), {{0x21, 0x48, 0x03, 0x01}}},
      {"BiasNum typed", type("BiasNum", "3c"), {{0x21, 0x53, 0x3C}}},
      // ---- "Easy2" ----------------------------------------------------------------
      {"BlueBack", select("BlueBack", 1), {{0x21, 0x5D, 0x00, 0x01}}},
      {"P_ON_POS", select("P_ON_POS", 1), {{0x21, 0x5D, 0x01, 0x01}}},
      {"P_ON_P_UpDown up", step("P_ON_P_UpDown", +1), {{0x21, 0x5D, 0x02, 0x02}}},
      {"P_ON_MASK", select("P_ON_MASK", 1), {{0x21, 0x5D, 0x03, 0x01}}},
      {"P_ON_M_UpDown down from 1 wraps to 64", step("P_ON_M_UpDown", -1), {{0x21, 0x5D, 0x04, 0x40}}},
      {"ColorBar", select("ColorBar", 1), {{0x21, 0x5D, 0x05, 0x01}}},
      // ---- "CCD Defect", "Debug", "Kizu" ------------------------------------------
      {"CromaRY and CromaBY within 100 ms: one chroma word",
       then(slide("CromaRY", 0x10, 50), slide("CromaBY", 0x20, 50)),
       {{0x21, 0x0B, 0x2B, 0x20, 0x10}}},
      {"RYP at -5: sign in bit 8, magnitude below", slide("RYP", -5, 500), {{0x21, 0x0B, 0x2C, 0x01, 0x05}}},
      {"BYP positive clears the sign bit the register held",
       with([](Harness& h) { h.w().shared.AdjustImage[0x2D] = 0xFFFF; }, slide("BYP", 200, 500)),
       {{0x21, 0x0B, 0x2D, 0xFE, 0xC8}}},
      {"RYN keeps the register's upper bits",
       with([](Harness& h) { h.w().shared.AdjustImage[0x2E] = 0x1234; }, slide("RYN", -255, 500)),
       {{0x21, 0x0B, 0x2E, 0x13, 0xFF}}},
      {"BYN", slide("BYN", 16, 500), {{0x21, 0x0B, 0x2F, 0x00, 0x10}}},
      {"PresetSave", click("PresetSave"), {{0x21, 0x20, 0x01}}},
      {"osd8 typed", type("osd8", "5A"), {{0x21, 0x0E, 0x00, 0x5A}}},
      {"mz_wide pressed and released",
       press("mz_wide"),
       {{0x21, 0x55, 0x00, 0x02}, {0x21, 0x55, 0x00, 0x00}}},
      {"mz_tele pressed and released",
       press("mz_tele"),
       {{0x21, 0x55, 0x00, 0x01}, {0x21, 0x55, 0x00, 0x00}}},
      {"mf_inf pressed and released", press("mf_inf"), {{0x21, 0x55, 0x01, 0x02}, {0x21, 0x55, 0x01, 0x00}}},
      {"mf_near pressed and released",
       press("mf_near"),
       {{0x21, 0x55, 0x01, 0x01}, {0x21, 0x55, 0x01, 0x00}}},
      {"VRevKF", click("VRevKF"), {{0x21, 0x1D, 0x04, 0x01}}},
      {"SensKFBar", slide("SensKFBar", 8, 300), {{0x21, 0x36, 0x06, 0x08}}},
      // ---- menu -----------------------------------------------------------------------
      {"OnePush1 reading OnePushAF-On",
       with([](Harness& h) { h["OnePush1"].setCaption("OnePushAF-On"); }, click("OnePush1")),
       {{0x21, 0x5A, 0x00, 0x01}}},
  };
  // A fresh FreeLink per case, so marks, timers, bar positions and frames already sent never carry
  // over from the previous case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreeLink f;
    // The action runs on the harness whose Easy read was cancelled, so nothing else is competing
    // for the link.
    c.action(f.h);
    // Stopping one millisecond short of kResendMs lets pending control timers fire but keeps any
    // unanswered command from being sent again, so an extra frame here means an unintended send.
    f.h.loop.advance(kResendMs - 1);  // nothing further may follow (unanswered, they go again at 1 s)
    // Both lists are full hex strings, so a missing, extra, reordered or differently sealed frame
    // fails the case.
    EXPECT_EQ(hexAll(f.h.sent()), expectedFrames(c.payloads));
    // Checks that no case raises an error dialog on its way, including the typed hex values and
    // the wraps at the ends of a range.
    EXPECT_TRUE(f.h.dialogs.errors.empty());
  }
}

}  // namespace
}  // namespace z3u70::testing
