// The toolkit semantics every handler and decoder relies on, checked once as
// a table over the control kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ui/control_model.h"

namespace z3u70 {
namespace {

// One row per control kind: a code write, whether that write runs the handler, and the matching
// user action.
struct Case {
  const char* what;
  Kind kind;
  // Writes a value by code; the second write repeats the first.
  std::function<void(Control&)> codeWrite;
  // False for combo box and up-down: a code write to them runs no handler even when the value
  // changes.
  bool codeWriteRunsHandler;
  // The user's action of the same kind.
  std::function<void(Control&)> userAction;
};

// Gives every kind items and a maximum, so item index 2 and positions 5 and 7 are in range.
void prepare(Control& c) {
  c.setItems({"a", "b", "c"});
  c.setMax(10);
}

const Case kCases[] = {
    {"check box", Kind::CheckBox, [](Control& c) { c.setChecked(true); }, true,
     [](Control& c) { c.userClick(); }},
    {"radio button", Kind::RadioButton, [](Control& c) { c.setChecked(true); }, true,
     [](Control& c) { c.userClick(); }},
    {"radio group", Kind::RadioGroup, [](Control& c) { c.setItemIndex(2); }, true,
     [](Control& c) { c.userSelect(1); }},
    {"combo box", Kind::ComboBox, [](Control& c) { c.setItemIndex(2); }, false,
     [](Control& c) { c.userSelect(1); }},
    {"track bar", Kind::TrackBar, [](Control& c) { c.setPosition(5); }, true,
     [](Control& c) { c.userSetPosition(7); }},
    {"edit", Kind::Edit, [](Control& c) { c.setText("12"); }, true, [](Control& c) { c.userSetText("34"); }},
    {"memo", Kind::Memo, [](Control& c) { c.setText("x"); }, true, [](Control& c) { c.userSetText("y"); }},
    {"up-down", Kind::UpDown, [](Control& c) { c.setPosition(5); }, false, [](Control& c) { c.userStep(1); }},
};

TEST(ControlSemantics, CodeWritesRunTheHandlerOnlyWhenTheValueChangesAndTheKindSaysSo) {
  for (const auto& tc : kCases) {
    SCOPED_TRACE(tc.what);
    ControlModel m;
    Control& c = m.add(tc.kind, "C");
    prepare(c);
    int runs = 0;
    // onChange, onClick and onStep all count into runs, so whichever one the kind uses is caught.
    c.onChange = c.onClick = [&] { ++runs; };
    c.onStep = [&](int) { ++runs; };
    tc.codeWrite(c);
    EXPECT_EQ(runs, tc.codeWriteRunsHandler ? 1 : 0) << "first write";
    // The second write repeats the first value, so runs must not grow.
    tc.codeWrite(c);
    EXPECT_EQ(runs, tc.codeWriteRunsHandler ? 1 : 0) << "an equal value runs nothing";
    runs = 0;
    tc.userAction(c);
    EXPECT_EQ(runs, 1) << "a user action runs the handler";
  }
}

TEST(ControlSemantics, UserActionsOnADisabledOrHiddenControlOrParentDoNothing) {
  for (const auto& tc : kCases) {
    SCOPED_TRACE(tc.what);
    // Variant 0 disables the control, 1 disables its parent panel and 2 hides the control.
    for (int variant = 0; variant < 3; ++variant) {
      ControlModel m;
      Control& panel = m.add(Kind::Panel, "P");
      Control& c = m.add(tc.kind, "C", "P");
      prepare(c);
      int runs = 0;
      c.onChange = c.onClick = [&] { ++runs; };
      c.onStep = [&](int) { ++runs; };
      if (variant == 0) c.setEnabled(false);
      if (variant == 1) panel.setEnabled(false);
      if (variant == 2) c.setVisible(false);
      // Value and text are taken before the action to show the blocked action changed neither.
      const int before = c.value();
      const std::string text = c.text();
      tc.userAction(c);
      EXPECT_EQ(runs, 0);
      EXPECT_EQ(c.value(), before);
      EXPECT_EQ(c.text(), text);
    }
  }
}

// What a script behind the service code may work: the panels the window
// hides, never what is disabled, nor a page whose tab is not shown.
TEST(ControlSemantics, HiddenControlsReachableByChoiceDisabledOnesNever) {
  const struct {
    const char* what;
    std::function<void(Control& tab, Control& panel, Control& c)> setUp;
    bool reached;
  } rows[] = {
      {"hidden itself", [](Control&, Control&, Control& c) { c.setVisible(false); }, true},
      {"in a hidden panel", [](Control&, Control& p, Control&) { p.setVisible(false); }, true},
      {"hidden and disabled",
       [](Control&, Control& p, Control& c) {
         p.setVisible(false);
         c.setEnabled(false);
       },
       false},
      {"in a disabled panel", [](Control&, Control& p, Control&) { p.setEnabled(false); }, false},
      {"on a tab not shown", [](Control& t, Control&, Control&) { t.setTabVisible(false); }, false},
  };
  // The first click tests the default model, where every case is out of reach.
  // setHiddenReachable(true) then lets only hidden-but-enabled controls through.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ControlModel m;
    m.add(Kind::PageControl, "Pages");
    Control& tab = m.add(Kind::TabSheet, "Tab", "Pages");
    Control& panel = m.add(Kind::Panel, "P", "Tab");
    Control& c = m.add(Kind::Button, "C", "P");
    int clicks = 0;
    c.onClick = [&] { ++clicks; };
    row.setUp(tab, panel, c);
    c.userClick();
    EXPECT_EQ(clicks, 0) << "the window's model keeps all of them out of reach";
    m.setHiddenReachable(true);
    c.userClick();
    EXPECT_EQ(clicks, row.reached ? 1 : 0);
  }
}

// The observer logs the new position before the handler's entry, so the log must read view3 before
// handler.
TEST(ControlSemantics, ObserversSeeTheNewStateBeforeTheHandlerRuns) {
  ControlModel m;
  Control& bar = m.add(Kind::TrackBar, "Bar");
  bar.setMax(100);
  std::string log;
  m.addObserver([&](Control& c) { log += "view" + std::to_string(c.position()) + ";"; });
  bar.onChange = [&] { log += "handler;"; };
  bar.setPosition(3);
  EXPECT_EQ(log, "view3;handler;");
}

// setPosition(500) clamps to 100 (first run). setMax(50) moves it to 50 (second run). setMin(-10)
// moves nothing, so runs stays 2.
TEST(ControlSemantics, TrackBarClampsToItsRangeAndARangeChangeThatMovesItRunsTheHandler) {
  ControlModel m;
  Control& bar = m.add(Kind::TrackBar, "Bar");
  bar.setMax(100);
  bar.setPosition(80);
  int runs = 0;
  bar.onChange = [&] { ++runs; };
  bar.setPosition(500);
  EXPECT_EQ(bar.position(), 100);
  bar.setMax(50);
  EXPECT_EQ(bar.position(), 50);
  bar.setMin(-10);
  EXPECT_EQ(runs, 2);
}

// With wrap, 255+1 gives 0 and 0-1 gives 255; without wrap the position stays at the end. The
// edit's onChange runs only when its text actually changes.
TEST(ControlSemantics, UpDownStepsWrapOrStopAtTheEndsAndWriteTheirEdit) {
  struct Row {
    bool wrap;
    int start, step, expect;
  } rows[] = {
      {true, 255, +1, 0}, {true, 0, -1, 255}, {false, 255, +1, 255}, {false, 0, -1, 0}, {true, 7, +1, 8}};
  for (const auto& r : rows) {
    ControlModel m;
    Control& edit = m.add(Kind::Edit, "E");
    Control& ud = m.add(Kind::UpDown, "U");
    ud.setMax(255);
    ud.setWrap(r.wrap);
    ud.setAssociate(&edit);
    ud.setPosition(r.start);
    edit.setText(std::to_string(r.start));
    int editChanges = 0;
    edit.onChange = [&] { ++editChanges; };
    ud.userStep(r.step);
    EXPECT_EQ(ud.position(), r.expect);
    EXPECT_EQ(edit.text(), std::to_string(r.expect));
    EXPECT_EQ(editChanges, r.start == r.expect ? 0 : 1);
  }
}

// Both front ends type into an edit through the model, so the rule that a
// number typed into an up-down's edit moves the up-down lives here.
TEST(ControlSemantics, ANumberTypedIntoAnUpDownsEditMovesTheUpDown) {
  // Only whole numbers within 0..255 move the up-down. "256", "x", "", "-1" and "12 " all leave it
  // at 7.
  const struct {
    const char* typed;
    int position;
  } rows[] = {{"200", 200}, {"0", 0}, {"256", 7}, {"x", 7}, {"", 7}, {"-1", 7}, {"12 ", 7}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.typed);
    ControlModel m;
    Control& edit = m.add(Kind::Edit, "E");
    Control& ud = m.add(Kind::UpDown, "U");
    ud.setMax(255);
    ud.setAssociate(&edit);
    ud.setPosition(7);
    int steps = 0;
    ud.onStep = [&](int) { ++steps; };
    edit.userSetText(r.typed);
    EXPECT_EQ(ud.position(), r.position);
    EXPECT_EQ(steps, 0) << "typing is no arrow click";
  }
}

// A decoder writes the edit in a form of its own ("01"); the up-down takes
// that number as its position, and its arrows step from it in the edit's
// form, not from where the up-down last stood.
TEST(ControlSemantics, AnUpDownStepsFromTheNumberItsEditShows) {
  // Range 1..64 with wrap and two digits. "64"+1 wraps to 01 and "01"-1 to 64. "00" lies outside,
  // so +1 steps into the range at 01. "x" gives no number, so stepping starts from position 64,
  // and "" down gives 63.
  const struct {
    const char* written;  // into the edit, by code
    int step;
    const char* shows;
    int position;
  } rows[] = {
      {"01", +1, "02", 2}, {"64", +1, "01", 1}, {"01", -1, "64", 64},
      {"05", -1, "04", 4}, {"00", +1, "01", 1},  // outside the range: steps into it
      {"x", +1, "01", 1},                        // no number: from the position (64), which wraps
      {"", -1, "63", 63},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.written) + (r.step > 0 ? " up" : " down"));
    ControlModel m;
    Control& edit = m.add(Kind::Edit, "E");
    Control& ud = m.add(Kind::UpDown, "U");
    ud.setMin(1);
    ud.setMax(64);
    ud.setWrap(true);
    ud.setDigits(2);
    ud.setAssociate(&edit);
    ud.setPosition(64);
    int steps = 0;
    ud.onStep = [&](int) { ++steps; };
    edit.setText(r.written);
    // Only a non-empty number within 1..64 is checked as the position. "00" and the non-numbers
    // are stepped from below.
    const int n = std::atoi(r.written);
    if (*r.written && n >= 1 && n <= 64) EXPECT_EQ(ud.position(), n) << "the written number is the position";
    EXPECT_EQ(steps, 0) << "a written number is no arrow click";
    ud.userStep(r.step);
    EXPECT_EQ(edit.text(), r.shows);
    EXPECT_EQ(ud.position(), r.position);
    EXPECT_EQ(steps, 1);
  }
}

// The limit is three characters: "ｶﾒﾗ1" keeps its first three, nine bytes in UTF-8, just as "ABCD"
// keeps "ABC".
TEST(ControlSemantics, AnEditsLengthLimitCountsCharactersNotBytes) {
  ControlModel m;
  Control& edit = m.add(Kind::Edit, "E");
  edit.setMaxLength(3);
  edit.userSetText("ｶﾒﾗ1");  // half-width katakana: three bytes each in UTF-8
  EXPECT_EQ(edit.text(), "ｶﾒﾗ");
  edit.userSetText("ABCD");
  EXPECT_EQ(edit.text(), "ABC");
}

// Checking B unchecks A, but A's click count stays at the one from its own code write.
TEST(ControlSemantics, RadioButtonsOfOneContainerExcludeEachOther) {
  ControlModel m;
  m.add(Kind::GroupBox, "G");
  Control& a = m.add(Kind::RadioButton, "A", "G");
  Control& b = m.add(Kind::RadioButton, "B", "G");
  int aClicks = 0;
  a.onClick = [&] { ++aClicks; };
  a.setChecked(true);
  b.setChecked(true);
  EXPECT_FALSE(a.checked());
  EXPECT_EQ(aClicks, 1) << "being unchecked by a sibling is not a click";
}

// setActivePage by code runs no handler, and a user choice of a hidden tab leaves page 0. Only the
// choice of the visible tab counts, so changes ends at 1.
TEST(ControlSemantics, PageControlRunsItsChangeHandlerOnlyForTheUsersSelectionOfAVisibleTab) {
  ControlModel m;
  Control& pc = m.add(Kind::PageControl, "PC");
  m.add(Kind::TabSheet, "T0", "PC");
  Control& t1 = m.add(Kind::TabSheet, "T1", "PC");
  int changes = 0;
  pc.onChange = [&] { ++changes; };
  pc.setActivePage(0);
  EXPECT_EQ(changes, 0);
  t1.setTabVisible(false);
  pc.userSelectPage(1);
  EXPECT_EQ(pc.activePage(), 0);
  t1.setTabVisible(true);
  pc.userSelectPage(1);
  EXPECT_EQ(pc.activePage(), 1);
  EXPECT_EQ(changes, 1);
}

// build refuses a repeated name and a parent that is not defined with invalid_argument. Looking up
// an unknown name throws out_of_range.
TEST(ControlModelBuild, RejectsDuplicateNamesUnknownParentsAndUnknownLookups) {
  ControlModel m;
  EXPECT_THROW(m.build({{.kind = Kind::Label, .name = "A"}, {.kind = Kind::Label, .name = "A"}}),
               std::invalid_argument);
  ControlModel m2;
  EXPECT_THROW(m2.build({{.kind = Kind::Label, .name = "B", .parent = "Nowhere"}}), std::invalid_argument);
  EXPECT_THROW(m2["Missing"], std::out_of_range);
}

}  // namespace
}  // namespace z3u70
