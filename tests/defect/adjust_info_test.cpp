// The Adjust Parameter window: three values fixed when it is created.
#include <gtest/gtest.h>

#include "support/sim_harness.h"

namespace z3u70::testing {
namespace {

TEST(AdjustParameterWindow, HoldsItsValuesFromStartUpEvenAfterTheCameraReportsNtsc) {
  SimHarness h({}, false);
  EXPECT_EQ(h["AdjustX"].text(), "-22");
  EXPECT_EQ(h["AdjustY"].text(), "02") << "created before the camera has answered";
  EXPECT_EQ(h["AdjustPk"].text(), "05");

  h.w().FormCreate();
  h.run();
  ASSERT_EQ(h.w().shared.TvSystemNtsc, 1) << "the simulated camera is NTSC";
  int shown = 0;
  h.w().KizuInfo.onShow = [&] { ++shown; };
  // "Info" on the "Kizu" page is a hidden button: only its click, as the
  // toolkit's Click() runs it, can show the window.
  h["AdjustInfo"].click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(h["AdjustY"].text(), "02") << "not recomputed when shown";
}

}  // namespace
}  // namespace z3u70::testing
