#pragma once
// The "Debug" page opened with the service code and read, the camera played
// by the test.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {

struct DebugPageSetup {
  DebugPageSetup() {
    h.finishSequence();
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h["PageControl1"].userSelectPage(tables::Debug);
    h.finishSequence();
  }

  // Types the text into the edit as a whole, as a paste would.
  void type(const std::string& edit, const std::string& text) { h[edit].userSetText(text); }
  std::vector<Frame> sent() { return h.sentPayloads(); }
  // What the status bar says about a refused entry or a stopped run.
  std::string said() { return h["StatusBar1"].panelText(3); }

  Harness h;
};

class DebugPage : public ::testing::Test, public DebugPageSetup {};

}  // namespace z3u70::testing
