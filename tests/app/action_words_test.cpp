// What the last action did, in the status bar's panel 3 once its command has
// gone out; and a change whose command could not go out (the port not open)
// taken back, so that no control shows what the camera does not have.
#include "app/action_words.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/command_table.h"
#include "support/sim_harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

std::string said(SimHarness& h) {
  return h["StatusBar1"].panelText(ActionWords::kPanel);
}

void showPage(SimHarness& h, int page) {
  if (h["PageControl1"].activePage() == page) return;
  h["PageControl1"].userSelectPage(page);
  h.run();
}

struct Action {
  const char* what;
  int page;
  std::function<void(SimHarness&)> act;
  const char* words;
};

TEST(ActionWords, SayWhatTheActionDidOnceItsCommandHasGoneOut) {
  const Action rows[] = {
      {"a track bar, after its debounce", tables::Easy, [](SimHarness& h) { h["AGCBar"].userSetPosition(5); },
       "AGC set to 5"},
      {"a level bar named by its mode", tables::Easy,
       [](SimHarness& h) {
         h["ALC"].userSelect(1);
         h.run();
         h["ALCFixBar"].userSetPosition(3);
       },
       "ALC FIX set to 3"},
      {"a radio group", tables::Easy, [](SimHarness& h) { h["ALC"].userSelect(1); }, "ALC: FIX"},
      {"a combo box", tables::Easy, [](SimHarness& h) { h["AESFixBox"].userSelect(3); }, "AES FIX: 1/500"},
      {"a check box", tables::Easy, [](SimHarness& h) { h["VRev"].userClick(); }, "VRev: ON"},
      {"the title", tables::Easy, [](SimHarness& h) { h["SetTitle"].userClick(); }, "Title sent"},
      {"a stored position", tables::Easy, [](SimHarness& h) { h["PosSave"].userClick(); },
       "Position 01 stored"},
      {"the mark", tables::Easy,
       [](SimHarness& h) {
         h["Mark"].userSelect(1);
         h.run();
         h["Mark_up"].userClick();
       },
       "Mark moved up"},
      {"an up-down", tables::Easy2, [](SimHarness& h) { h["P_ON_P_UpDown"].userStep(+1); },
       "POSITION set to 2"},
      {"a radio group of the Easy2 page", tables::Easy2, [](SimHarness& h) { h["BlueBack"].userSelect(1); },
       "BLUE BACK: ON"},
      {"the Reset button", tables::Easy, [](SimHarness& h) { h["ResetButton"].userClick(); },
       ActionWords::kResetWords},
      {"the Reset menu item", tables::Easy, [](SimHarness& h) { h["Reset1"].userClick(); },
       ActionWords::kResetWords},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SimHarness h;
    showPage(h, r.page);
    ASSERT_TRUE(h.w().settled()) << h.w().pendingWork();
    const int before = h.sim->stats().commands;
    r.act(h);
    h.loop.advance(kBarDebounceMs);
    h.run();
    EXPECT_GT(h.sim->stats().commands, before);
    EXPECT_EQ(said(h), r.words);
  }
}

TEST(ActionWords, NothingSentNothingSaid) {
  SimHarness h;
  // A page read is no action of the adjuster's; a value the camera reports
  // sends nothing.
  h["ReLoad"].userClick();
  h.run();
  EXPECT_EQ(said(h), "");
}

TEST(ActionWords, ARefusalKeepsItsPlaceWordsReplaceOnlyWhatCameBefore) {
  SimHarness h;
  h["Title"].userDblClick();
  h["pwl"].userSetText("qxtp");
  showPage(h, tables::Debug);
  const std::string refused = "RAM writes go to EE00..FFFF, not EDFF: nothing written";

  h["ramAdrwr"].userSetText("EDFF");
  h["ram_send_buff"].userSetText("5A");
  h["btn_ram_w"].userClick();
  EXPECT_EQ(said(h), refused);

  // The adjuster puts it right: what went out replaces the old refusal.
  h["ramAdrwr"].userSetText("EE10");
  h["btn_ram_w"].userClick();
  h.run();
  EXPECT_EQ(said(h), "RAM EE10 set to 5A");

  h["ramAdrwr"].userSetText("EDFF");
  h["btn_ram_w"].userClick();
  EXPECT_EQ(said(h), refused);
}

TEST(ActionWords, AChangeThatCannotGoOutGoesBackToWhatTheCameraHas) {
  const auto none = [](SimHarness&) {};
  const auto slide = [](Control& c) { c.userSetPosition(c.position() == 8 ? 2 : 8); };
  const struct {
    const char* name;
    int page;
    std::function<void(Control&)> change;
    std::function<void(SimHarness&)> reach;  // what makes the control reachable
  } rows[] = {
      {"AGCBar", tables::Easy, slide, none},
      {"ALC", tables::Easy, [](Control& c) { c.userSelect(1 - c.itemIndex()); }, none},
      {"AESFixBox", tables::Easy, [](Control& c) { c.userSelect(c.itemIndex() == 3 ? 4 : 3); }, none},
      {"HRev", tables::Easy, [](Control& c) { c.userClick(); }, none},
      {"P_ON_P_UpDown", tables::Easy2, [](Control& c) { c.userStep(+1); }, none},
      // Timers that several controls start: their send is for the one changed.
      {"BLCCheck20", tables::Easy, [](Control& c) { c.userClick(); },
       [](SimHarness& h) {
         h.cam().blc = 1;  // the area boxes are usable while BLC is ON
         h["ReLoad"].userClick();
         h.run();
       }},
      {"CromaRY", tables::CcdDefect, slide,
       [](SimHarness& h) {
         // Behind the service code, as the command line reaches the hidden panel.
         h["Title"].userDblClick();
         h["pwl"].userSetText("qxtp");
         h.w().controls.setHiddenReachable(true);
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    bool moved = false;
    SimHarness h;
    r.reach(h);
    showPage(h, r.page);
    ASSERT_TRUE(h[r.name].reachable());
    Control& c = h[r.name];
    const int value = c.value();
    h.w().controls.addObserver([&moved, &c, value](Control& x) {
      if (&x == &c && x.value() != value) moved = true;
    });
    const std::string text = c.associate() ? c.associate()->text() : "";
    h.line.breakLink("the adapter was unplugged");
    h.run();
    const int before = h.sim->stats().commands;

    r.change(c);
    EXPECT_TRUE(moved) << "the user moved it";
    h.loop.advance(kBarDebounceMs);
    h.run();
    EXPECT_EQ(c.value(), value) << "back to the camera's value";
    if (c.associate()) EXPECT_EQ(c.associate()->text(), text);
    EXPECT_EQ(h.sim->stats().commands, before);
    EXPECT_NE(h["StatusBar1"].panelText(0).find("not open, nothing sent"), std::string::npos);
    // Said by the words, or by the chain the click started (its message
    // has the place).
    EXPECT_NE(said(h).find("not open"), std::string::npos) << said(h);
    EXPECT_TRUE(h.w().settled()) << h.w().pendingWork();
  }
}

TEST(ActionWords, ABarMovedTwiceGoesBackToWhereItWasBeforeTheFirstMove) {
  SimHarness h;
  Control& bar = h["AGCBar"];
  const int camera = bar.position();
  h.line.breakLink("the adapter was unplugged");
  h.run();
  bar.userSetPosition(camera == 8 ? 1 : 7);
  bar.userSetPosition(camera == 8 ? 2 : 6);
  h.loop.advance(kBarDebounceMs);
  EXPECT_EQ(bar.position(), camera);
  // Once back, the port returns and the bar sends what the adjuster sets.
  h.line.mend();
  h.loop.advance(Link::kReconnectMs);
  h.run();
  ASSERT_TRUE(h.w().settled()) << h.w().pendingWork();
  bar.userSetPosition(camera == 8 ? 3 : 5);
  h.loop.advance(kBarDebounceMs);
  h.run();
  EXPECT_EQ(bar.position(), camera == 8 ? 3 : 5);
  EXPECT_EQ(said(h), "AGC set to " + std::to_string(camera == 8 ? 3 : 5));
}

}  // namespace
}  // namespace z3u70::testing
