// The drawn parts of two pages: the "Easy2" preview of masks and motion
// area, and the plot beside the "AF" page's list.
#include <gtest/gtest.h>

#include <QImage>

#include "aflog/af_line.h"
#include "qt/qt_app.h"
#include "support/sim_harness.h"
#include "ui/qt/af_plot.h"
#include "ui/qt/main_view.h"
#include "ui/qt/mask_preview.h"
#include "ui/tables.h"

namespace z3u70 {
namespace {

using testing::qtApp;
using testing::SimHarness;

TEST(PageExtrasView, ThePreviewFillsAMaskThatIsOnAndAsksNothing) {
  qtApp();
  SimHarness h;
  // The box spans columns 16 to 31 and rows 12 to 23 of the preview's 64 by 48 grid, so the probe
  // at grid point (18, 14) below falls inside it.
  h.cam().masks[0][0] = {.mode = 1, .connect = 0, .hs = 16, .he = 31, .vs = 12, .ve = 23};
  MainView view(h.w().controls);
  h["PageControl1"].userSelectPage(tables::Easy2);
  h.run();
  auto* preview = view.findChild<MaskPreview*>();
  ASSERT_NE(preview, nullptr);
  // These are the commands received so far. The last check allows exactly one more, so repainting
  // the preview must send none.
  const std::size_t asked = h.sim->received().size();
  auto colour = [&](double fx, double fy) {
    // The widget is grabbed anew on every call, so a probe taken after the mode change sees the
    // repainted preview.
    const QImage img = preview->grab().toImage();
    // One scale for both axes keeps the grid's shape, and the minus one keeps the far edge inside
    // the image. A 321 by 241 widget gives scale 5 on both axes, so grid point (18, 14) lands on
    // pixel (90, 70).
    const double scale = std::min((preview->width() - 1.0) / 64, (preview->height() - 1.0) / 48);
    return img.pixelColor(static_cast<int>(fx * 64 * scale), static_cast<int>(fy * 48 * scale));
  };
  const QColor inside = colour(18.0 / 64, 14.0 / 48);
  EXPECT_EQ(inside, QColor(0xD8, 0xD8, 0xD8)) << "mask 1 is ON: filled";
  h["MASK_Mode1"].userSelect(0);
  h.run();
  EXPECT_NE(colour(18.0 / 64, 14.0 / 48), inside) << "OFF: only its outline";
  EXPECT_EQ(h.sim->received().size(), asked + 1) << "the mode's own command, nothing for the preview";
}

TEST(PageExtrasView, ThePlotFollowsTheListItsSamplesAndNothingTyped) {
  qtApp();
  SimHarness h;
  MainView view(h.w().controls);
  h.w().showHiddenPage(tables::Af);
  h["PageControl1"].userSelectPage(tables::Af);
  h.run();
  auto* plot = view.findChild<AfPlot*>();
  ASSERT_NE(plot, nullptr);
  for (int i = 0; i < 3; ++i) {
    h["af_1tim"].userClick();
    h.run();
  }
  // The plot is refreshed before each read, so it reflects the list's latest lines.
  plot->refresh();
  EXPECT_EQ(plot->samples(), 3);
  // Item 1 of af_sel makes the fourth sample one without a focus value. That is why series 3 ends
  // up one point short of the others.
  h["af_sel"].userSelect(1);
  h["af_1tim"].userClick();
  h.run();
  // A typed line that is no sample leaves the count at four.
  h["Memo2"].userSetText(h["Memo2"].text() + "a note\r\n");
  plot->refresh();
  EXPECT_EQ(plot->samples(), 4);
  ASSERT_EQ(plot->seriesNames().size(), 4);
  EXPECT_EQ(plot->points(0).size(), 4);
  EXPECT_EQ(plot->points(3).size(), 3) << "focus of the \"AF , Focus\" samples";
  // Points number the samples from 1, so the last focus point belongs to the third sample and
  // there is none at 4.
  EXPECT_EQ(plot->points(3).back().x(), 3) << "the \"AF Only\" sample has none";
  h["af_clear"].userClick();
  plot->refresh();
  EXPECT_EQ(plot->samples(), 0);
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(plot->points(s).isEmpty()) << s;
}

// Thousands of samples share each pixel column of the plot: one sample that
// stands out among them is still drawn.
TEST(PageExtrasView, ThePlotDrawsASampleThatStandsOutAmongThousands) {
  qtApp();
  SimHarness h;
  MainView view(h.w().controls);
  view.show();
  h.w().showHiddenPage(tables::Af);
  h["PageControl1"].userSelectPage(tables::Af);
  h.run();
  auto* plot = view.findChild<AfPlot*>();
  ASSERT_NE(plot, nullptr);
  // The same axes either way: the first sample's A2 reaches as high as the
  // odd one out.
  auto pasted = [](int oddOneOut) {
    std::string text;
    for (int i = 1; i <= 6000; ++i)
      text += afLine({i == oddOneOut ? 0x200u : 0x100u, i == 1 ? 0x200u : 0x100u, 0x100u, 0x0600}) + "\r\n";
    return text;
  };
  const QImage empty = plot->grab().toImage();
  h["Memo2"].userSetText(pasted(0));
  plot->refresh();
  ASSERT_EQ(plot->samples(), 6000);
  const QImage flat = plot->grab().toImage();
  EXPECT_NE(flat, empty);
  h["Memo2"].userSetText(pasted(3001));
  plot->refresh();
  ASSERT_EQ(plot->samples(), 6000);
  // With the axes equal, the only thing that can change the image is the single 0x200 A1 at sample
  // 3001.
  EXPECT_NE(plot->grab().toImage(), flat) << "the one high A1 drawn";
  h["af_clear"].userClick();
  plot->refresh();
  EXPECT_EQ(plot->grab().toImage(), empty) << "drawn empty again once cleared";
}

}  // namespace
}  // namespace z3u70
