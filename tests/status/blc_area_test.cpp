// The BLC area: 48 check boxes <-> six bytes.
#include "status/blc_area.h"

#include <gtest/gtest.h>

#include "ui/tables.h"

namespace z3u70 {
namespace {

// Box n is bit (n-1) % 8 of byte (n-1) / 8: box 10 is bit 1 of byte 1, 0x02, and box 48 is bit 7
// of byte 5, 0x80.
TEST(BlcArea, BoxNumberIsByteTimesEightPlusBitPlusOne) {
  struct Case {
    std::vector<int> checked;
    BlcAreaBytes bytes;
  };
  const Case cases[] = {
      {{}, {0, 0, 0, 0, 0, 0}},      {{1}, {0x01, 0, 0, 0, 0, 0}},
      {{8}, {0x80, 0, 0, 0, 0, 0}},  {{9}, {0, 0x01, 0, 0, 0, 0}},
      {{48}, {0, 0, 0, 0, 0, 0x80}}, {{1, 10, 19, 28, 37, 46}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20}},
  };
  for (const auto& k : cases) {
    ControlModel m(tables::all());
    for (int n : k.checked) m[blcCheckName(n)].setChecked(true);
    SCOPED_TRACE(::testing::PrintToString(k.checked));
    // Packing reads only the boxes; the unpack below starts from all 48 checked.
    EXPECT_EQ(PackBlcArea(m), k.bytes);

    ControlModel u(tables::all());
    for (int n = 1; n <= 48; ++n) u[blcCheckName(n)].setChecked(true);  // unpacking must also clear
    UnpackBlcArea(u, k.bytes);
    for (int n = 1; n <= 48; ++n) {
      const bool expected = std::find(k.checked.begin(), k.checked.end(), n) != k.checked.end();
      EXPECT_EQ(u[blcCheckName(n)].checked(), expected) << blcCheckName(n);
    }
  }
}

// 0x11 sets bits 0 and 4 of byte 0, boxes 1 and 5. Box 5 is already checked, so only box 1 changes
// and only its click runs.
TEST(BlcArea, UnpackingRunsTheClickOfEveryBoxThatChanges) {
  ControlModel m(tables::all());
  int clicks = 0;
  for (int n = 1; n <= 48; ++n) m[blcCheckName(n)].onClick = [&] { ++clicks; };
  m["BLCCheck05"].setChecked(true);
  // Whatever checking box 5 did to the counter is discarded.
  clicks = 0;
  UnpackBlcArea(m, {0x11, 0, 0, 0, 0, 0});  // box 1 set, box 5 unchanged
  EXPECT_EQ(clicks, 1);
}

TEST(BlcArea, EnablesAndDisablesAllBoxes) {
  ControlModel m(tables::all());
  SetBlcAreaEnabled(m, false);
  for (int n = 1; n <= 48; ++n) EXPECT_FALSE(m[blcCheckName(n)].enabled()) << n;
  SetBlcAreaEnabled(m, true);
  for (int n = 1; n <= 48; ++n) EXPECT_TRUE(m[blcCheckName(n)].enabled()) << n;
}

}  // namespace
}  // namespace z3u70
