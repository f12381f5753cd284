// The timing and text rules of the function controls: debounced bars,
// fixed-length edits, spin buttons, the one-push menu, presets, chroma and hue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "free_link.h"
#include "support/easy_replies.h"

namespace z3u70::testing {
namespace {

// `commandFrame` wraps the payload in the full frame that the link writes.
Frame cmd(std::initializer_list<std::uint8_t> payload) {
  return commandFrame(payload);
}

// ---- debounced track bars ------------------------------------------------------

TEST(DebouncedBar, ADragSendsOnceWithTheLastPositionOneIntervalAfterTheFirstChange) {
  // Changes come at 0, 100 and 200 ms. The send comes 300 ms after the first change, not after the
  // last one, and it carries the last position, 5.
  FreeLink f;
  f.h["AGCBar"].userSetPosition(1);
  f.h.loop.advance(100);
  f.h["AGCBar"].userSetPosition(3);
  f.h.loop.advance(100);
  f.h["AGCBar"].userSetPosition(5);
  f.h.loop.advance(99);
  EXPECT_TRUE(f.h.sent().empty()) << "nothing before 300 ms";
  f.h.loop.advance(1);
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x1A, 0x01, 0x05})});
  f.h.loop.advance(900);
  // After one send the timer is stopped, so further waiting sends nothing.
  EXPECT_TRUE(f.h.sent().empty()) << "the timer stops after sending";
}

TEST(DebouncedBar, AChangeHeldBackByAReadGoesOutAtTheFirstTickAfterIt) {
  FreeLink f;
  f.h["AGCBar"].userSetPosition(4);
  // The read closes the gate, so the pending position 4 cannot go out during it.
  f.startRead();
  f.h.loop.advance(900);  // three ticks with the gate closed
  auto during = f.answerRead();
  // Byte 1 of each frame is the command byte. While the page is read, only 0x31 reads may go out.
  for (const auto& fr : during) EXPECT_EQ(fr[1], 0x31) << "only the page's reads while it is read";
  // Once the read has ended, the next tick sends the held value.
  f.h.loop.advance(kBarDebounceMs);
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x1A, 0x01, 0x04})});
}

TEST(DebouncedBar, WritesByCodeThatStartNoTimer) {
  struct Case {
    const char* what;
    void (*act)(FreeLink&);
  };
  const Case cases[] = {
      {"a decoder writing the same position", [](FreeLink& f) { f.h["AGCBar"].setPosition(0); }},
      {"the camera's values decoded from a read",
       [](FreeLink& f) {
         f.h["AGCBar"].userSetPosition(1);
         f.h.loop.advance(kBarDebounceMs);
         // The user's change is sent and answered first. The read that follows then sets the bar
         // to 7 by code, and that must not start a second send.
         f.h.reply({0xA0, 0x1A, 0x01, 0x01});
         f.startRead();
         answerSteps(f.h, easyReadReplies());
         ASSERT_EQ(f.h["AGCBar"].position(), 7);
       }},
      {"a zoom answer moving the focus bar into the focus range it reports",
       [](FreeLink& f) {
         f.h["GetZoomCurrent"].userClick();
         // The zoom answer also reports a focus range, and the bar is moved into it by code.
         f.h.reply({0xA0, 0x45, 0x00, 0x10, 0x00, 0x10, 0x00, 0x03, 0x00, 0x01, 0x00});
         ASSERT_EQ(f.h["FocusStepBar"].position(), 0x0100);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreeLink f;
    c.act(f);
    f.h.sent();
    // Waiting past the debounce, but less than an answer's timeout, shows that no timer was
    // started.
    f.h.loop.advance(kBarDebounceMs + 100);  // past the debounce, before any answer is overdue
    EXPECT_TRUE(f.h.sent().empty());
  }
}

TEST(DebouncedBar, WhiteBalanceFineLevelsDoNotWaitForTheGate) {
  FreeLink f;
  f.h["ATWBar"].userSetPosition(6);
  f.startRead();
  // The read has closed the gate, yet the white balance fine level still goes out after the
  // debounce.
  ASSERT_FALSE(f.h.w().link.Trans_chk());
  f.h.sent();
  f.h.loop.advance(kBarDebounceMs);
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x1B, 0x05, 0x06})});
}

// ---- chroma and hue --------------------------------------------------------------

TEST(ColourRegisters, ShadowAndReadOutFollowWhatWasSent) {
  FreeLink f;
  auto& image = f.h.w().shared.AdjustImage;
  for (const char* bar : {"CromaRY", "CromaBY", "RYN"}) f.reveal(bar);
  // The two chroma bars share register 0x2B. The shadow becomes 0x2010, with the B-Y value 0x20 in
  // the high byte and the R-Y value 0x10 in the low byte, matching the bytes 20 10 that were sent.
  f.h["CromaRY"].userSetPosition(0x10);
  f.h["CromaBY"].userSetPosition(0x20);
  // The register 0x2E shadow is preset so the test can show it changes only to what the RYN
  // command sent, 13 FF.
  image[0x2E] = 0x1234;
  f.h["RYN"].userSetPosition(-255);
  f.h.loop.advance(durations::kHueMs);
  EXPECT_EQ(f.h.sent(),
            (std::vector<Frame>{cmd({0x21, 0x0B, 0x2B, 0x20, 0x10}), cmd({0x21, 0x0B, 0x2E, 0x13, 0xFF})}));
  EXPECT_EQ(image[0x2B], 0x2010);
  EXPECT_EQ(image[0x2E], 0x13FF);
  EXPECT_EQ(f.h["RY_Gain"].text(), "16");
  EXPECT_EQ(f.h["BY_Gain"].text(), "32");
  EXPECT_EQ(f.h["RYN_DATA"].text(), "-255");
}

TEST(ColourRegisters, AHueWhoseMomentComesDuringAReadIsSentWhenTheReadEnds) {
  FreeLink f;
  f.reveal("RYP");
  f.h["RYP"].userSetPosition(-5);
  // The hue's moment falls inside the read. It is not lost; it goes out after the read ends.
  f.startRead();  // before the hue's 500 ms are over
  f.h.loop.advance(1000);
  f.answerRead();
  f.h.loop.advance(durations::kHueMs);
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x0B, 0x2C, 0x01, 0x05})});
  EXPECT_EQ(f.h["RYP_DATA"].text(), "-5");
}

// ---- fixed-length edits ----------------------------------------------------------

TEST(FixedLengthEdit, SendsOnlyCompleteTextAndReportsANonNumber) {
  struct Case {
    const char* edit;
    const char* text;
    std::vector<Frame> frames;
    std::vector<std::string> errors = {};
  };
  // A text shorter than the edit's length sends nothing. A complete text that is not a number
  // shows a dialog for AlarmNo, but goes out as 0xFF bytes with no dialog for PhaseLevel and
  // BiasNum.
  const std::vector<Case> cases = {
      {"AlarmNo", "7", {}},
      {"AlarmNo", "07", {cmd({0x21, 0x51, 0x07})}},
      {"AlarmNo", "x7", {}, {"'x7' is not a valid integer value"}},
      {"PhaseLevel", "123", {}},
      {"PhaseLevel", "12G4", {cmd({0x21, 0x1C, 0x01, 0xFF, 0xFF})}},
      {"BiasNum", "Z1", {cmd({0x21, 0x53, 0xFF})}},
      {"osd8", "0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " \"" + c.text + "\"");
    FreeLink f;
    f.reveal(c.edit);
    f.h[c.edit].userSetText(c.text);
    EXPECT_EQ(f.h.sent(), c.frames);
    EXPECT_EQ(f.h.dialogs.errors, c.errors);
  }
}

TEST(FixedLengthEdit, HoldsBackWhileTheGateIsClosedOrItsLensControlsAreDisabled) {
  {
    SCOPED_TRACE("AlarmNo during a read: no command, no message");
    FreeLink f;
    f.startRead();
    f.h.sent();
    // `setText` runs the edit's handler as code. With the gate closed it neither sends nor reports
    // the bad text.
    f.h["AlarmNo"].setText("x7");
    EXPECT_TRUE(f.h.sent().empty());
    EXPECT_TRUE(f.h.dialogs.errors.empty());
  }
  {
    SCOPED_TRACE("FocusStep written by the focus answer: the decoder holds the focus bar disabled meanwhile");
    FreeLink f;
    f.h["GetZoomCurrent"].userClick();
    f.h.reply({0xA0, 0x45, 0x00, 0x10, 0x00, 0x10, 0x00, 0x03, 0x00, 0x01, 0x00});
    f.h.sent();
    // The focus answer writes "0123" into FocusStep. Meanwhile the bar is disabled, so the edit's
    // handler sends nothing, and afterwards the bar is enabled again.
    f.h.reply({0xA0, 0x45, 0x01, 0x01, 0x23, 0x01, 0x23});
    EXPECT_EQ(f.h["FocusStep"].text(), "0123");
    EXPECT_TRUE(f.h.sent().empty());
    EXPECT_TRUE(f.h["FocusStepBar"].enabled());
  }
}

// ---- spin buttons ------------------------------------------------------------------

TEST(SpinButton, StepsTheTextWithinItsLimits) {
  struct Case {
    const char* spin;
    const char* edit;
    const char* start;
    int direction;
    const char* expected;
  };
  // The edits are hex. Each spin stops at its limits (01 to 64, 00 to 64, 00 to FF, 1000 to 145B),
  // and the bias spin steps the other way.
  const Case cases[] = {
      {"PositionSpinButton", "PositionNo", "01", -1, "01"},
      {"PositionSpinButton", "PositionNo", "64", +1, "64"},
      {"PositionSpinButton", "PositionNo", "09", +1, "10"},
      {"AlarmSpinButton", "AlarmNo", "00", -1, "00"},
      {"AlarmSpinButton", "AlarmNo", "64", +1, "64"},
      {"BiasSpinButton", "BiasNum", "00", +1, "00"},  // the bias's up arrow lowers it
      {"BiasSpinButton", "BiasNum", "FF", -1, "FF"},
      {"BiasSpinButton", "BiasNum", "0A", -1, "0B"},
      {"ZoomSpinButton", "ZoomStep", "145B", +1, "145B"},  // the bar's maximum with digital zoom OFF
      {"ZoomSpinButton", "ZoomStep", "1000", -1, "1000"},
      {"ZoomSpinButton", "ZoomStep", "10FF", +1, "1100"},
      {"ZoomSpinButton", "ZoomStep", "", +1, "1000"},  // no value yet: the nearest limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.spin) + " from \"" + c.start + "\"");
    FreeLink f;
    f.reveal(c.edit);
    f.reveal(c.spin);
    f.h[c.edit].setText(c.start);
    f.h.sent();
    f.h[c.spin].userStep(c.direction);
    EXPECT_EQ(f.h[c.edit].text(), c.expected);
    // A step refused at a limit leaves the text as it was and sends no command.
    if (std::string(c.start) == c.expected) EXPECT_TRUE(f.h.sent().empty()) << "nothing new is sent";
  }
}

// ---- the one-push menu -----------------------------------------------------------

TEST(OnePushMenu, CaptionNamesTheNextActionAndTogglesWithEachClick) {
  FreeLink f;
  Control& item = f.h["OnePush1"];
  item.setVisible(true);
  // The caption names the action the click will take, and after sending it switches to the
  // opposite one.
  item.setCaption("OnePushAF-On");
  item.userClick();
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x5A, 0x00, 0x01})});
  EXPECT_EQ(item.caption(), "OnePushAF-Off");
  item.userClick();
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x5A, 0x00, 0x00})});
  EXPECT_EQ(item.caption(), "OnePushAF-On");

  // With the gate closed, the click sends nothing and the caption keeps naming the same action.
  f.startRead();
  f.h.sent();
  item.userClick();
  EXPECT_TRUE(f.h.sent().empty());
  EXPECT_EQ(item.caption(), "OnePushAF-On") << "a click the gate refused changes nothing";
}

// ---- presets ---------------------------------------------------------------------

TEST(Preset, EnterLeavesThePresetModeWithOneCommand) {
  FreeLink f;
  f.h["Preset"].userSelect(1);
  f.h.sent();
  // "Enter" sends one 20 00 command, sets Preset back to OFF without sending a separate command
  // for it, and disables itself. The next Preset selection is sent normally.
  f.h["PresetSet"].userClick();
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x20, 0x00})});
  EXPECT_EQ(f.h["Preset"].itemIndex(), 0);
  EXPECT_FALSE(f.h["PresetSet"].enabled());
  f.h["Preset"].userSelect(1);
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x20, 0x02, 0x01})});
}

// The adjuster has switched the preset mode OFF and presses "Enter" before
// the camera's answer has disabled it. Preset already shows OFF, so "Enter"
// runs no Preset handler that would consume the one-shot suppression: the
// next Preset click must still go out.
TEST(Preset, EnterWhilePresetShowsOffDoesNotSwallowTheNextPresetClick) {
  FreeLink f;
  f.h["Preset"].userSelect(1);
  // The camera's answer to Preset ON enables "Enter".
  f.h.reply({0xA0, 0x20, 0x02, 0x01});
  ASSERT_TRUE(f.h["PresetSet"].enabled());
  // OFF is sent at once, and the later answers only echo it. "Enter" itself sends 20 00.
  f.h["Preset"].userSelect(0);
  f.h["PresetSet"].userClick();
  f.h.reply({0xA0, 0x20, 0x02, 0x00});
  f.h.reply({0xA0, 0x20, 0x00, 0x00});
  EXPECT_EQ(f.h.sent(), (std::vector<Frame>{cmd({0x21, 0x20, 0x02, 0x01}), cmd({0x21, 0x20, 0x02, 0x00}),
                                            cmd({0x21, 0x20, 0x00})}));
  f.h["Preset"].userSelect(1);
  EXPECT_EQ(f.h.sent(), std::vector<Frame>{cmd({0x21, 0x20, 0x02, 0x01})});
}

// ---- press-and-hold drive ----------------------------------------------------------

// The gate decides at each event on its own: a release sends the stop when
// the link is free at that moment, whatever the press did. (The defect
// workflow's lock stands for anything that holds the link while the "Debug"
// page stays usable.)
TEST(DriveButton, ReleaseSendsTheStopWheneverTheGateIsOpenThen) {
  struct Case {
    const char* what;
    bool openAtPress, openAtRelease;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"press held back, release sent", false, true, {cmd({0x21, 0x55, 0x00, 0x00})}},
      // The stop goes out even while something holds the link: the motor
      // would otherwise run on to its end.
      {"press sent, release sent all the same",
       true,
       false,
       {cmd({0x21, 0x55, 0x00, 0x01}), cmd({0x21, 0x55, 0x00, 0x00})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreeLink f;
    f.reveal("mz_tele");
    auto& link = f.h.w().link;
    // An empty Hold leaves the gate open. Assigning a new Hold ends the earlier one, as the first
    // case's stop frame shows.
    Link::Hold held;
    if (!c.openAtPress) held = link.hold("the defect workflow");
    f.h["mz_tele"].userMouseDown();
    // At release the gate is either free or held, whatever it was at the press.
    held = c.openAtRelease ? Link::Hold() : link.hold("the defect workflow");
    f.h["mz_tele"].userMouseUp();
    EXPECT_EQ(f.h.sent(), c.frames);
  }
}

}  // namespace
}  // namespace z3u70::testing
