// What the "Easy2" preview draws, from the controls as the camera's answers
// and the adjuster's typing leave them.
#include "controls/mask_picture.h"

#include <gtest/gtest.h>

#include "easy2_page.h"

namespace z3u70::testing {
namespace {

TEST(MaskPicture, MasksAndMotionAreaAsTheControlsShowThem) {
  Easy2Page page([](sim::CameraState& c) {
    c.masks[0][0] = {.mode = 1, .connect = 0, .hs = 8, .he = 23, .vs = 6, .ve = 17};
    c.masks[0][2] = {.mode = 0, .connect = 0, .hs = 40, .he = 40, .vs = 0, .ve = 47};
    c.motion = {.detect = 1, .area = {0x81, 0, 0, 0, 0, 0}};
  });
  page["MASK_HS2"].userSetText("");    // an edge being typed: mask 2 is not drawn
  page["MASK_HS4"].userSetText("90");  // past the grid the preview assumes
  page["MASK_HE4"].userSetText("70");  // and typed the wrong way round
  const MaskPicture p = maskPicture(page.h.w().controls);
  ASSERT_EQ(p.masks.size(), 3u);
  EXPECT_EQ(p.masks[0].n, 1);
  EXPECT_EQ(std::vector<int>({p.masks[0].left, p.masks[0].top, p.masks[0].right, p.masks[0].bottom}),
            std::vector<int>({8, 6, 24, 18}));
  EXPECT_EQ(p.masks[0].on, true);
  EXPECT_EQ(p.masks[1].n, 3);
  EXPECT_EQ(p.masks[1].on, false);
  EXPECT_EQ(p.masks[2].n, 4);
  EXPECT_EQ(std::vector<int>({p.masks[2].left, p.masks[2].right}), std::vector<int>({70, 91}));
  EXPECT_EQ(p.columns, 91) << "the grid grows to hold the widest mask";
  EXPECT_EQ(p.rows, MaskPicture::kRows);
  EXPECT_TRUE(p.motionCells[0]);
  EXPECT_TRUE(p.motionCells[7]);
  EXPECT_FALSE(p.motionCells[8]);
  EXPECT_EQ(p.detecting, true);
  EXPECT_TRUE(page.received().empty()) << "the preview asks the camera nothing";
}

}  // namespace
}  // namespace z3u70::testing
