// A click while the port is not open (unplugged, not back yet): nothing can
// go out, so nothing may wait for an answer either. What the click started
// ends at once, says why, and gives the page back.
#include <gtest/gtest.h>

#include "support/sim_harness.h"
#include "ui/tables.h"

namespace z3u70::testing {
namespace {

TEST(PortNotOpen, WhatAClickStartsEndsAtOnceWhenNothingCanGoOut) {
  const struct {
    const char* name;
    int page;
    const char* button;
    const char* says;  // in the status bar's panel 3
  } rows[] = {
      {"the defect table load", tables::CcdDefect, "kizu_load",
       "Load stopped at chunk 1 of 6: the port is not open"},
      {"EEP READ", tables::Kizu, "KizuEEP_Read", "EEP READ stopped at row A: the port is not open"},
      {"the area samples", tables::Debug, "samp", "Area sampling stopped at area 0: the port is not open"},
      {"the camera's own search", tables::Kizu, "KizuRead", ""},
      {"the title's four chunks", tables::Easy, "SetTitle", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SimHarness h;
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h["PageControl1"].userSelectPage(r.page);
    h.run();
    ASSERT_TRUE(h.w().settled());
    h.line.breakLink("the adapter was unplugged");
    h.run();
    ASSERT_FALSE(h.w().Comm1.IsOpen());
    const int before = h.sim->stats().commands;

    h[r.button].userClick();
    h.run();
    EXPECT_TRUE(h.w().settled()) << h.w().pendingWork();
    EXPECT_TRUE(h[r.button].enabled());
    EXPECT_TRUE(h["PageControl1"].enabled());
    EXPECT_EQ(h.sim->stats().commands, before);
    EXPECT_NE(h["StatusBar1"].panelText(0).find("not open, nothing sent"), std::string::npos);
    EXPECT_NE(h["StatusBar1"].panelText(3).find(r.says), std::string::npos) << h["StatusBar1"].panelText(3);
  }
}

}  // namespace
}  // namespace z3u70::testing
