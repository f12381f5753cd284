// The CCD timing panel: hidden in the window, worked by a script behind the
// service code. What each control sends, the limits of its arrows, and the
// camera's values read back without being sent again.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

// The "CCD Defect" page read, and the panel within reach as the command
// line puts it.
struct TimingPanel : public ::testing::Test {
  TimingPanel() {
    h.finishSequence();
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h["PageControl1"].userSelectPage(tables::CcdDefect);
    h.finishSequence();
    h.w().controls.setHiddenReachable(true);
  }
  std::vector<Frame> sent() { return h.sentPayloads(); }
  // The four digits typed, most significant first.
  void typeWord(const char* digits) {
    const char* edits[] = {"rg_width", "shd_delay", "shp_delay", "rg_delay"};
    for (int i = 0; i < 4; ++i) h[edits[i]].userSetText(std::string(1, digits[i]));
  }
  Harness h;
};

TEST_F(TimingPanel, TheWindowKeepsThePanelOutOfReach) {
  h.w().controls.setHiddenReachable(false);
  h["rg_delay"].userSetText("5");
  h["SaveAdjust"].userClick();
  EXPECT_EQ(h["rg_delay"].text(), "0");
  EXPECT_TRUE(sent().empty());
}

TEST_F(TimingPanel, TheFourDigitsGoOutAsOneTimingWord) {
  typeWord("3A5F");
  // Each digit typed sends the word as it then stands; the last one is whole.
  const auto frames = sent();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), pl({0x21, 0x42, 0x3A, 0x5F, 0x01}));
  h.reply({0xA0, 0x42});

  h["shp_delay"].userSetText("");
  h["rg_delay"].userSetText("E");
  EXPECT_TRUE(sent().empty()) << "one digit missing";
  h["shp_delay"].userSetText("g");
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(h["shp_delay"].marked());
  EXPECT_EQ(h["StatusBar1"].panelText(3), "SHP Delay \"g\" is not hexadecimal: nothing sent");
  h["shp_delay"].userSetText("c");
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x42, 0x3A, 0xCE, 0x01})});
  EXPECT_FALSE(h["shp_delay"].marked());
  EXPECT_EQ(h["StatusBar1"].panelText(3), "SHP Delay set to c");
}

TEST_F(TimingPanel, TheArrowsStopAtTheirLimits) {
  const struct {
    const char* spin;
    const char* edit;
    const char* from;
    int direction;
    const char* to;
  } rows[] = {
      {"CSpinButton1", "rg_delay", "F", +1, "F"},
      {"CSpinButton1", "rg_delay", "0", -1, "0"},
      {"CSpinButton1", "rg_delay", "9", +1, "A"},
      {"CSpinButton2", "rg_width", "1", -1, "0"},
      {"CSpinButton3", "shp_delay", "E", +1, "F"},
      {"CSpinButton4", "shd_delay", "0", +1, "1"},
      {"CSpinButton5", "pwm_ref", "50", -1, "50"},
      {"CSpinButton5", "pwm_ref", "B0", +1, "B0"},
      {"CSpinButton5", "pwm_ref", "51", -1, "50"},
      {"CSpinButton5", "pwm_ref", "AF", +1, "B0"},
      // From outside the range either arrow brings the offset into it.
      {"CSpinButton5", "pwm_ref", "00", +1, "50"},
      {"CSpinButton5", "pwm_ref", "00", -1, "50"},
      {"CSpinButton5", "pwm_ref", "FF", +1, "B0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.spin) + " from " + row.from);
    h[row.edit].userSetText(row.from);
    sent();
    h.reply({0xA0});
    h[row.spin].userStep(row.direction);
    EXPECT_EQ(h[row.edit].text(), row.to);
    const auto frames = sent();
    if (std::string(row.to) == row.from) {
      EXPECT_TRUE(frames.empty());
    } else if (std::string(row.edit) == "pwm_ref") {
      EXPECT_EQ(frames, std::vector<Frame>{pl(
                            {0x21, 0x43, static_cast<std::uint8_t>(std::stoi(row.to, nullptr, 16)), 0x01})});
    } else {
      EXPECT_EQ(frames.size(), 1u);
    }
    h.reply({0xA0});
  }
}

TEST_F(TimingPanel, EachControlSendsItsCommand) {
  const struct {
    const char* what;
    void (*act)(Harness&);
    Frame payload;
  } rows[] = {
      {"shutter: No use", [](Harness& h) { h["shut_disp_sel"].userSelect(1); },
       pl({0x21, 0x37, 0x00, 0x01, 0x01})},
      {"ext sync: Use", [](Harness& h) { h["sync_disp_sel"].userSelect(0); },
       pl({0x21, 0x37, 0x01, 0x00, 0x01})},
      {"ATW off", [](Harness& h) { h["wb_sel"].userSetChecked(false); }, pl({0x21, 0x1B, 0x00, 0x01})},
      {"ATW on", [](Harness& h) { h["wb_sel"].userSetChecked(true); }, pl({0x21, 0x1B, 0x00, 0x00})},
      {"3200K", [](Harness& h) { h["pre_32"].userClick(); }, pl({0x21, 0x30, 0x00, 0x01})},
      {"5600K", [](Harness& h) { h["pre_56"].userClick(); }, pl({0x21, 0x30, 0x01, 0x01})},
      {"save", [](Harness& h) { h["SaveAdjust"].userClick(); }, pl({0x21, 0x41, 0x00, 0xFF})},
      {"cancel", [](Harness& h) { h["CanAdjust"].userClick(); }, pl({0x21, 0x41, 0x01, 0xFF})},
      {"offset", [](Harness& h) { h["pwm_ref"].userSetText("7f"); }, pl({0x21, 0x43, 0x7F, 0x01})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.act(h);
    EXPECT_EQ(sent(), std::vector<Frame>{row.payload});
    h.reply({0xA0, row.payload[1], row.payload[2]});
  }
}

// The camera's values arrive one control at a time; sending each back would
// put the timing word out a digit at a time and answer a read with writes.
TEST_F(TimingPanel, TheCamerasValuesAreShownAndNotSentBack) {
  // No page reads these: the adjuster asks with raw commands.
  h["PageControl1"].userSelectPage(tables::Debug);
  h.finishSequence();
  const struct {
    const char* typed;
    std::initializer_list<std::uint8_t> reply;
  } reads[] = {
      {"31 42", {0xA0, 0x42, 0x3A, 0x5F}},    {"31 43", {0xA0, 0x43, 0x66}},
      {"31 37 00", {0xA0, 0x37, 0x00, 0x01}}, {"31 37 01", {0xA0, 0x37, 0x01, 0x00}},
      {"31 1B 00", {0xA0, 0x1B, 0x00, 0x00}},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.typed);
    h["SendBuffer"].userSetText(r.typed);
    h["RamSend"].userClick();
    EXPECT_EQ(sent().size(), 1u);
    h.reply(r.reply);
    EXPECT_TRUE(sent().empty());
  }
  EXPECT_EQ(h["rg_width"].text(), "3");
  EXPECT_EQ(h["shd_delay"].text(), "A");
  EXPECT_EQ(h["shp_delay"].text(), "5");
  EXPECT_EQ(h["rg_delay"].text(), "F");
  EXPECT_EQ(h["pwm_ref"].text(), "66");
  EXPECT_EQ(h["shut_disp_sel"].itemIndex(), 1);
  EXPECT_EQ(h["sync_disp_sel"].itemIndex(), 0);
  EXPECT_TRUE(h["wb_sel"].checked());
  // The adjuster's next change goes out as usual.
  h["rg_delay"].userSetText("E");
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x42, 0x3A, 0x5E, 0x01})});
}

}  // namespace
}  // namespace z3u70::testing
