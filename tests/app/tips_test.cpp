// The tips of the window's controls, over the real tables: every terse
// caption is explained, with the range its row gives and the command the
// control sends; and no designer's name is left showing as text.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/terse_captions.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

std::string tipOf(Harness& h, const std::string& name) {
  const ControlDef* d = h.w().controls.definition(name);
  return d ? d->tip : std::string();
}

TEST(Tips, EveryTerseCaptionIsExplained) {
  Harness h;
  int terse = 0;
  for (const Control* c : h.w().controls.all()) {
    if (!terseCaption(c->caption())) continue;
    ++terse;
    EXPECT_FALSE(tipOf(h, c->name()).empty()) << c->name() << " \"" << c->caption() << "\"";
  }
  EXPECT_GT(terse, 0);
  // The rule itself, on captions of the tables.
  for (const char* yes : {"ALC", "AGC / Sens", "C_OFF", "2A", "&SW", "1time", "Z3K7-SW", "Kizu", "H-GAIN"})
    EXPECT_TRUE(terseCaption(yes)) << yes;
  for (const char* no : {"Enter", "Camera Version", "Same File Name", "+0  +1", "EEPROM 2", ""})
    EXPECT_FALSE(terseCaption(no)) << no;
}

TEST(Tips, EveryNameOfTheTableIsAControl) {
  auto defs = tables::all();
  EXPECT_EQ(tables::addTips(defs), std::vector<std::string>{}) << "a misspelt name in the table of tips";
}

// What a tip says: the word behind the abbreviation, the row's range or
// items, and the bytes the control sends, from the command table where it
// is there and written out where a handler sends.
TEST(Tips, ATipSaysWhatTheControlDoesItsRangeAndItsCommand) {
  Harness h;
  const struct {
    const char* name;
    std::vector<const char*> says;
  } rows[] = {
      {"AGCBar", {"automatic gain control", "Range 0..8.", "Sends 21 1A 01 nn 300 ms after"}},
      {"ALC", {"automatic light control", "Items: 0 AUTO, 1 FIX.", "21 48 01 00 nn"}},
      {"PEAK", {"peaking", "21 48 00 00 nn", "reads BLC"}},
      {"BLCCheck10", {"row 2 column 2", "21 19"}},
      {"HRev", {"horizontal reverse", "Sends 21 1D 05 nn (nn: 1 checked, 0 not)."}},
      {"ZoomStep", {"Zoom target", "Four hex digits typed send 21 45 00 hh ll."}},
      {"AlarmNo", {"Two decimal digits typed send 21 51 nn."}},
      {"ZoomStepBar", {"Writes its position into ZoomStep as four hex digits"}},
      {"BiasSpinButton", {"Steps BiasNum by one within 0..255 (down raises it)"}},
      {"mz_wide", {"Pressed, it sends 21 55 00 02.", "Released, 21 55 00 00."}},
      {"P_ON_P_UpDown", {"Range 1..64, wraps.", "Sends 21 5D 02 nn (nn: the position)."}},
      {"HS_MASK2", {"horizontal size smaller", "21 57 01 05 ee 00"}},
      {"Defect_C", {"Row C", "21 3A 03 02 nn"}},
      {"CC", {"Row 2C", "21 36 18 03"}},
      {"KizuHeadCOff", {"C_OFF", "21 36 18 00"}},
      {"af_1tim", {"1time: one sample"}},
      {"af_sel", {"31 39", "31 38", "Items: 0 AF , Focus, 1 AF Only."}},
      {"DspAdr", {"Register 00..F6", "31 0A rr"}},
      {"Kizu_abc", {"Items A .. O."}},
      {"SW1", {"Z3K7-SW"}},
      {"TabSheet5", {"Kizu (defect)"}},
      {"push_up", {"21 32 03"}},
  };
  for (const auto& row : rows) {
    const std::string tip = tipOf(h, row.name);
    for (const char* s : row.says) EXPECT_NE(tip.find(s), std::string::npos) << row.name << ": " << tip;
  }
}

TEST(Tips, ACommandIsNamedOnceAndAHintIsNeverAValue) {
  Harness h;
  for (const Control* c : h.w().controls.all()) {
    const ControlDef* d = h.w().controls.definition(c->name());
    ASSERT_NE(d, nullptr);
    const auto first = d->tip.find("Sends ");
    if (first != std::string::npos)
      EXPECT_EQ(d->tip.find("Sends ", first + 1), std::string::npos) << c->name() << ": " << d->tip;
    if (!d->placeholder.empty()) EXPECT_NE(c->text(), d->placeholder) << c->name();
  }
}

// The model's texts as the window shows them: labels, boxes, buttons,
// groups, tabs, and the texts of edits and combo boxes. (A check box too
// narrow for its caption shows its tip instead; the view test looks at
// what the widgets show.)
TEST(Tips, NoDesignerNameIsShownAsText) {
  Harness h;
  h.finishSequence();
  for (const Control* c : h.w().controls.all()) {
    const Kind k = c->kind();
    if (k == Kind::CheckBox || k == Kind::RadioButton) continue;
    EXPECT_FALSE(designerName(c->caption())) << c->name() << " \"" << c->caption() << "\"";
    EXPECT_FALSE(designerName(c->text())) << c->name() << " \"" << c->text() << "\"";
  }
  EXPECT_TRUE(designerName("Label35"));
  EXPECT_TRUE(designerName("ra_afo_dat[1] "));
  EXPECT_FALSE(designerName("Camera->PC"));
}

}  // namespace
}  // namespace z3u70::testing
