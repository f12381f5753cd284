// Invariants of the whole page and control table.
#include <gtest/gtest.h>

#include <set>

#include "ui/control_model.h"
#include "ui/tables.h"

namespace z3u70 {
namespace {

// Builds the model from every row of tables::all() and checks each row's own values, so a bad row
// shows its name through SCOPED_TRACE.
TEST(WindowTable, BuildsAndEveryRowIsConsistent) {
  const auto defs = tables::all();
  ControlModel m(defs);
  for (const auto& d : defs) {
    SCOPED_TRACE(d.name);
    const Control& c = m[d.name];
    // Range and position checks apply only to TrackBar and UpDown rows; other kinds may leave min,
    // max and position unset.
    if (d.kind == Kind::TrackBar || d.kind == Kind::UpDown) {
      EXPECT_LE(d.min, d.max);
      EXPECT_GE(d.position, d.min);
      EXPECT_LE(d.position, d.max);
    }
    // A negative itemIndex means no item is selected and passes; otherwise the index must fall
    // inside items.
    if (!d.items.empty() && d.itemIndex >= 0) EXPECT_LT(d.itemIndex, static_cast<int>(d.items.size()));
    // An UpDown that names an associate must resolve through the model to an Edit control.
    if (d.kind == Kind::UpDown && !d.associate.empty()) EXPECT_EQ(c.associate()->kind(), Kind::Edit);
  }
}

TEST(WindowTable, PageControlHoldsTheEightSheetsInIndexOrder) {
  ControlModel m(tables::all());
  const char* captions[] = {"CCD Defect", "Debug", "Kizu", "Copy", "Easy", "Line", "Easy2", "AF"};
  auto pages = m["PageControl1"].pages();
  // ASSERT stops the test before the loop indexes past a short list.
  ASSERT_EQ(pages.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pages[i]->caption(), captions[i]);
}

TEST(WindowTable, StatusBarAndCameraIdDefaults) {
  ControlModel m(tables::all());
  const auto& panels = m["StatusBar1"].panels();
  ASSERT_EQ(panels.size(), 4u);
  EXPECT_EQ(panels[0].width, 280);  // the port name and its state
  EXPECT_EQ(panels[1].width, 200);
  EXPECT_EQ(panels[2].width, 200);
  EXPECT_EQ(panels[3].width, 360);  // room to say which operation did not finish
  // The camera ID spinner starts at 1, wraps, and its Edit shows the same value as text.
  EXPECT_EQ(m["IDUpDown"].position(), 1);
  EXPECT_EQ(m["IDEdit"].text(), "1");
  EXPECT_TRUE(m["IDUpDown"].wrap());
  EXPECT_EQ(m["CancelPush"].caption(), "Cancel");
}

}  // namespace
}  // namespace z3u70
