// The defect map: the working table drawn on the picture, one mark a row,
// following the camera's answers and the adjuster's clicks.
#include "defect/defect_pages.h"

namespace z3u70::testing {
namespace {

class DefectMap : public CcdDefectPage {
 protected:
  // The working table as the camera sends it: Load, then six chunks from a
  // table of fifteen (H, V word) pairs.
  void load(const std::vector<std::pair<unsigned, unsigned>>& rows) {
    std::vector<std::uint8_t> table;
    for (std::size_t r = 0; r < 15; ++r) {
      const auto [hw, vw] = r < rows.size() ? rows[r] : std::pair{0u, 0u};
      for (unsigned w : {hw, vw}) {
        table.push_back(static_cast<std::uint8_t>(w >> 8));
        table.push_back(static_cast<std::uint8_t>(w));
      }
    }
    h["kizu_load"].userClick();
    for (int k = 0; k < 6; ++k) {
      Frame body(13);
      body[0] = 0xA0;
      body[1] = 0x3A;
      body[2] = static_cast<std::uint8_t>(0x40 + k);
      std::copy(table.begin() + 10 * k, table.begin() + 10 * k + 10, body.begin() + 3);
      h.replyBody(body);
    }
    sent();
  }
  const std::vector<ShapeMark>& marks() { return h["Shape1"].marks(); }
  const ShapeMark* mark(const std::string& label) {
    for (const auto& m : marks())
      if (m.label == label) return &m;
    return nullptr;
  }
  // Where the marker would stand for this position: its centre.
  std::pair<int, int> centreOf(unsigned x, unsigned y) {
    return {static_cast<int>(x * h["Shape1"].width() / 767) + h["Shape2"].width() / 2,
            static_cast<int>(y * h["Shape1"].height() / 256) + h["Shape2"].height() / 2};
  }
};

constexpr unsigned kOn = 0x200, kFix = 0x400, kRev = 0x800;

TEST_F(DefectMap, EveryRowOfTheTableIsAMarkThatShowsItsFlags) {
  EXPECT_TRUE(marks().empty()) << "nothing is known before a load";
  load({{0x100, 0x80 | kOn},
        {0x200, 0x40 | kFix},
        {0x2F0, 0xC0 | kOn | kRev},
        {0x010, 0x20 | kOn | kFix | kRev}});
  ASSERT_EQ(marks().size(), 15u) << "every row has a position now";
  const struct {
    const char* label;
    unsigned x, y;
    bool filled, boxed, crossed, highlighted;
  } rows[] = {
      {"A", 0x100, 0x80, true, false, false, true},  // row A is selected
      {"C", 0x2F0, 0xC0, true, false, true, false},
      {"D", 0x010, 0x20, true, true, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const ShapeMark* m = mark(row.label);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::make_pair(m->x, m->y), centreOf(row.x, row.y));
    EXPECT_EQ(m->filled, row.filled);
    EXPECT_EQ(m->boxed, row.boxed);
    EXPECT_EQ(m->crossed, row.crossed);
    EXPECT_EQ(m->highlighted, row.highlighted);
  }
  // A row switched off is a faint ring with no letter, FIX still shown.
  int off = 0, offBoxed = 0;
  for (const auto& m : marks())
    if (!m.filled) {
      ++off;
      offBoxed += m.boxed;
      EXPECT_TRUE(m.label.empty());
    }
  EXPECT_EQ(off, 12);
  EXPECT_EQ(offBoxed, 1) << "row B";
  EXPECT_TRUE(marks().back().highlighted) << "the selected row on top";
}

TEST_F(DefectMap, TheMapFollowsTheAdjustersClicksAndTheSelection) {
  load({{0x100, 0x80 | kOn}, {0x200, 0x40}});
  h["Defect_B"].userClick();
  ASSERT_NE(mark("B"), nullptr) << "switched on: drawn with its letter at once";
  EXPECT_TRUE(mark("B")->filled);
  h["b_rev"].userClick();
  EXPECT_TRUE(mark("B")->crossed);

  h["Kizu_abc"].userSelect(1);
  EXPECT_TRUE(mark("B")->highlighted);
  EXPECT_FALSE(mark("A")->highlighted);
  // The cursor moved with B selected: B's mark goes where the cursor went.
  h["SpinEdit1"].userSetText("16");
  h["kizu_right"].userClick();
  h.loop.advance(DefectPage::kAutoTimerMs);
  EXPECT_EQ(std::make_pair(mark("B")->x, mark("B")->y), centreOf(0x210, 0x40));

  // Start clears the flags on the page: the marks lose them with it.
  h["kizu_start"].userClick();
  for (const auto& m : marks()) {
    EXPECT_FALSE(m.filled || m.boxed || m.crossed);
    EXPECT_EQ(m.label.empty(), !m.highlighted);
  }
}

// A row or the cursor beyond the picture's extents (767 x 256 here) is not
// lost off its edge: the mark stands at the edge, marked as beyond, and the
// note under the map names it.
TEST_F(DefectMap, WhatLiesBeyondThePictureStandsAtItsEdgeAndIsNamed) {
  load({{0x100, 0x80 | kOn}, {0x3FF, 0x40 | kOn}, {0x200, 0x1F0}});
  EXPECT_FALSE(mark("A")->beyond);
  ASSERT_NE(mark("B"), nullptr);
  EXPECT_TRUE(mark("B")->beyond);
  EXPECT_EQ(std::make_pair(mark("B")->x, mark("B")->y), centreOf(766, 0x40));
  EXPECT_EQ(
      h["DefectMapBeyond"].caption(),
      "row B (X 03FF, Y 0040) and row C (X 0200, Y 01F0) are beyond the picture (767 x 256): shown at its "
      "edge.");

  // The cursor taken past the right edge with A selected, and back.
  h["SpinEdit1"].userSetText("1023");
  h["kizu_right"].userClick();
  h.loop.advance(DefectPage::kAutoTimerMs);
  EXPECT_EQ(h["kizu_ax"].text(), "03FF");
  EXPECT_LT(h["Shape2"].left() + h["Shape2"].width() / 2, h["Shape1"].width())
      << "the cursor stays on the picture";
  EXPECT_NE(h["DefectMapBeyond"].caption().find("and the cursor (X 03FF"), std::string::npos)
      << h["DefectMapBeyond"].caption();
  h["kizu_left"].userClick();
  h.loop.advance(DefectPage::kAutoTimerMs);
  EXPECT_EQ(h["DefectMapBeyond"].caption().find("cursor"), std::string::npos)
      << h["DefectMapBeyond"].caption();
}

}  // namespace
}  // namespace z3u70::testing
