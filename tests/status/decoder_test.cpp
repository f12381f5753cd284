// The common decoder and the page decoders, on the main window model after
// the "Easy" page has been read from a camera in a known state.
#include <gtest/gtest.h>

#include <sstream>

#include "support/easy_replies.h"
#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

// Everything a user could see of every control, one line per control
// (the status bar's read-out of the last frames aside).
std::vector<std::string> snapshot(const ControlModel& m) {
  // Each control's value, text, caption, enabled and visible state, range and items go into one
  // line, so comparing two snapshots finds any change a user could see.
  std::vector<std::string> out;
  for (const Control* c : m.all()) {
    if (c->kind() == Kind::StatusBar) continue;
    std::ostringstream s;
    s << c->name() << " v=" << c->value() << " t=" << c->text() << " c=" << c->caption()
      << " e=" << c->enabled() << " vis=" << c->visible() << " " << c->min() << ".." << c->max()
      << " items=" << c->items().size();
    // Items are listed one by one, so a changed item shows even when the count stays.
    for (const auto& i : c->items()) s << "|" << i;
    out.push_back(s.str());
  }
  return out;
}

// Every test starts after the whole "Easy" read has been answered and its frames discarded, so
// payloads() returns only what the test itself caused.
class Decoder : public ::testing::Test {
 protected:
  Decoder() {
    answerSteps(h, easyReadReplies());
    h.sent();
  }
  Link& link() { return h.w().link; }
  // The command a handler would have sent; its reply is decoded against it.
  void command(std::initializer_list<std::uint8_t> payload) {
    // Sends through the link and drops the frame from the record, so the next replyBody answers it
    // and payloads() stays empty.
    link().send(payload);
    h.sent();
  }
  void showPage(int page) { h["PageControl1"].setActivePage(page); }
  // As an adjuster reaches the "Line" page: the service code, then its tab;
  // the page's read is answered.
  void openLinePage() {
    // Double-clicking Title and typing "qxtp" into pwl comes first; only then is the Line tab
    // selected as a user would.
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h["PageControl1"].userSelectPage(tables::Line);
    h.finishSequence();
    // Fails at once, in the fixture, if the page could not be reached.
    ASSERT_TRUE(h["IRISAdjustSet"].reachable());
  }
  // The payloads sent since the last look.
  std::vector<Frame> payloads() { return h.sentPayloads(); }
  Harness h;
};

TEST_F(Decoder, StartsFromAFreeLinkWithTheEasyPageRead) {
  // Trans_chk is true: no command waits for an answer after the fixture's read.
  EXPECT_TRUE(link().Trans_chk());
  // The title as the easy read's answers set it.
  EXPECT_EQ(h["CName"].text(), "Z3U70 CAM      ab.12");
}

// A read answer of each group sets what it reports.
TEST(ReadAnswers, SetTheControlsTheyReport) {
  // One control per case: where a reply sets several controls, the same command and reply appear
  // once for each.
  struct Case {
    const char* what;
    Frame command, reply;
    const char* control;
    int value;
    // Left empty, value is compared; set, the text, or a label's caption, is compared instead.
    std::string text = {};  // for edits and labels: the text or caption instead
  };
  // Some derived values: the phase FF FE shows as -2 on the bar and as the text "FFFE"; the CCD
  // word 12 AF splits into its four nibbles 1, 2, A and F; the comm ID byte 0x20 shows as 32 both
  // on CommUpDown and as the text "32"; power-on bytes 0x21 and 0x0C show as 33 and 12; an H
  // reverse byte of 2 selects item 1.
  const Case cases[] = {
      {"chroma register", {0x31, 0x0A, 0x2B}, {0xA0, 0x0A, 0x2B, 0x12, 0x34}, "CromaBY", 0x12},
      {"chroma register", {0x31, 0x0A, 0x2B}, {0xA0, 0x0A, 0x2B, 0x12, 0x34}, "CromaRY", 0x34},
      {"resolution register",
       {0x31, 0x0A, 0x01},
       {0xA0, 0x0A, 0x01, 0x40, 0x00},
       "Resolution",
       0,
       "Hi-Resolution"},
      {"resolution register",
       {0x31, 0x0B, 0x01},
       {0xA0, 0x0B, 0x01, 0xBF, 0xFF},
       "Resolution",
       0,
       "Lo-Resolution"},
      {"TV register", {0x31, 0x0A, 0x40}, {0xA0, 0x0A, 0x40, 0x00, 0x00}, "TV", 0, "NTSC"},
      {"title position", {0x31, 0x10, 0x03}, {0xA0, 0x10, 0x03, 0x00}, "Ctitlepos", 0},
      {"AGC", {0x31, 0x1A, 0x01}, {0xA0, 0x1A, 0x01, 0x05}, "AGCBar", 5},
      {"sensitivity", {0x31, 0x1A, 0x02}, {0xA0, 0x1A, 0x02, 0x06}, "SENSBar", 6},
      {"field/frame", {0x31, 0x1A, 0x04}, {0xA0, 0x1A, 0x04, 0x00}, "Select", 0},
      {"R-Y gain", {0x31, 0x1B, 0x02}, {0xA0, 0x1B, 0x02, 0x01}, "Rgain", 1},
      {"B-Y gain", {0x31, 0x1B, 0x03}, {0xA0, 0x1B, 0x03, 0x08}, "BGain", 8},
      {"ATW level", {0x31, 0x1B, 0x05}, {0xA0, 0x1B, 0x05, 0x07}, "ATWBar", 7},
      {"AWB level", {0x31, 0x1B, 0x06}, {0xA0, 0x1B, 0x06, 0x01}, "AWBBar", 1},
      {"phase", {0x31, 0x1C, 0x01}, {0xA0, 0x1C, 0x01, 0xFF, 0xFE}, "PhaseBar", -2},
      {"phase", {0x31, 0x1C, 0x01}, {0xA0, 0x1C, 0x01, 0xFF, 0xFE}, "PhaseLevel", 0, "FFFE"},
      {"V reverse", {0x31, 0x1D, 0x04}, {0xA0, 0x1D, 0x04, 0x00}, "VRev", 0},
      {"H reverse", {0x31, 0x1D, 0x05}, {0xA0, 0x1D, 0x05, 0x02}, "HRev", 1},
      {"posi/nega", {0x31, 0x1D, 0x07}, {0xA0, 0x1D, 0x07, 0x00}, "PosiNega", 0},
      {"preset", {0x31, 0x20}, {0xA0, 0x20, 0x00, 0x00}, "Preset", 0},
      {"shutter use", {0x31, 0x37, 0x00}, {0xA0, 0x37, 0x00, 0x01}, "shut_disp_sel", 1},
      {"sync use", {0x31, 0x37, 0x01}, {0xA0, 0x37, 0x01, 0x01}, "sync_disp_sel", 1},
      {"CCD timing word", {0x31, 0x42}, {0xA0, 0x42, 0x12, 0xAF}, "rg_width", 0, "1"},
      {"CCD timing word", {0x31, 0x42}, {0xA0, 0x42, 0x12, 0xAF}, "shd_delay", 0, "2"},
      {"CCD timing word", {0x31, 0x42}, {0xA0, 0x42, 0x12, 0xAF}, "shp_delay", 0, "A"},
      {"CCD timing word", {0x31, 0x42}, {0xA0, 0x42, 0x12, 0xAF}, "rg_delay", 0, "F"},
      {"DC lens reference", {0x31, 0x43}, {0xA0, 0x43, 0x7F}, "pwm_ref", 0, "7F"},
      {"zoom speed", {0x31, 0x45, 0x05}, {0xA0, 0x45, 0x05, 0x01}, "ZoomSpeedBar", 1},
      {"digital zoom", {0x31, 0x45, 0x06}, {0xA0, 0x45, 0x06, 0x05}, "DigitalZoom", 5},
      {"focus speed", {0x31, 0x45, 0x07}, {0xA0, 0x45, 0x07, 0x04}, "FocusSpeedBar", 4},
      {"AF sleep", {0x31, 0x45, 0x08}, {0xA0, 0x45, 0x08, 0x00}, "AFSleep", 0},
      {"zoom MAG", {0x31, 0x45, 0x09}, {0xA0, 0x45, 0x09, 0x00}, "ZoomMag", 0},
      {"H gain", {0x31, 0x47, 0x00}, {0xA0, 0x47, 0x00, 0x0C}, "HGainBar", 12},
      {"V gain", {0x31, 0x47, 0x01}, {0xA0, 0x47, 0x01, 0x01}, "VGainBar", 1},
      {"PEAK level", {0x31, 0x48, 0x00, 0x01}, {0xA0, 0x48, 0x00, 0x01, 0x07}, "PeakOnBar", 7},
      {"ALC auto level", {0x31, 0x48, 0x01, 0x01}, {0xA0, 0x48, 0x01, 0x01, 0x00, 0x08}, "ALCAutoBar", 8},
      {"ALC fix level", {0x31, 0x48, 0x01, 0x01}, {0xA0, 0x48, 0x01, 0x01, 0x01, 0x01}, "ALCFixBar", 1},
      {"AES auto level", {0x31, 0x48, 0x02, 0x01}, {0xA0, 0x48, 0x02, 0x01, 0x00, 0x06}, "AESAutoBar", 6},
      {"AES fix speed", {0x31, 0x48, 0x02, 0x01}, {0xA0, 0x48, 0x02, 0x01, 0x01, 0x07}, "AESFixBox", 7},
      {"initial", {0x31, 0x49}, {0xA0, 0x49, 0x00}, "Initial", 0},
      {"BLC sensitivity", {0x31, 0x50}, {0xA0, 0x50, 0x06}, "BLCSensBar", 6},
      {"alarm number", {0x31, 0x51}, {0xA0, 0x51, 0x09}, "AlarmNo", 0, "09"},
      {"position number", {0x31, 0x52, 0x00}, {0xA0, 0x52, 0x00, 0x05}, "PositionNo", 0, "05"},
      {"position number", {0x31, 0x52, 0x00}, {0xA0, 0x52, 0x00, 0x05}, "MASK_POS", 0, "05"},
      {"push switch", {0x31, 0x52, 0x02}, {0xA0, 0x52, 0x02, 0x01}, "PushSW", 1},
      {"IRIS bias", {0x31, 0x53}, {0xA0, 0x53, 0x3C}, "BiasNum", 0, "3C"},
      {"mark", {0x31, 0x56, 0x00}, {0xA0, 0x56, 0x00, 0x00}, "Mark", 0},
      {"language", {0x31, 0x5B}, {0xA0, 0x5B, 0x00, 0x01}, "langu_sel", 1},
      {"power-on",
       {0x31, 0x5D, 0x00, 0x00},
       {0xA0, 0x5D, 0x00, 0x01, 0x01, 0x21, 0x01, 0x0C, 0x01},
       "BlueBack",
       1},
      {"power-on",
       {0x31, 0x5D, 0x00, 0x00},
       {0xA0, 0x5D, 0x00, 0x01, 0x01, 0x21, 0x01, 0x0C, 0x01},
       "P_ON_POS",
       1},
      {"power-on",
       {0x31, 0x5D, 0x00, 0x00},
       {0xA0, 0x5D, 0x00, 0x01, 0x01, 0x21, 0x01, 0x0C, 0x01},
       "P_ON_P_UpDown",
       33},
      {"power-on",
       {0x31, 0x5D, 0x00, 0x00},
       {0xA0, 0x5D, 0x00, 0x01, 0x01, 0x21, 0x01, 0x0C, 0x01},
       "P_ON_MASK",
       1},
      {"power-on",
       {0x31, 0x5D, 0x00, 0x00},
       {0xA0, 0x5D, 0x00, 0x01, 0x01, 0x21, 0x01, 0x0C, 0x01},
       "P_ON_M_UpDown",
       12},
      {"power-on",
       {0x31, 0x5D, 0x00, 0x00},
       {0xA0, 0x5D, 0x00, 0x01, 0x01, 0x21, 0x01, 0x0C, 0x01},
       "ColorBar",
       1},
      {"comm settings", {0x31, 0x5F, 0x00}, {0xA0, 0x5F, 0x00, 0x00, 0x20, 0x01}, "CommUpDown", 32},
      {"comm settings", {0x31, 0x5F, 0x00}, {0xA0, 0x5F, 0x00, 0x00, 0x20, 0x01}, "CommID", 0, "32"},
      {"comm settings", {0x31, 0x5F, 0x00}, {0xA0, 0x5F, 0x00, 0x00, 0x20, 0x01}, "CommMode", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.what) + " -> " + k.control);
    // A fresh harness per case, so no case sees another's state.
    Harness h;
    answerSteps(h, easyReadReplies());
    auto& link = h.w().link;
    link.send(k.command);
    h.sent();
    h.replyBody(k.reply);
    const Control& c = h[k.control];
    // Labels carry their text as caption, other controls as text.
    if (!k.text.empty())
      EXPECT_EQ(c.kind() == Kind::Label ? c.caption() : c.text(), k.text);
    else
      EXPECT_EQ(c.value(), k.value);
  }
}

TEST_F(Decoder, RegisterAnswersAreShadowedAndSetThePictureExtent) {
  struct Case {
    Frame reply;
    int width, height;
  };
  // Widths 767 then 511 follow the two resolution registers; the TV register with 00 00 gives a
  // height of 256, with 12 01 one of 312. The cases share the fixture, each running after the one
  // before.
  const Case cases[] = {
      {{0xA0, 0x0A, 0x01, 0x40, 0x00}, 767, 312},
      {{0xA0, 0x0B, 0x01, 0x00, 0x00}, 511, 312},
      {{0xA0, 0x0A, 0x40, 0x00, 0x00}, 511, 256},
      {{0xA0, 0x0A, 0x40, 0x12, 0x01}, 511, 312},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.reply));
    command({0x31, k.reply[1], k.reply[2]});
    h.replyBody(k.reply);
    // The shadow is hi * 256 + lo under the register number alone: 0B 01 fills the same slot as 0A
    // 01, and 40 00 is stored as 0x4000.
    EXPECT_EQ(h.w().shared.AdjustImage[k.reply[2]], k.reply[3] * 256 + k.reply[4]);
    EXPECT_EQ(h.w().shared.PictureWidth, k.width);
    EXPECT_EQ(h.w().shared.PictureHeight, k.height);
  }
  // Any other register is only stored.
  const auto before = snapshot(h.w().controls);
  // 0x77 is none of the registers above: BE EF is stored as 0xBEEF and no control changes.
  command({0x31, 0x0A, 0x77});
  h.replyBody({0xA0, 0x0A, 0x77, 0xBE, 0xEF});
  EXPECT_EQ(h.w().shared.AdjustImage[0x77], 0xBEEF);
  EXPECT_EQ(snapshot(h.w().controls), before);
}

TEST_F(Decoder, RejectedReplyChangesNothingAndIsReportedOnceOnTheEasyPageOnly) {
  struct Case {
    int page;
    std::size_t messages;
  };
  // Three pages; only on Easy is a rejection reported, there once per reply.
  for (const auto& k : {Case{tables::Easy, 1}, Case{tables::Line, 0}, Case{tables::Easy2, 0}}) {
    SCOPED_TRACE(k.page);
    showPage(k.page);
    h.dialogs.messages.clear();
    const auto before = snapshot(h.w().controls);
    // Two rejecting statuses, 0xA1 and 0x15, each answering its own write of AGC level 3.
    for (std::uint8_t status : {0xA1, 0x15}) {
      command({0x21, 0x1A, 0x01, 0x03});
      h.replyBody({status, 0x1A, 0x01, 0x08});
    }
    EXPECT_EQ(snapshot(h.w().controls), before);
    // A rejected reply carries nothing on: no follow-up frame goes out.
    EXPECT_TRUE(h.sent().empty());
    // Two replies on Easy give two messages; the other pages give none.
    ASSERT_EQ(h.dialogs.messages.size(), 2 * k.messages);
    for (const auto& m : h.dialogs.messages) {
      EXPECT_EQ(m.text, " Error ");
      EXPECT_EQ(m.caption, "ERR");
      EXPECT_EQ(m.buttons, Buttons::AbortRetryIgnore);
    }
  }
}

TEST_F(Decoder, TvSystemNamesTheSecondShutterSpeed) {
  struct Case {
    std::uint8_t tvByte;
    std::vector<std::string> before;
    int shown;
    std::vector<std::string> after;
    const char* caption;
    int ntsc;
  };
  // Item 1 names both speeds until a TV answer chooses one.
  const std::vector<std::string> design = {"OFF",    "1/100 or 1/120", "1/250",  "1/500",
                                           "1/1000", "1/2000",         "1/4000", "1/10000"};
  // A copy of the design list with item 1 replaced.
  auto with = [&](const char* second) {
    auto v = design;
    v[1] = second;
    return v;
  };
  // TV byte 1 or 3 shows PAL and puts "1/120" at item 1; byte 0 shows NTSC and puts "1/100" there.
  // On the shorter lists the old item 1 is deleted and nothing is put back.
  const Case cases[] = {
      {0x01, design, 3, with("1/120"), "PAL", 0},
      {0x00, design, 3, with("1/100"), "NTSC", 1},
      {0x01, with("1/100"), 1, with("1/120"), "PAL", 0},  // the speed shown stays shown
      {0x03, with("1/120"), 0, with("1/120"), "PAL", 0},
      // A box that does not hold 7 items after the deletion gets no insertion.
      {0x01, {"OFF", "a", "b", "c", "d"}, 0, {"OFF", "b", "c", "d"}, "PAL", 0},
      {0x00, {"OFF", "a"}, 0, {"OFF"}, "NTSC", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.before) + " tv " + std::to_string(k.tvByte));
    auto& box = h["AESFixBox"];
    box.setItems(k.before);
    box.setItemIndex(k.shown);
    command({0x31, 0x0A, 0x40});
    h.replyBody({0xA0, 0x0A, 0x40, 0x00, k.tvByte});
    EXPECT_EQ(box.items(), k.after);
    // The selected index is pinned only for full 8-item lists.
    if (k.after.size() == 8) {
      EXPECT_EQ(box.itemIndex(), k.shown);
    }
    EXPECT_EQ(h["TV"].caption(), k.caption);
    // The shared TvSystemNtsc follows the same byte: 1 for NTSC, 0 for PAL.
    EXPECT_EQ(h.w().shared.TvSystemNtsc, k.ntsc);
  }
}

TEST_F(Decoder, PartnerAnswerEqualToTheShownStateOnlyReleasesTheClickedGroup) {
  // PEAK is clicked OFF: it locks itself, its change goes out, and the
  // answer reads BLC, which reports the state BLC already shows.
  ASSERT_EQ(h["BLC"].itemIndex(), 1);
  h["PEAK"].userSelect(0);
  EXPECT_FALSE(h["PEAK"].enabled());
  // PEAK OFF goes out as 21 48 00 00 00, and PEAK stays locked meanwhile.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x48, 0x00, 0x00, 0x00})});
  h.replyBody({0xA0, 0x48, 0x00, 0x00, 0x00});
  // The echo of the write asks for BLC's state with 31 18 00.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x18, 0x00})});
  h.replyBody({0xA0, 0x18, 0x00, 0x01});
  // Matching state: PEAK comes back, BLC and its dependent controls stay as they were, and nothing
  // more is sent.
  EXPECT_TRUE(h["PEAK"].enabled());
  EXPECT_EQ(h["BLC"].itemIndex(), 1);
  EXPECT_TRUE(h["BLCCheck17"].enabled());
  EXPECT_TRUE(h["BLCSensBar"].enabled());
  EXPECT_TRUE(payloads().empty());
}

// The clicked group's release in this case is its partner's click handler's
// job (the interlock); here only the adoption and the dependents.
TEST_F(Decoder, PartnerAnswerWithAnotherStateIsAdopted) {
  // The clicked group goes OFF / AUTO; the camera reports that its partner
  // went along. The partner takes that state without sending it back, and
  // its click handler gives the clicked group back.
  struct Case {
    const char* clicked;
    const char* partner;
    // write is what the click sends, partnerRead what its echo sends, and partnerReply the
    // camera's report of the partner at state 0.
    Frame write, partnerRead, partnerReply;
    std::vector<std::pair<const char*, bool>> dependents;
  };
  const Case cases[] = {
      {"PEAK",
       "BLC",
       pl({0x21, 0x48, 0x00, 0x00, 0x00}),
       pl({0x31, 0x18, 0x00}),
       {0xA0, 0x18, 0x00, 0x00},
       {{"BLCCheck01", false}, {"BLCSensBar", false}}},
      {"BLC",
       "PEAK",
       pl({0x21, 0x18, 0x00, 0x00}),
       pl({0x31, 0x48, 0x00, 0x00}),
       {0xA0, 0x48, 0x00, 0x00, 0x00},
       {{"PeakOnBar", false}}},
      {"AES",
       "ALC",
       pl({0x21, 0x48, 0x02, 0x00, 0x00}),
       pl({0x31, 0x48, 0x01, 0x00}),
       {0xA0, 0x48, 0x01, 0x00, 0x00},
       {{"ALCAutoBar", true}, {"ALCFixBar", false}}},
      {"ALC",
       "AES",
       pl({0x21, 0x48, 0x01, 0x00, 0x00}),
       pl({0x31, 0x48, 0x02, 0x00}),
       {0xA0, 0x48, 0x02, 0x00, 0x00},
       {{"AESAutoBar", true}, {"AESFixBox", false}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.clicked);
    // A fresh harness per case, since each case leaves its groups changed.
    Harness fresh;
    answerSteps(fresh, easyReadReplies());
    fresh.sent();
    // The partner starts at item 1, so the reported state 0 differs from it.
    ASSERT_EQ(fresh[k.partner].itemIndex(), 1);
    fresh[k.clicked].userSelect(0);
    EXPECT_EQ(fresh.sentPayloads(), std::vector<Frame>{k.write});
    // The camera echoes the change.
    Frame echo = {0xA0};
    // The echo is 0xA0 followed by bytes 1 to 4 of the sent frame.
    echo.insert(echo.end(), k.write.begin() + 1, k.write.begin() + 5);
    fresh.replyBody(echo);
    EXPECT_EQ(fresh.sentPayloads(), std::vector<Frame>{k.partnerRead});
    fresh.replyBody(k.partnerReply);
    // The partner adopts state 0 without writing it back to the camera.
    EXPECT_TRUE(fresh.sentPayloads().empty());
    EXPECT_EQ(fresh[k.partner].itemIndex(), 0);
    EXPECT_TRUE(fresh[k.clicked].enabled());
    EXPECT_TRUE(fresh[k.partner].enabled());
    // Dependents follow the partner's new state: with BLC OFF its check boxes and sensitivity bar
    // are disabled; with ALC or AES at 0 its auto bar is enabled and its fixed control disabled.
    for (const auto& [name, on] : k.dependents) EXPECT_EQ(fresh[name].enabled(), on) << name;
  }
}

TEST_F(Decoder, StatusBlockItem8SetsZoomPlusAfAndTheMenuCaptionFromOneByte) {
  // 0, 1, 0 checks the change in both directions.
  for (std::uint8_t v : {0, 1, 0}) {
    SCOPED_TRACE(v);
    command({0x31, 0x60, 0x08});
    // Only the last byte, v, differs between the replies; it picks ZOOMTR's item and OnePush1's
    // caption.
    h.replyBody({0xA0, 0x60, 0x08, 0x00, 0x03, 0x02, 0x0C, 0x01, 0x00, 0x01, 0x01, 0x01, v});
    EXPECT_EQ(h["ZOOMTR"].itemIndex(), v);
    EXPECT_EQ(h["OnePush1"].caption(), v ? "OnePushAF-Off" : "OnePushAF-On");
  }
}

TEST_F(Decoder, ZoomAnswerInCurrentCheckModePollsUntilTheLensArrives) {
  // CurrentCheck first: in that mode a zoom answer is compared before it is shown.
  h["CurrentCheck"].userClick();
  h["GetZoomCurrent"].userClick();
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x45, 0x00})});
  const auto before = snapshot(h.w().controls);
  // Words 0x1300 and 0x1280 differ: the lens is still moving, so the same read goes out again and
  // nothing shown changes.
  h.replyBody({0xA0, 0x45, 0x00, 0x13, 0x00, 0x12, 0x80, 0x03, 0x00, 0x01, 0x00});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x45, 0x00})});
  EXPECT_EQ(snapshot(h.w().controls), before);

  // Arrived: the zoom is shown and the focus is read next.
  h.replyBody({0xA0, 0x45, 0x00, 0x13, 0x00, 0x13, 0x00, 0x03, 0x00, 0x01, 0x00});
  // Both words 0x1300: the value shows as four hex digits in two edits and as the bar's position.
  EXPECT_EQ(h["ZoomStep"].text(), "1300");
  EXPECT_EQ(h["CurrentZoom"].text(), "1300");
  EXPECT_EQ(h["ZoomStepBar"].position(), 0x1300);
  // The focus read follows as the last frame sent.
  EXPECT_EQ(payloads().back(), pl({0x31, 0x45, 0x01}));
}

TEST_F(Decoder, FocusAnswerInCurrentCheckModePollsThenReleasesTheLockedControls) {
  h["CurrentCheck"].userClick();
  h["PosLoad"].userClick();  // recalls position 12, as the page shows it
  // 0x0C is position 12.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x52, 0x01, 0x0C})});
  // Everything the recall locks until the focus has arrived.
  const char* locked[] = {
      "PosLoad",         "ZoomStep",        "ZoomSpinButton", "ZoomStepBar",   "GetZoomCurrent", "FocusStep",
      "FocusSpinButton", "FocusStepBar",    "ZoomSpeedBar",   "FocusSpeedBar", "DigitalZoom",    "PushSW",
      "AlarmNo",         "AlarmSpinButton", "CurrentCheck",   "AutoFocus",     "OnePushAF"};
  for (const char* n : locked) EXPECT_FALSE(h[n].enabled()) << n;
  // The recall's answer starts the zoom poll.
  h.replyBody({0xA0, 0x52, 0x01, 0x0C});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x45, 0x00})});
  // Zoom words equal at 0x1200: arrived, so the focus is read.
  h.replyBody({0xA0, 0x45, 0x00, 0x12, 0x00, 0x12, 0x00, 0x03, 0x00, 0x01, 0x00});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x45, 0x01})});
  // Focus words 0x0210 and 0x0200 differ: read again, and the controls stay locked.
  h.replyBody({0xA0, 0x45, 0x01, 0x02, 0x10, 0x02, 0x00});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x45, 0x01})});
  for (const char* n : locked) EXPECT_FALSE(h[n].enabled()) << n;

  // Equal at 0x0210: shown, every locked control is released, and no further read goes out.
  h.replyBody({0xA0, 0x45, 0x01, 0x02, 0x10, 0x02, 0x10});
  EXPECT_EQ(h["FocusStep"].text(), "0210");
  EXPECT_EQ(h["CurrentFocus"].text(), "0210");
  EXPECT_EQ(h["FocusStepBar"].position(), 0x0210);
  for (const char* n : locked) EXPECT_TRUE(h[n].enabled()) << n;
  EXPECT_TRUE(payloads().empty());
}

TEST_F(Decoder, ZoomRangeFollowsTheDigitalZoom) {
  // ZoomStepBar's maximum for DigitalZoom items 0 to 5.
  const int maxima[] = {0x145B, 0x1C5B, 0x205B, 0x21DB, 0x225B, 0x229B};
  for (int index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    h["DigitalZoom"].setItemIndex(index);
    command({0x31, 0x45, 0x00});
    // The zoom answer applies the range for the item selected at that moment.
    h.replyBody({0xA0, 0x45, 0x00, 0x10, 0x00, 0x10, 0x00, 0x03, 0x00, 0x01, 0x00});
    const auto& bar = h["ZoomStepBar"];
    EXPECT_EQ(bar.max(), maxima[index]);
    EXPECT_EQ(bar.min(), 0x1000);
    // Ticks are a tenth of the span and a page a fiftieth, rounded down: at item 0 the span 0x45B
    // is 1115, giving 111 and 22.
    EXPECT_EQ(bar.tickFrequency(), (maxima[index] - 0x1000) / 10);
    EXPECT_EQ(bar.pageSize(), (maxima[index] - 0x1000) / 50);
  }
}

TEST_F(Decoder, FocusRangeAndItsStepComeWithTheZoom) {
  struct Case {
    unsigned lower, upper;
    int step;
  };
  // The step doubles with the span upper - lower: spans of 9; 10, 16 and 19; 20 and 39; 40 and 79;
  // 80 and 159; 160 and 256 give 1, 2, 4, 8, 16 and 32.
  const Case cases[] = {{0x100, 0x109, 1},  {0x100, 0x10A, 2},  {0x100, 0x113, 2},  {0x100, 0x114, 4},
                        {0x100, 0x127, 4},  {0x100, 0x128, 8},  {0x100, 0x14F, 8},  {0x100, 0x150, 16},
                        {0x100, 0x19F, 16}, {0x100, 0x1A0, 32}, {0x800, 0x900, 32}, {0x050, 0x060, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.lower) + ".." + std::to_string(k.upper));
    command({0x31, 0x45, 0x00});
    // Bytes 7 and 8 of the reply hold the upper limit and bytes 9 and 10 the lower, high byte
    // first.
    h.replyBody({0xA0, 0x45, 0x00, 0x12, 0x00, 0x12, 0x00, static_cast<std::uint8_t>(k.upper >> 8),
                 static_cast<std::uint8_t>(k.upper), static_cast<std::uint8_t>(k.lower >> 8),
                 static_cast<std::uint8_t>(k.lower)});
    const auto& bar = h["FocusStepBar"];
    EXPECT_EQ(bar.min(), static_cast<int>(k.lower));
    EXPECT_EQ(bar.max(), static_cast<int>(k.upper));
    EXPECT_EQ(bar.tickFrequency(), k.step);
    EXPECT_EQ(bar.pageSize(), k.step);
    char text[8];
    // The limits also show as four upper-case hex digits.
    std::snprintf(text, sizeof text, "%04X", k.upper);
    EXPECT_EQ(h["FocusStepMax"].text(), text);
    std::snprintf(text, sizeof text, "%04X", k.lower);
    EXPECT_EQ(h["FocusStepMin"].text(), text);
    EXPECT_TRUE(bar.enabled());
  }
}

TEST_F(Decoder, LensControlsFollowInitialFreezePushSwitchAndAutoFocus) {
  struct Case {
    int initial, freeze, pushSw;
    bool autoFocus;
    bool zoom, alarm, focus;
  };
  // Of the cases shown: the zoom controls need Initial 1 and no freeze; the alarm controls also
  // need push switch 0; the focus controls also need AutoFocus off.
  const Case cases[] = {
      {1, 0, 0, false, true, true, true},    {0, 0, 0, false, false, false, false},
      {1, 1, 0, false, false, false, false}, {1, 0, 1, false, true, false, true},
      {1, 0, 0, true, true, true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.initial << k.freeze << k.pushSw << k.autoFocus);
    h["PushSW"].setItemIndex(k.pushSw);
    h["AutoFocus"].setChecked(k.autoFocus);
    h["Freeze"].setItemIndex(k.freeze);
    // Clears the sent record after the setup.
    h.sent();
    command({0x31, 0x49});
    // The Initial answer applies the rule against the other three inputs as they stand.
    h.replyBody({0xA0, 0x49, static_cast<std::uint8_t>(k.initial)});
    for (const char* n : {"ZoomSpeedBar", "FocusSpeedBar", "DigitalZoom", "PushSW", "CurrentCheck",
                          "ZoomStep", "ZoomSpinButton", "ZoomStepBar", "GetZoomCurrent", "AutoFocus",
                          "PositionNo", "PositionSpinButton", "PosLoad", "PosSave"})
      EXPECT_EQ(h[n].enabled(), k.zoom) << n;
    for (const char* n : {"AlarmNo", "AlarmSpinButton"}) EXPECT_EQ(h[n].enabled(), k.alarm) << n;
    for (const char* n : {"FocusStep", "FocusSpinButton", "FocusStepBar", "OnePushAF"})
      EXPECT_EQ(h[n].enabled(), k.focus) << n;
  }
}

TEST_F(Decoder, TitleWriteIsCarriedOnChunkByChunk) {
  // 14 characters; the last check shows the title padded with spaces to 20.
  h["CName"].userSetText("TITLE-ONE 23ab");
  h["SetTitle"].userClick();
  auto sent = payloads();
  ASSERT_EQ(sent.size(), 1u);
  // Chunk 0: after its four leading bytes, ten bytes, two for each of five characters, so four
  // chunks carry the 20.
  EXPECT_EQ(sent[0],
            pl({0x21, 0x10, 0x01, 0x00, 0x00, 0x1D, 0x00, 0x12, 0x00, 0x1D, 0x00, 0x15, 0x00, 0x0E}));
  // SetTitle stays locked until the last chunk's answer.
  EXPECT_FALSE(h["SetTitle"].enabled());
  struct Step {
    std::uint8_t chunk;
    Frame next;
  };
  const Step steps[] = {
      {0, pl({0x21, 0x10, 0x01, 0x01, 0x00, 0x69, 0x00, 0x18, 0x00, 0x17, 0x00, 0x0E, 0x00, 0xFD})},
      {1, pl({0x21, 0x10, 0x01, 0x02, 0x00, 0x02, 0x00, 0x03, 0x01, 0x0A, 0x01, 0x0B, 0x00, 0xFD})},
      {2, pl({0x21, 0x10, 0x01, 0x03, 0x00, 0xFD, 0x00, 0xFD, 0x00, 0xFD, 0x00, 0xFD, 0x00, 0xFD})},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.chunk);
    // The camera echoes the chunk as stored.
    Frame reply = {0xA0, 0x10, 0x01, s.chunk};
    for (int i = 4; i < 14; ++i) reply.push_back(link().P(i));
    h.replyBody(reply);
    // Each chunk's answer sends the next chunk and nothing else.
    EXPECT_EQ(payloads(), std::vector<Frame>{s.next});
    EXPECT_FALSE(h["SetTitle"].enabled());
  }
  // The answer to chunk 3, the last, ends the write.
  h.replyBody({0xA0, 0x10, 0x01, 0x03, 0x00, 0xFD, 0x00, 0xFD, 0x00, 0xFD, 0x00, 0xFD, 0x00, 0xFD});
  EXPECT_TRUE(payloads().empty());
  EXPECT_TRUE(h["SetTitle"].enabled());
  EXPECT_EQ(h["CName"].text(), "TITLE-ONE 23ab      ");
}

TEST_F(Decoder, TitleChunkAnswerToAReadWritesNothing) {
  // A read's answer for chunk 0 replaces only the title's first five characters, and no write
  // follows.
  command({0x31, 0x10, 0x01});
  h.replyBody({0xA0, 0x10, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x0C, 0x00, 0x0D, 0x00, 0x0E});
  EXPECT_EQ(h["CName"].text(), "ABCDE CAM      ab.12");
  EXPECT_TRUE(payloads().empty());
}

TEST_F(Decoder, ACommandSentBetweenTitleChunksNeitherStallsNorSplitsTheTitle) {
  // A 20-character title, filling all four chunks.
  h["CName"].userSetText("ABCDEFGHIJKLMNOPQRST");
  h["SetTitle"].userClick();
  auto chunk0 = payloads();
  ASSERT_EQ(chunk0.size(), 1u);
  // A slider moved while chunk 0 is on its way: its command follows at once.
  h["AGCBar"].userSetPosition(3);
  // The bar's command goes out once the debounce time has passed, while chunk 0 is unanswered.
  h.loop.advance(kBarDebounceMs);
  ASSERT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x1A, 0x01, 0x03})});
  std::vector<Frame> chunks = chunk0;
  // The camera answers in order: chunk 0, the slider, then each next chunk.
  auto echo = [](const Frame& p) {
    Frame body = {0xA0};
    body.insert(body.end(), p.begin() + 1, p.end());
    return body;
  };
  // Chunk 0's answer sends chunk 1 though the slider's command still awaits its answer.
  h.replyBody(echo(chunks.back()));
  auto next = payloads();
  ASSERT_EQ(next.size(), 1u) << "the answer to chunk 0 sends chunk 1";
  chunks.push_back(next[0]);
  // The slider's answer, arriving between chunks, must not be taken for a chunk's answer.
  h.replyBody({0xA0, 0x1A, 0x01, 0x03});
  EXPECT_TRUE(payloads().empty()) << "the slider's answer carries nothing on";
  for (int k = 2; k <= 3; ++k) {
    h.replyBody(echo(chunks.back()));
    next = payloads();
    ASSERT_EQ(next.size(), 1u) << "chunk " << k;
    chunks.push_back(next[0]);
  }
  h.replyBody(echo(chunks.back()));
  EXPECT_TRUE(payloads().empty());
  // Each chunk carries 01 as byte 2 and its own number, 0 to 3, in its turn.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(chunks[static_cast<std::size_t>(k)][2], 0x01);
    EXPECT_EQ(chunks[static_cast<std::size_t>(k)][3], k) << "chunk " << k << " in its turn";
  }
  EXPECT_TRUE(h["SetTitle"].enabled());
  EXPECT_TRUE(h.w().settled());
}

TEST_F(Decoder, AwbIsPolledUntilItReportsFinished) {
  // wb_select is at item 1 after the easy read.
  ASSERT_EQ(h["wb_select"].itemIndex(), 1);
  h["AWB"].userClick();
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x1B, 0x04})});
  for (const char* n : {"wb_select", "AWB", "AWBBar"}) EXPECT_FALSE(h[n].enabled()) << n;
  // Status byte 01 means the run goes on: the state is read again.
  h.replyBody({0xA0, 0x1B, 0x04, 0x01});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x1B, 0x04})});
  h.replyBody({0xA0, 0x1B, 0x04, 0x01});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x1B, 0x04})});
  // Finished: the level goes back to 4 on the bar and, as the run's last
  // step, on the camera.
  h.replyBody({0xA0, 0x1B, 0x04, 0x00});
  // The level 4 is written back to the camera.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x1B, 0x06, 0x04})});
  for (const char* n : {"wb_select", "AWB", "AWBBar"}) EXPECT_TRUE(h[n].enabled()) << n;
  EXPECT_EQ(h["AWBBar"].position(), 4);
  h.replyBody({0xA0, 0x1B, 0x06, 0x04});
  // Past the debounce, so a send the bar's position change might schedule would show below.
  h.loop.advance(kBarDebounceMs);
  EXPECT_TRUE(payloads().empty());
  EXPECT_TRUE(h.w().settled()) << h.w().pendingWork();
}

TEST_F(Decoder, WriteAnswersOfTheInterlockedGroupsReadThePartnerOnlyAfterAClick) {
  struct Case {
    const char* group;
    Frame echo, partnerRead, partnerShown;
  };
  const Case cases[] = {
      {"BLC", {0xA0, 0x18, 0x00, 0x00}, pl({0x31, 0x48, 0x00, 0x00}), {0xA0, 0x48, 0x00, 0x00, 0x01}},
      {"PEAK", {0xA0, 0x48, 0x00, 0x00, 0x00}, pl({0x31, 0x18, 0x00}), {0xA0, 0x18, 0x00, 0x01}},
      {"ALC", {0xA0, 0x48, 0x01, 0x00, 0x00}, pl({0x31, 0x48, 0x02, 0x00}), {0xA0, 0x48, 0x02, 0x00, 0x01}},
      {"AES", {0xA0, 0x48, 0x02, 0x00, 0x00}, pl({0x31, 0x48, 0x01, 0x00}), {0xA0, 0x48, 0x01, 0x00, 0x01}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.group);
    // A write answer to a change a decoder made: the group is enabled.
    command({0x21, k.echo[1], k.echo[2], 0x00, 0x00});
    h.replyBody(k.echo);
    EXPECT_TRUE(payloads().empty());
    // The same answer to the user's click reads the partner ...
    h[k.group].userSelect(0);
    // Drops the click's own write.
    payloads();
    h.replyBody(k.echo);
    EXPECT_EQ(payloads(), std::vector<Frame>{k.partnerRead});
    // ... whose state, as shown, gives the group back.
    h.replyBody(k.partnerShown);
    EXPECT_TRUE(h[k.group].enabled());
    EXPECT_TRUE(payloads().empty());
  }
}

TEST_F(Decoder, SyncChangeIsFollowedByTheRangeRead) {
  struct Step {
    int index;
    std::uint8_t state;
  };
  // Sync item 0 is written as state 00 and item 1 as 01.
  for (const Step st : {Step{0, 0x00}, Step{1, 0x01}}) {
    SCOPED_TRACE(st.index);
    h["Sync"].userSelect(st.index);
    // Sync stays locked from the click until the range answer.
    EXPECT_FALSE(h["Sync"].enabled());
    EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x1C, 0x00, st.state})});
    h.replyBody({0xA0, 0x1C, 0x00, st.state});
    EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x1C, 0x00})});
    // The range words 00 64 and FF 9C are 100 and -100 as signed 16-bit values; tick 20 and page 4
    // are a tenth and a fiftieth of the span of 200.
    h.replyBody({0xA0, 0x1C, 0x00, st.state, 0x00, 0x64, 0xFF, 0x9C});
    EXPECT_TRUE(payloads().empty());
    const auto& bar = h["PhaseBar"];
    EXPECT_EQ(bar.max(), 100);
    EXPECT_EQ(bar.min(), -100);
    EXPECT_EQ(bar.tickFrequency(), 20);
    EXPECT_EQ(bar.pageSize(), 4);
    EXPECT_EQ(h["Sync"].itemIndex(), st.index);
    EXPECT_TRUE(h["Sync"].enabled());
    // The phase controls are enabled only with Sync at item 1.
    EXPECT_EQ(bar.enabled(), st.index == 1);
    EXPECT_EQ(h["PhaseLevel"].enabled(), st.index == 1);
  }
}

TEST_F(Decoder, AChainGoesOnWhileAPageIsReadEachAnswerCarryingOnItsOwn) {
  h["PEAK"].userSelect(0);
  h["ReLoad"].userClick();
  // PEAK's write and the read's first step both go out, in that order.
  EXPECT_EQ(payloads(), (std::vector<Frame>{pl({0x21, 0x48, 0x00, 0x00, 0x00}), pl({0x31, 0x60, 0x00})}));
  h.replyBody({0xA0, 0x48, 0x00, 0x00, 0x00});  // the PEAK change's answer, arriving during the read
  // The read's next step waits for its own answer; the PEAK chain's follow-up goes at once.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x18, 0x00})}) << "its partner read, at once";
  h.replyBody(easyReadReplies()[0]);  // the read's first step is answered next
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x60, 0x01})});
  // PEAK stays locked until its partner answers.
  EXPECT_FALSE(h["PEAK"].enabled());
  h.replyBody({0xA0, 0x18, 0x00, 0x00});  // BLC OFF: the partner's answer ends the chain
  EXPECT_TRUE(h["PEAK"].enabled());
  EXPECT_TRUE(payloads().empty());
}

TEST_F(Decoder, EepromWord0151DecidesWhetherWhiteBalanceStays) {
  // Word 0x00FF leaves the white-balance controls enabled; 0x0100 disables them.
  for (auto [hi, lo, on] : {std::tuple{0x00, 0xFF, true}, std::tuple{0x01, 0x00, false}}) {
    SCOPED_TRACE(hi * 256 + lo);
    h["ReLoad"].userClick();  // the start of every read enables them again
    auto replies = easyReadReplies();
    // The read's last step answers the EEPROM word at 01 51 with hi and lo.
    replies.back() = {0xA0, 0x0C, 0x01, 0x51, static_cast<std::uint8_t>(hi), static_cast<std::uint8_t>(lo)};
    answerSteps(h, replies);
    // ATWBar is off in AWB mode either way.
    for (const char* n : {"wb_select", "AWB", "AWBBar", "WB"}) EXPECT_EQ(h[n].enabled(), on) << n;
    EXPECT_FALSE(h["ATWBar"].enabled());
  }
  // Another address changes nothing here.
  h["ReLoad"].userClick();
  auto replies = easyReadReplies();
  replies.back() = {0xA0, 0x0C, 0x01, 0x52, 0x01, 0x00};
  answerSteps(h, replies);
  EXPECT_TRUE(h["wb_select"].enabled());
}

TEST_F(Decoder, MaskAnswerFillsOnlyItsOwnMask) {
  command({0x31, 0x57, 0x02, 0x40});
  // Group 57 item 02 is mask 3: mode 1, control 0, and the edges 10, 200, 5 and 15.
  h.replyBody({0xA0, 0x57, 0x02, 0x00, 0x00, 0x01, 0x00, 10, 200, 5, 15});
  EXPECT_EQ(h["MASK_Mode3"].itemIndex(), 1);
  EXPECT_EQ(h["MASK3_Con"].itemIndex(), 0);
  EXPECT_EQ(h["MASK_HS3"].text(), "10");
  EXPECT_EQ(h["MASK_HE3"].text(), "200");
  EXPECT_EQ(h["MASK_VS3"].text(), "5");
  EXPECT_EQ(h["MASK_VE3"].text(), "15");
  // Masks 1, 2 and 4 keep no selection and empty edges.
  for (int n : {1, 2, 4}) {
    const auto s = std::to_string(n);
    EXPECT_EQ(h["MASK_Mode" + s].itemIndex(), -1) << n;
    EXPECT_EQ(h["MASK_HS" + s].text(), "") << n;
  }
}

TEST_F(Decoder, MaskWriteAnswerForTheMotionBlockGoesToMotionDetection) {
  int motion = 0;
  // Replaces MotionSet with a counter.
  h.w().status.MotionSet = [&] { ++motion; };
  const auto before = snapshot(h.w().controls);
  command({0x21, 0x57, 0x04, 0x00});
  // A mask write answer for item 04 calls MotionSet; so does a read answer for 5C 00.
  h.replyBody({0xA0, 0x57, 0x04, 0x00, 0x00, 0x01, 0x01, 1, 2, 3, 4});
  EXPECT_EQ(motion, 1);
  command({0x31, 0x5C, 0x00, 0x00});
  h.replyBody({0xA0, 0x5C, 0x00, 0x01});
  EXPECT_EQ(motion, 2);
  // Neither answer changes any control.
  EXPECT_EQ(snapshot(h.w().controls), before);
}

TEST_F(Decoder, RecalledPositionOnEasy2ReadsItsMasksAgainAsThatPage) {
  showPage(tables::Easy2);
  // Position 07 typed into MASK_POS, which the recall below uses.
  h["MASK_POS"].userSetText("07");
  h.sent();
  h["MASK_POS_LOAD"].userClick();
  ASSERT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x52, 0x01, 0x07})});
  // The read is no step of the recall: it starts once the recall's answer
  // has been decoded.
  std::vector<bool> sentWhileDecoding;
  // Records, for each frame sent while the recall's answer is handled, whether the link is still
  // decoding.
  const int tap = link().addWireTap([&](const WireFrame& f) {
    if (f.outgoing) sentWhileDecoding.push_back(link().decoding());
  });
  h.replyBody({0xA0, 0x52, 0x01, 0x07});
  link().removeWireTap(tap);
  // Exactly one frame goes out, after decoding has ended.
  EXPECT_EQ(sentWhileDecoding, std::vector<bool>{false});
  std::vector<Frame> reads = payloads();
  // Each read step gets a bare echo of its group and item until the reader stops, collecting every
  // frame it sends.
  while (h.w().reader.reading()) {
    h.replyBody({0xA0, reads.back()[1], reads.back()[2]});
    for (auto& f : payloads()) reads.push_back(f);
  }
  // The four masks of position 07, then 5C 00, 5D 00 and 5F 00.
  const std::vector<Frame> expected = {pl({0x31, 0x57, 0x00, 0x07}), pl({0x31, 0x57, 0x01, 0x07}),
                                       pl({0x31, 0x57, 0x02, 0x07}), pl({0x31, 0x57, 0x03, 0x07}),
                                       pl({0x31, 0x5C, 0x00, 0x00}), pl({0x31, 0x5D, 0x00, 0x00}),
                                       pl({0x31, 0x5F, 0x00})};
  EXPECT_EQ(reads, expected);
}

TEST_F(Decoder, ARecallNoClickAskedForReadsNoMasks) {
  showPage(tables::Easy2);
  // The same recall sent as a plain command: its answer on Easy2 starts no read.
  command({0x31, 0x52, 0x01, 0x07});
  h.replyBody({0xA0, 0x52, 0x01, 0x07});
  EXPECT_TRUE(payloads().empty());
  EXPECT_FALSE(h.w().reader.reading());
}

TEST_F(Decoder, RecalledPositionElsewhereOnlyPollsTheZoomInCurrentCheckMode) {
  h["PosLoad"].userClick();
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x52, 0x01, 0x0C})});
  // Outside CurrentCheck mode PosLoad is not locked, and the recall's answer sends nothing.
  EXPECT_TRUE(h["PosLoad"].enabled());
  h.replyBody({0xA0, 0x52, 0x01, 0x0C});
  EXPECT_TRUE(payloads().empty());
  h["CurrentCheck"].userClick();
  h["PosLoad"].userClick();
  payloads();
  h.replyBody({0xA0, 0x52, 0x01, 0x0C});
  // In CurrentCheck mode the recall's answer starts the zoom poll.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x45, 0x00})});
}

TEST_F(Decoder, LinePageReadAnswersChangeNothingThere) {
  openLinePage();
  // Two reads sent straight through the link before the adjustment starts, so their answers come
  // first.
  const std::vector<Frame> reads = {Frame{0x31, 0x46}, Frame{0x31, 0x48, 0x03}};
  for (const Frame& read : reads) link().send(std::vector<std::uint8_t>(read.begin(), read.end()));
  // An adjustment under way: a read answer must not be taken for its step.
  h["IRISAdjustSet"].userClick();
  // Drops the adjustment's first write.
  payloads();
  const auto before = snapshot(h.w().controls);
  for (const Frame& read : reads)
    h.replyBody({0xA0, read[1], read.size() > 2 ? read[2] : std::uint8_t{0}, 0x00});
  EXPECT_TRUE(payloads().empty());
  EXPECT_EQ(snapshot(h.w().controls), before);
}

TEST_F(Decoder, LinePageCarriesTheIrisAdjustmentOn) {
  openLinePage();
  h["IRISAdjustSet"].userClick();
  // The IRIS adjustment starts with 21 45 06 00.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x45, 0x06, 0x00})});
  EXPECT_FALSE(h["IRISAdjustSet"].enabled());
  h.replyBody({0xA0, 0x45, 0x06, 0x00});
  // The first step's answer sends the next, 21 48 03 00.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x48, 0x03, 0x00})});
  h.replyBody({0xA0, 0x48, 0x03, 0x00});
  for (const char* n : {"BiasNum", "BiasSpinButton", "IRISAdjustExit"}) EXPECT_TRUE(h[n].enabled()) << n;
  // While the IRIS adjustment is under way, AdjustGo and IRISAdjustSet stay locked.
  EXPECT_FALSE(h["AdjustGo"].enabled());
  EXPECT_FALSE(h["IRISAdjustSet"].enabled());
  h["IRISAdjustExit"].userClick();
  // Exit writes 21 48 03 01, whose answer reverses the enabling.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x48, 0x03, 0x01})});
  h.replyBody({0xA0, 0x48, 0x03, 0x01});
  for (const char* n : {"BiasNum", "BiasSpinButton", "IRISAdjustExit"}) EXPECT_FALSE(h[n].enabled()) << n;
  EXPECT_TRUE(h["AdjustGo"].enabled());
  EXPECT_TRUE(h["IRISAdjustSet"].enabled());
  EXPECT_TRUE(payloads().empty());
}

TEST_F(Decoder, LinePageCarriesTheLensAdjustmentOn) {
  openLinePage();
  h["AdjustGo"].userClick();
  // The lens adjustment runs 21 45 06 00, 21 45 04 00, 21 46 and 21 45 04 01, each sent by the
  // previous one's answer; the last answer sends nothing and gives both buttons back.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x45, 0x06, 0x00})});
  EXPECT_FALSE(h["AdjustGo"].enabled());
  h.replyBody({0xA0, 0x45, 0x06, 0x00});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x45, 0x04, 0x00})});
  // IRISAdjustSet is locked while the lens adjustment runs.
  EXPECT_FALSE(h["IRISAdjustSet"].enabled());
  h.replyBody({0xA0, 0x45, 0x04, 0x00});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x46})});
  h.replyBody({0xA0, 0x46});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x45, 0x04, 0x01})});
  h.replyBody({0xA0, 0x45, 0x04, 0x01});
  EXPECT_TRUE(payloads().empty());
  EXPECT_TRUE(h["AdjustGo"].enabled());
  EXPECT_TRUE(h["IRISAdjustSet"].enabled());
}

TEST_F(Decoder, DigitalZoomWriteAnswerReadsTheZoomOnlyForTheClickThatAskedForIt) {
  h["DigitalZoom"].userSelect(1);
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x45, 0x06, 0x01})});
  showPage(tables::Easy2);  // the answer is still the "Easy" page's click's
  h.replyBody({0xA0, 0x45, 0x06, 0x01});
  // The write's answer reads the zoom, whose answer reads the focus.
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x45, 0x00})});
  h.replyBody({0xA0, 0x45, 0x00, 0x12, 0x00, 0x12, 0x00, 0x03, 0x00, 0x01, 0x00});
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x31, 0x45, 0x01})});
  h.replyBody({0xA0, 0x45, 0x01, 0x02, 0x00, 0x02, 0x00});
  EXPECT_TRUE(payloads().empty());
  // The focus answer ends the chain and releases DigitalZoom.
  EXPECT_TRUE(h["DigitalZoom"].enabled());
  // The same write sent by anything but the click carries nothing on.
  command({0x21, 0x45, 0x06, 0x01});
  h.replyBody({0xA0, 0x45, 0x06, 0x01});
  EXPECT_TRUE(payloads().empty());
}

TEST_F(Decoder, WhiteBalancePresetButtonsFollowTheAtwBox) {
  // true, false, true checks both directions.
  for (bool atw : {true, false, true}) {
    SCOPED_TRACE(atw);
    command({0x31, 0x1B, 0x00});
    // State byte 0 means ATW, 1 means not.
    h.replyBody({0xA0, 0x1B, 0x00, static_cast<std::uint8_t>(atw ? 0 : 1)});
    EXPECT_EQ(h["wb_sel"].checked(), atw);
    EXPECT_EQ(h["pre_32"].enabled(), atw);
    EXPECT_EQ(h["pre_56"].enabled(), atw);
    EXPECT_EQ(h["AWB"].enabled(), !atw);
    EXPECT_EQ(h["ATWBar"].enabled(), atw);
  }
}

}  // namespace
}  // namespace z3u70::testing

namespace z3u70::testing {
namespace {

// A chain's first answer lost, the camera answering the next command: the
// chain knows at once that nothing will carry it on.
TEST_F(Decoder, AChainWhoseStartIsNotAnsweredGivesItsControlsBackAndSaysSo) {
  // AWB is available at the start.
  ASSERT_TRUE(h["AWB"].enabled());
  h["AWB"].userClick();
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x1B, 0x04})});
  for (const char* n : {"AWB", "wb_select", "AWBBar"}) EXPECT_FALSE(h[n].enabled()) << n;
  // Gamma's write goes out while AWB's still awaits its answer.
  h["Gamma"].userSelect(0);
  EXPECT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x59, 0x00, 0x00})});
  h.replyBody({0xA0, 0x59, 0x00, 0x00});  // the AWB start's answer never came
  for (const char* n : {"AWB", "wb_select", "AWBBar"}) EXPECT_TRUE(h[n].enabled()) << n;
  // The status bar names the chain that stopped and its unanswered command.
  EXPECT_EQ(h["StatusBar1"].panelText(3),
            "AWB stopped: the camera answered a later command instead (21 1B 04)");
  // The connection panel stays as it was.
  EXPECT_EQ(h["StatusBar1"].panelText(0), "COM1: connected");
  EXPECT_TRUE(payloads().empty()) << "no poll for a run nobody knows started";
  EXPECT_TRUE(h.w().settled());
}

}  // namespace
}  // namespace z3u70::testing

namespace z3u70::testing {
namespace {

// A step the camera refuses ends the adjustment there: both buttons come
// back, and the status bar says which step.
TEST_F(Decoder, ARefusedStepOfTheLensAdjustmentGivesBothButtonsBack) {
  openLinePage();
  h["AdjustGo"].userClick();
  ASSERT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x45, 0x06, 0x00})});
  h.replyBody({0xA0, 0x45, 0x06, 0x00});
  ASSERT_EQ(payloads(), std::vector<Frame>{pl({0x21, 0x45, 0x04, 0x00})});
  EXPECT_FALSE(h["IRISAdjustSet"].enabled());
  // Status A1 refuses the second step, 21 45 04 00.
  h.replyBody({0xA1, 0x45, 0x04});
  for (const char* n : {"AdjustGo", "IRISAdjustSet"}) EXPECT_TRUE(h[n].enabled()) << n;
  // The status bar names the refused command in full.
  EXPECT_EQ(h["StatusBar1"].panelText(3), "Lens adjustment stopped: the camera refused 21 45 04 00");
  EXPECT_TRUE(payloads().empty());
  EXPECT_TRUE(h.w().settled());
}

}  // namespace
}  // namespace z3u70::testing
