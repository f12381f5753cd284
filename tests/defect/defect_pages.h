#pragma once
// The defect pages opened with the service code and read, the camera played
// by the test: its answers to the page's read tell the camera's picture
// format (the "Start" parameters and the picture extents depend on it).
#include <gtest/gtest.h>

#include "support/harness.h"
#include "ui/tables.h"

namespace z3u70::testing {

struct CameraFormat {
  bool hiResolution = true;
  bool pal = false;
};

struct DefectPageSetup {
  explicit DefectPageSetup(int page = tables::CcdDefect, CameraFormat format = {}) {
    h.finishSequence();
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h["PageControl1"].userSelectPage(page);
    answerPageRead(format);
  }

  // The two reads of a service page: resolution word (bit 14 = high
  // resolution) and TV system word (bit 0 = PAL).
  void answerPageRead(CameraFormat format) { answerPageReadOf(h, format); }
  static void answerPageReadOf(Harness& h, CameraFormat format) {
    h.sent();
    h.reply({0xA0, 0x0A, 0x01, static_cast<std::uint8_t>(format.hiResolution ? 0x40 : 0x00), 0x00});
    h.sent();
    h.reply({0xA0, 0x0A, 0x40, 0x00, static_cast<std::uint8_t>(format.pal ? 0x01 : 0x00)});
    h.sent();
  }

  std::vector<Frame> sent() { return h.sentPayloads(); }
  // What the status bar says about a refused entry or an operation that stopped.
  std::string said() { return h["StatusBar1"].panelText(3); }
  // Past the burst timer of the cursor.
  void afterBurst() { h.loop.advance(DefectPage::kAutoTimerMs); }
  // Past reply supervision: the answer to a read counts as lost, is asked
  // for once more, and is then given up.
  void giveUpOnTheAnswer() { h.loop.advance(kGiveUpMs); }

  Harness h;
};

class CcdDefectPage : public ::testing::Test, public DefectPageSetup {};

class KizuPageTest : public ::testing::Test, public DefectPageSetup {
 public:
  KizuPageTest() : DefectPageSetup(tables::Kizu) {}
};

}  // namespace z3u70::testing
