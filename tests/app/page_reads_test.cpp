// Start-up and the read sequences of the "Easy", "Easy2" and "Line" pages:
// what goes out, and what the pages show afterwards.
#include <gtest/gtest.h>

#include "support/easy_replies.h"
#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

// One property of one control, as text.
struct Shown {
  // Looked up by name through the harness's operator[].
  const char* control;
  const char* property;  // value, text, caption, enabled, min, max, item1
  std::string expected;
};

// Turns one property into text so a single table can compare numbers, strings and flags: enabled
// becomes "1" or "0", item1 is the second list item or empty when there are fewer than two, and
// any unknown property name gives "?", so a misspelt name in a table fails its check.
std::string property(const Control& c, const std::string& p) {
  if (p == "value") return std::to_string(c.value());
  if (p == "text") return c.text();
  if (p == "caption") return c.caption();
  if (p == "enabled") return c.enabled() ? "1" : "0";
  if (p == "min") return std::to_string(c.min());
  if (p == "max") return std::to_string(c.max());
  if (p == "item1") return c.items().size() > 1 ? c.items()[1] : "";
  return "?";
}

// The trace labels every failure with control.property; EXPECT keeps checking the remaining rows
// after a mismatch.
void expectShown(Harness& h, const std::vector<Shown>& table) {
  for (const auto& s : table) {
    SCOPED_TRACE(std::string(s.control) + "." + s.property);
    EXPECT_EQ(property(h[s.control], s.property), s.expected);
  }
}

// Answers every command of the running sequence; returns their payloads.
std::vector<Frame> answerAll(Harness& h, const std::vector<Frame>& bodies) {
  // Before each reply it collects whatever was sent since the last reply, so the payloads come out
  // in the order the sequence sent them.
  std::vector<Frame> out;
  for (const auto& body : bodies) {
    for (const auto& f : h.sent()) out.push_back(Harness::payload(f));
    h.replyBody(body);
  }
  // Picks up anything sent after the last answer; once the sequence has ended this should add
  // nothing, and any extra frame makes the comparison fail.
  for (const auto& f : h.sent()) out.push_back(Harness::payload(f));
  return out;
}

// The service code is typed one character at a time, each call setting the whole text; before this
// the Line tab cannot be selected.
void enterServiceCode(Harness& h) {
  h["Title"].userDblClick();
  for (const char* t : {"q", "qx", "qxt", "qxtp"}) h["pwl"].userSetText(t);
}

TEST(StartUp, ReadsTheEasyPageAndShowsTheCamerasValues) {
  Harness h;
  const auto sent = answerAll(h, easyReadReplies());
  std::vector<Frame> expected;
  // Twelve 0x60 reads with k from 0 to 11, then one 0x0C command with bytes 01 51: thirteen frames
  // in all.
  for (std::uint8_t k = 0; k <= 11; ++k) expected.push_back(pl({0x31, 0x60, k}));
  expected.push_back(pl({0x31, 0x0C, 0x01, 0x51}));
  EXPECT_EQ(sent, expected);
  // The last answer ends the sequence, so the reader must no longer be reading.
  EXPECT_FALSE(h.w().reader.reading());

  // The values are those in easyReadReplies(). Hex texts match bar values: PhaseBar's -16 shows as
  // FFF0, its 16-bit two's complement, and ZoomStep "1200" is the ZoomStepBar value 0x1200.
  expectShown(h, {
                     {"CName", "text", "Z3U70 CAM      ab.12"},
                     {"Ctitlepos", "value", "1"},
                     {"SetTitle", "enabled", "1"},
                     {"BLCCheck01", "value", "1"},
                     {"BLCCheck02", "value", "0"},
                     {"BLCCheck47", "value", "0"},
                     {"BLCCheck48", "value", "1"},
                     {"wb_select", "value", "1"},
                     {"AWB", "enabled", "1"},
                     {"ATWBar", "value", "3"},
                     {"ATWBar", "enabled", "0"},
                     {"AWBBar", "value", "5"},
                     {"Rgain", "value", "6"},
                     {"BGain", "value", "2"},
                     {"Sync", "value", "1"},
                     {"PhaseBar", "min", "-256"},
                     {"PhaseBar", "max", "256"},
                     {"PhaseBar", "value", "-16"},
                     {"PhaseBar", "enabled", "1"},
                     {"PhaseLevel", "text", "FFF0"},
                     {"BLCSensBar", "value", "4"},
                     {"AGCBar", "value", "7"},
                     {"SENSBar", "value", "2"},
                     {"Freeze", "value", "0"},
                     {"PEAK", "value", "1"},
                     {"PeakOnBar", "value", "3"},
                     {"PeakOnBar", "enabled", "1"},
                     {"ALC", "value", "1"},
                     {"ALCAutoBar", "value", "2"},
                     {"ALCAutoBar", "enabled", "0"},
                     {"ALCFixBar", "value", "6"},
                     {"ALCFixBar", "enabled", "1"},
                     {"AES", "value", "1"},
                     {"AESAutoBar", "value", "4"},
                     {"AESAutoBar", "enabled", "0"},
                     {"AESFixBox", "value", "3"},
                     {"AESFixBox", "enabled", "1"},
                     {"AESFixBox", "item1", "1/120"},
                     {"HGainBar", "value", "9"},
                     {"VGainBar", "value", "11"},
                     {"AlarmNo", "text", "07"},
                     {"ZoomStep", "text", "1200"},
                     {"CurrentZoom", "text", "1200"},
                     {"ZoomStepBar", "value", std::to_string(0x1200)},
                     {"ZoomStepBar", "max", std::to_string(0x205B)},  // digital zoom x4
                     {"FocusStepMin", "text", "0100"},
                     {"FocusStepMax", "text", "0300"},
                     {"FocusStepBar", "min", std::to_string(0x100)},
                     {"FocusStepBar", "max", std::to_string(0x300)},
                     {"FocusStepBar", "value", std::to_string(0x200)},
                     {"FocusStep", "text", "0200"},
                     {"CurrentFocus", "text", "0200"},
                     {"AutoFocus", "value", "0"},
                     {"ZoomSpeedBar", "value", "3"},
                     {"FocusSpeedBar", "value", "2"},
                     {"PositionNo", "text", "12"},
                     {"Preset", "value", "1"},
                     {"PresetSet", "enabled", "1"},
                     {"PushSW", "value", "0"},
                     {"Select", "value", "1"},
                     {"PosiNega", "value", "1"},
                     {"Priority", "value", "1"},
                     {"ZOOMTR", "value", "1"},
                     {"OnePush1", "caption", "OnePushAF-Off"},
                     {"Mark", "value", "1"},
                     {"Mark_up", "enabled", "1"},
                     {"Gamma", "value", "1"},
                     {"langu_sel", "value", "2"},
                     {"Color", "value", "2"},
                     {"PoOSD", "value", "1"},
                     {"ZoomMag", "value", "1"},
                     {"DigitalZoom", "value", "2"},
                     {"AFSleep", "value", "1"},
                     {"Resolution", "caption", "Hi-Resolution"},
                     {"TV", "caption", "PAL"},
                     {"VRev", "value", "1"},
                     {"HRev", "value", "0"},
                     {"HRev", "enabled", "1"},
                     {"BLC", "value", "1"},
                     {"BLCSensBar", "enabled", "1"},
                     {"Initial", "value", "1"},
                     {"ZoomStepBar", "enabled", "1"},
                     {"AlarmNo", "enabled", "1"},
                     {"FocusStep", "enabled", "1"},
                     {"wb_select", "enabled", "1"},
                     {"PageControl1", "enabled", "1"},
                     {"Panel4", "enabled", "1"},
                 });
  // State the decoders write outside the controls, read back here from the window's shared block.
  const auto& shared = h.w().shared;
  EXPECT_EQ(shared.MarkX, 0x12);
  EXPECT_EQ(shared.MarkY, 0x34);
  EXPECT_EQ(shared.PictureWidth, 800);
  EXPECT_EQ(shared.PictureHeight, 312);
  EXPECT_EQ(shared.TvSystemNtsc, 0);
  EXPECT_EQ(shared.AdjustImage[0x01], 0x4000);
  EXPECT_EQ(shared.AdjustImage[0x40], 0x0001);
  // Nothing the decoders wrote was echoed back while the page was read.
  h.loop.advance(1000);
  EXPECT_TRUE(h.sent().empty());
}

TEST(PageReads, Easy2ReadsItsEightStepsAtThePositionTheCameraReports) {
  Harness h;
  answerSteps(h, easyReadReplies());
  // Discards the start-up frames so that answerAll sees only the Easy2 page's commands.
  h.sent();
  h["PageControl1"].userSelectPage(tables::Easy2);
  // The first answer reports position 05, and each of the four 0x57 commands after it carries 05
  // as its last byte, as the expected list shows.
  const auto sent = answerAll(h, {
                                     {0xA0, 0x52, 0x00, 0x05},
                                     {0xA0, 0x57, 0x00, 0x00, 0x00, 0x01, 0x01, 1, 2, 3, 4},
                                     {0xA0, 0x57, 0x01, 0x00, 0x00, 0x00, 0x01, 5, 6, 7, 8},
                                     {0xA0, 0x57, 0x02, 0x00, 0x00, 0x01, 0x00, 9, 10, 11, 12},
                                     {0xA0, 0x57, 0x03, 0x00, 0x00, 0x00, 0x00, 13, 14, 15, 16},
                                     {0xA0, 0x5C, 0x00, 0x00},
                                     {0xA0, 0x5D, 0x00, 0x01, 0x01, 0x10, 0x00, 0x01, 0x01},
                                     {0xA0, 0x5F, 0x00, 0x00, 0x07, 0x01},
                                 });
  EXPECT_EQ(sent, (std::vector<Frame>{pl({0x31, 0x52, 0x00}), pl({0x31, 0x57, 0x00, 0x05}),
                                      pl({0x31, 0x57, 0x01, 0x05}), pl({0x31, 0x57, 0x02, 0x05}),
                                      pl({0x31, 0x57, 0x03, 0x05}), pl({0x31, 0x5C, 0x00, 0x00}),
                                      pl({0x31, 0x5D, 0x00, 0x00}), pl({0x31, 0x5F, 0x00})}));
  EXPECT_FALSE(h.w().reader.reading());
  // The four trailing bytes of each 0x57 answer fill that mask's HS, HE, VS and VE edits: mask 1's
  // 1,2,3,4 show HS1 1 and VE1 4, mask 2's 5..8 give HE2 6, mask 3's 9..12 give VS3 11, and mask
  // 4's 13..16 give VE4 16.
  expectShown(
      h, {
             {"MASK_POS", "text", "05"},       {"PositionNo", "text", "05"},     {"MASK_Mode1", "value", "1"},
             {"MASK1_Con", "value", "1"},      {"MASK_HS1", "text", "1"},        {"MASK_VE1", "text", "4"},
             {"MASK_Mode2", "value", "0"},     {"MASK_HE2", "text", "6"},        {"MASK3_Con", "value", "0"},
             {"MASK_VS3", "text", "11"},       {"MASK_VE4", "text", "16"},       {"BlueBack", "value", "1"},
             {"P_ON_POS", "value", "1"},       {"P_ON_P_UpDown", "value", "16"}, {"P_ON_POS_E", "text", "16"},
             {"P_ON_MASK", "value", "0"},      {"P_ON_M_UpDown", "value", "1"},  {"ColorBar", "value", "1"},
             {"CommUpDown", "value", "7"},     {"CommID", "text", "7"},          {"CommMode", "value", "1"},
             {"PageControl1", "enabled", "1"},
         });
  h.loop.advance(1000);
  EXPECT_TRUE(h.sent().empty());
}

TEST(PageReads, LineReadsItsFourStepsAfterTheServiceCode) {
  Harness h;
  answerSteps(h, easyReadReplies());
  h.sent();
  h["PageControl1"].userSelectPage(tables::Line);
  EXPECT_TRUE(h.sent().empty()) << "the Line tab is hidden before the service code";
  enterServiceCode(h);
  // After the service code the same selection now starts the Line read.
  h["PageControl1"].userSelectPage(tables::Line);
  const auto sent = answerAll(h, {
                                     {0xA0, 0x0A, 0x01, 0x00, 0x00},
                                     {0xA0, 0x0A, 0x40, 0x00, 0x00},
                                     {0xA0, 0x53, 0x2A},
                                     {0xA0, 0x5B, 0x00, 0x00},
                                 });
  EXPECT_EQ(sent, (std::vector<Frame>{pl({0x31, 0x0A, 0x01}), pl({0x31, 0x0A, 0x40}), pl({0x31, 0x53}),
                                      pl({0x31, 0x5B})}));
  // The Line answers replace start-up's PAL and Hi-Resolution values: the captions change,
  // AESFixBox's second item becomes 1/100, and the shared picture size drops from 800x312 to
  // 511x256.
  expectShown(h, {
                     {"Resolution", "caption", "Lo-Resolution"},
                     {"TV", "caption", "NTSC"},
                     {"AESFixBox", "item1", "1/100"},
                     {"BiasNum", "text", "2A"},
                     {"langu_sel", "value", "0"},
                     {"Panel5", "enabled", "1"},
                 });
  EXPECT_EQ(h.w().shared.PictureWidth, 511);
  EXPECT_EQ(h.w().shared.PictureHeight, 256);
  EXPECT_EQ(h.w().shared.TvSystemNtsc, 1);
}

TEST(PageReads, PagesFlippedDuringASequenceAreReadOldestFirst) {
  Harness h;
  answerSteps(h, easyReadReplies());
  enterServiceCode(h);
  h["PageControl1"].userSelectPage(tables::Easy2);
  // Answers the Easy2 read through to its end, so the next read starts on an idle link.
  h.finishSequence();
  // A recalled mask position reads the rest of the "Easy2" page; the tab
  // strip stays usable meanwhile.
  h["MASK_POS"].userSetText("64");
  // The typed 64 goes out as 0x40 in the 0x52 command.
  h["MASK_POS_LOAD"].userClick();
  ASSERT_EQ(h.sentPayloads(), std::vector<Frame>{pl({0x31, 0x52, 0x01, 0x40})});
  h.replyBody({0xA0, 0x52, 0x01, 0x40});
  ASSERT_TRUE(h.w().reader.reading());
  // These three selections come while the recalled read is running, so they queue in this order.
  for (int page : {tables::Line, tables::Kizu, tables::Debug}) h["PageControl1"].userSelectPage(page);
  EXPECT_EQ(h.w().reader.queue().bOrder(), 3);
  EXPECT_EQ(h["Order"].caption(), "3");

  // Answers everything still to come, the rest of Easy2 and then the three queued reads.
  const auto sent = h.finishSequence();
  std::vector<Frame> tails;  // the reads after the "Easy2" page's own
  bool easy2Done = false;
  // Frames up to and including Easy2's last command, 0x5F 00, are skipped; easy2Done is set only
  // after that frame, so it is not kept.
  for (const auto& f : sent) {
    const auto p = Harness::payload(f);
    if (easy2Done) tails.push_back(p);
    if (p == pl({0x31, 0x5F, 0x00})) easy2Done = true;
  }
  const std::vector<Frame> expected = {
      pl({0x31, 0x0A, 0x01}), pl({0x31, 0x0A, 0x40}), pl({0x31, 0x53}), pl({0x31, 0x5B}),  // Line
      pl({0x31, 0x0A, 0x01}), pl({0x31, 0x0A, 0x40}),                                      // Kizu
      pl({0x31, 0x0A, 0x01}), pl({0x31, 0x0A, 0x40}),                                      // Debug
  };
  EXPECT_EQ(tails, expected);
  // After the last queued read the count is back to zero.
  EXPECT_EQ(h.w().reader.queue().bOrder(), 0);
  EXPECT_EQ(h["Order"].caption(), "0");
}

}  // namespace
}  // namespace z3u70::testing
