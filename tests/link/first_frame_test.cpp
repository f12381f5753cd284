/*
 * Checks that start-up sends only the first read step and keeps the page control disabled until
 * the reply, which releases the next step and appears in the status bar.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace z3u70::testing {
namespace {

TEST(StartUp, ReadsTheEasyPageStepByStep) {
  Harness h;
  auto frames = h.sent();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], commandFrame({0x31, 0x60, 0x00}));
  EXPECT_FALSE(h["PageControl1"].enabled());
  h.reply({0xA0, 0x60, 0x00});
  frames = h.sent();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], commandFrame({0x31, 0x60, 0x01}));
  EXPECT_EQ(h["StatusBar1"].panelText(2), "A06000000000000000000000000000");
}

}  // namespace
}  // namespace z3u70::testing
