// The privacy masks of the "Easy2" page, clicked as the adjuster clicks them
// after the page was read: what goes to the camera, byte for byte, and what
// its answers show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "easy2_page.h"

namespace z3u70::testing {
namespace {

using Act = std::function<void(Easy2Page&)>;

// Each helper returns an Act that holds the control name and any text or numbers by value. This
// lets the rows below sit in a static table and be replayed on a fresh page for every row.
Act clickOn(const std::string& n) {
  return [n](Easy2Page& p) { p[n].userClick(); };
}
Act typeInto(const std::string& n, const std::string& text) {
  return [n, text](Easy2Page& p) { p[n].userSetText(text); };
}
// Steps are applied one at a time. In the "D of mask 4 by 8" row, nine steps up send a step byte
// of 8, which shows that the step edit stops at 8 however often it is stepped.
Act stepOf(const std::string& n, int direction, int times = 1) {
  return [n, direction, times](Easy2Page& p) {
    for (int i = 0; i < times; ++i) p[n].userStep(direction);
  };
}
Act selectIn(const std::string& n, int index) {
  return [n, index](Easy2Page& p) { p[n].userSelect(index); };
}
// The controls name masks from 1 while the frames carry the mask index from 0. For example, mask 3
// here goes out as byte 0x02 in the SAVE row.
Act typeRectangle(int mask, const char* hs, const char* he, const char* vs, const char* ve) {
  const std::string k = std::to_string(mask);
  return [=](Easy2Page& p) {
    p["MASK_HS" + k].userSetText(hs);
    p["MASK_HE" + k].userSetText(he);
    p["MASK_VS" + k].userSetText(vs);
    p["MASK_VE" + k].userSetText(ve);
  };
}

// Each row starts from a camera set up by `camera` (or left as the simulator builds it), plays its
// acts in order, and lists the exact frames the camera must receive, with no error dialog.
TEST(PrivacyMasks, EachControlSendsItsCommandToThePositionShown) {
  const struct {
    const char* what;
    std::function<void(sim::CameraState&)> camera;
    std::vector<Act> acts;
    std::vector<Frame> sent;
  } rows[] = {
      {"SAVE of mask 3: Mode ON, Connect OFF, 10 20 5 15 at position 64",
       [](sim::CameraState& c) {
         // The page reads this position's mask 3 before the acts. The SAVE frame therefore carries
         // Mode 01 from the camera, Connect 00, the typed 0A 14 05 0F and position 0x40.
         c.positionNo = 64;
         c.masks[63][2].mode = 1;
       },
       {typeRectangle(3, "10", "20", "5", "15"), clickOn("MASK_ON3")},
       {pl({0x21, 0x57, 0x02, 0x00, 0x01, 0x01, 0x00, 0x0A, 0x14, 0x05, 0x0F, 0x40})}},
      {"R of mask 1 with step 3 at position 1",
       {},
       {stepOf("MASK_SP1", +1, 2), clickOn("MASK_R1")},
       {pl({0x21, 0x57, 0x00, 0x03, 0x00, 0x01, 0x03, 0x01})}},
      {"L of mask 2", {}, {clickOn("MASK_L2")}, {pl({0x21, 0x57, 0x01, 0x03, 0x00, 0x00, 0x01, 0x01})}},
      {"U of mask 4", {}, {clickOn("MASK_U4")}, {pl({0x21, 0x57, 0x03, 0x04, 0x00, 0x00, 0x01, 0x01})}},
      {"D of mask 4 by 8",
       {},
       {stepOf("MASK_SP4", +1, 9), clickOn("MASK_D4")},
       {pl({0x21, 0x57, 0x03, 0x04, 0x00, 0x01, 0x08, 0x01})}},
      {"HS of mask 1", {}, {clickOn("HS_MASK1")}, {pl({0x21, 0x57, 0x00, 0x05, 0x00, 0x00, 0x01, 0x01})}},
      {"HL of mask 2", {}, {clickOn("HL_MASK2")}, {pl({0x21, 0x57, 0x01, 0x05, 0x00, 0x01, 0x01, 0x01})}},
      {"VS of mask 3", {}, {clickOn("VS_MASK3")}, {pl({0x21, 0x57, 0x02, 0x06, 0x00, 0x00, 0x01, 0x01})}},
      {"VL of mask 4", {}, {clickOn("VL_MASK4")}, {pl({0x21, 0x57, 0x03, 0x06, 0x00, 0x01, 0x01, 0x01})}},
      {"Mode of mask 2 ON",
       {},
       {selectIn("MASK_Mode2", 1)},
       {pl({0x21, 0x57, 0x01, 0x01, 0x00, 0x01, 0x01})}},
      {"Connect of mask 4 ON",
       {},
       {selectIn("MASK4_Con", 1)},
       {pl({0x21, 0x57, 0x03, 0x02, 0x00, 0x01, 0x01})}},
      {"the position stepped down from the camera's 01 is 64",
       {},
       {stepOf("MASK_POS_UpDown", -1), clickOn("MASK_U1")},
       {pl({0x21, 0x57, 0x00, 0x04, 0x00, 0x00, 0x01, 0x40})}},
      {"the position stepped up from the camera's 07 is 08",
       [](sim::CameraState& c) { c.positionNo = 7; },
       {stepOf("MASK_POS_UpDown", +1), clickOn("MASK_D1")},
       {pl({0x21, 0x57, 0x00, 0x04, 0x00, 0x01, 0x01, 0x08})}},
      {"position SAVE", {}, {clickOn("MASK_POS_SAVE")}, {pl({0x21, 0x52, 0x01, 0x01})}},
      {"LOAD of a typed position reads its four masks and the rest of the page",
       {},
       {typeInto("MASK_POS", "05"), clickOn("MASK_POS_LOAD")},
       {pl({0x31, 0x52, 0x01, 0x05}), pl({0x31, 0x57, 0x00, 0x05}), pl({0x31, 0x57, 0x01, 0x05}),
        pl({0x31, 0x57, 0x02, 0x05}), pl({0x31, 0x57, 0x03, 0x05}), pl({0x31, 0x5C, 0x00, 0x00}),
        pl({0x31, 0x5D, 0x00, 0x00}), pl({0x31, 0x5F, 0x00})}},
  };
  // A new page is built for every row, so nothing typed, stepped or selected in one row carries
  // into the next.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Easy2Page page(r.camera);
    for (const auto& act : r.acts) {
      act(page);
      // Running the loop after each act lets that act's command go out and be answered before the
      // next act. A later act then sees the page as the camera's answer left it.
      page.h.run();
    }
    // Only the frames caused by the acts are compared. The page's own read on opening is not among
    // them, and the LOAD row lists the reads that LOAD itself triggers.
    EXPECT_EQ(page.received(), r.sent);
    EXPECT_TRUE(page.h.dialogs.errors.empty());
  }
}

TEST(PrivacyMasks, TheCamerasAnswerShowsTheMaskWhereItNowIs) {
  // Mask 1 at position 1 (indices 0 and 0) starts at 10 20 5 15 with Mode ON, so the read shows
  // index 1 and "10".
  Easy2Page page([](sim::CameraState& c) {
    c.masks[0][0] = {.mode = 1, .connect = 0, .hs = 10, .he = 20, .vs = 5, .ve = 15};
  });
  EXPECT_EQ(page["MASK_Mode1"].itemIndex(), 1);
  EXPECT_EQ(page["MASK_HS1"].text(), "10");
  // The step goes from 1 to 2. R then moves the rectangle by 2 (HS 10 to 12, HE 20 to 22), and HL
  // widens it by 2 (HE 22 to 24). VE is untouched, so it stays at 15.
  page["MASK_SP1"].userStep(+1);
  page["MASK_R1"].userClick();
  page.h.run();
  page["HL_MASK1"].userClick();
  page.h.run();
  // These texts come from the camera's answers, not from anything typed, so they show where the
  // mask now is.
  EXPECT_EQ(page["MASK_HS1"].text(), "12");
  EXPECT_EQ(page["MASK_HE1"].text(), "24") << "moved right by 2, then made wider by 2";
  EXPECT_EQ(page["MASK_VE1"].text(), "15");
}

// Each row spoils one of the four edits of mask 3 after a valid rectangle has been typed. Empty
// text, letters, a minus sign and a leading space are all refused, and the message names the mask
// and the edit.
TEST(PrivacyMasks, ARectangleEditThatIsNoNumberSendsNothingAndNamesTheEdit) {
  const struct {
    const char* edit;
    const char* text;
    const char* says;
  } rows[] = {
      {"MASK_HS3", "", "MASK3 \"H Start\" is empty"},
      {"MASK_HE3", "1x", "MASK3 \"H End\" holds \"1x\", which is not a number"},
      {"MASK_VS3", "-1", "MASK3 \"V Start\" holds \"-1\", which is not a number"},
      {"MASK_VE3", " 5", "MASK3 \"V End\" holds \" 5\""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.edit + std::string("=") + r.text);
    Easy2Page page;
    // The Act is applied directly, without running the loop. Typing into these edits sends nothing
    // by itself, as the empty `received()` below confirms.
    typeRectangle(3, "10", "20", "5", "15")(page);
    page[r.edit].userSetText(r.text);
    page["MASK_ON3"].userClick();
    page.h.run();
    EXPECT_TRUE(page.received().empty());
    // Exactly one dialog: the first bad edit stops the SAVE, and nothing else is reported.
    ASSERT_EQ(page.h.dialogs.errors.size(), 1u);
    EXPECT_NE(page.h.dialogs.errors[0].find(r.says), std::string::npos) << page.h.dialogs.errors[0];
  }
}

// A camera that refuses the page's reads: the masks take nothing, the
// switches stay unselected, the rectangles empty.
struct SilentMasks {
  Harness h;
  SilentMasks() {
    // After start-up, opening "Easy2" begins the page's read. Each read command is answered with
    // an 0xA1 reply echoing its bytes 1 and 2. The guard of 20 bounds the loop if the reader never
    // finishes.
    h.finishSequence();
    h["PageControl1"].userSelectPage(tables::Easy2);
    for (int guard = 0; guard < 20 && h.w().reader.reading(); ++guard) {
      const auto out = h.sentPayloads();
      if (out.empty()) break;
      h.reply({0xA1, out.back()[1], out.back()[2]});
    }
    // This discards everything sent while reading, so each test sees only the frames its own
    // clicks cause.
    h.sent();
  }
};

// All four edits hold 7. Mode and Connect were never filled by the refused read, so both go out as
// 0xFF in the SAVE frame of mask 1 (index 0x00).
TEST(PrivacyMasks, SwitchesNeverSelectedGoOutAsFF) {
  SilentMasks m;
  for (const char* e : {"MASK_HS1", "MASK_HE1", "MASK_VS1", "MASK_VE1"}) m.h[e].userSetText("7");
  m.h["MASK_ON1"].userClick();
  EXPECT_EQ(m.h.sentPayloads(),
            std::vector<Frame>{pl({0x21, 0x57, 0x00, 0x00, 0x01, 0xFF, 0xFF, 7, 7, 7, 7, 0x40})});
}

TEST(PrivacyMasks, AnAnswerForMask3FillsOnlyMask3) {
  SilentMasks m;
  m.h["MASK_HS1"].userSetText("9");
  m.h["VL_MASK3"].userClick();
  // The VL click's own command is discarded. Only the hand-made answer below matters.
  m.h.sent();
  // The answer carries mask index 0x02 with Mode 01, Connect 00 and 10 20 5 15. Only mask 3's
  // controls may take these values.
  m.h.reply({0xA0, 0x57, 0x02, 0x06, 0x40, 0x01, 0x00, 10, 20, 5, 15});
  EXPECT_EQ(m.h["MASK_Mode3"].itemIndex(), 1);
  EXPECT_EQ(m.h["MASK3_Con"].itemIndex(), 0);
  EXPECT_EQ(m.h["MASK_HS3"].text() + " " + m.h["MASK_HE3"].text() + " " + m.h["MASK_VS3"].text() + " " +
                m.h["MASK_VE3"].text(),
            "10 20 5 15");
  // Mask 1's typed "9" survives, and masks 1, 2 and 4 stay unselected (-1) and empty.
  EXPECT_EQ(m.h["MASK_HS1"].text(), "9");
  for (const char* n : {"1", "2", "4"}) {
    EXPECT_EQ(m.h[std::string("MASK_Mode") + n].itemIndex(), -1) << n;
    EXPECT_EQ(m.h[std::string("MASK_VE") + n].text(), "") << n;
  }
}

// "LOAD" and the Easy page's recall of a stored position are one command;
// only on "Easy2" does its answer read the masks again.
TEST(PrivacyMasks, ALoadedPositionsMasksAreReadAgainOnlyOnEasy2) {
  {
    SimHarness h;
    const std::size_t before = h.sim->received().size();
    h["PositionNo"].userSetText("05");
    h["PosLoad"].userClick();
    h.run();
    // On "Easy" the recall is a single frame, and no 0x31 0x57 read follows it.
    ASSERT_EQ(h.sim->received().size(), before + 1);
    EXPECT_EQ(h.sim->count(0x31, 0x57), 0) << "on \"Easy\"";
  }
  Easy2Page page;
  page["MASK_POS"].userSetText("05");
  page["MASK_POS_LOAD"].userClick();
  page.h.run();
  // Eight mask reads: four from opening the page, then four for position 05 after LOAD.
  EXPECT_EQ(page.h.sim->count(0x31, 0x57), 8) << "the page's read, then the loaded position's";
  EXPECT_EQ(page["MASK_POS"].text(), "05");
}

}  // namespace
}  // namespace z3u70::testing
