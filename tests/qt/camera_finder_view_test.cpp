// The window of Camera -> Find cameras...: opened by the menu item, the
// progress and the list as the scan goes, a double click that picks.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "qt/qt_app.h"
#include "support/sim_harness.h"
#include "ui/qt/camera_finder_dialog.h"
#include "ui/qt/main_view.h"

namespace z3u70 {
namespace {

using testing::qtApp;
using testing::SimHarness;

// Collects each item's text in list order, so the comparison of the finished list checks the order
// of the rows as well as their texts.
QStringList rows(const QListWidget& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
  return out;
}

TEST(CameraFinderView, ShowsProgressAndTheListAndADoubleClickPicks) {
  qtApp();
  sim::SimOptions o;
  o.ids = {1, 5, 9};
  SimHarness h(o);
  // Runs the simulated loop a millisecond at a time until the window settles; the guard stops the
  // loop after 200,000 steps instead of hanging if the simulation never settles.
  for (int guard = 0; guard < 200'000 && !h.w().settled(); ++guard) h.loop.advance(1);
  MainView view(h.w().controls);
  CameraFinderDialog dialog(h.w().finder, &view);
  view.show();

  view.action("FindCameras1")->trigger();
  EXPECT_TRUE(dialog.isVisible());
  // The bar counts up to 256, and the finished scan leaves it at exactly that value.
  EXPECT_EQ(dialog.progress()->maximum(), 256);
  EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
  EXPECT_FALSE(dialog.useButton()->isEnabled());
  // Advances until the finder has asked at least 100 times, so the bar sits between 100 and 255
  // while all three cameras are already listed.
  for (int ms = 0; h.w().finder.asked() < 100 && ms < 100'000; ms += 5) h.loop.advance(5);
  EXPECT_GE(dialog.progress()->value(), 100);
  EXPECT_LT(dialog.progress()->value(), 256);
  EXPECT_EQ(dialog.list()->count(), 3) << "1, 5 and 9, found while the asking goes on";

  for (int ms = 0; h.w().finder.running() && ms < 200'000; ms += 5) h.loop.advance(5);
  EXPECT_EQ(dialog.progress()->value(), 256);
  EXPECT_EQ(rows(*dialog.list()), (QStringList{"1  Z3U70 SIM 1  NTSC  Hi", "5  Z3U70 SIM 5  NTSC  Hi",
                                               "9  Z3U70 SIM 9  NTSC  Hi"}));
  EXPECT_EQ(dialog.cancelButton()->text(), "Close");
  EXPECT_TRUE(dialog.useButton()->isEnabled());

  // Row 1 is ID 5, since the rows come in ID order 1, 5, 9.
  QListWidgetItem* five = dialog.list()->item(1);
  dialog.list()->scrollToItem(five);
  const QPoint at = dialog.list()->visualItemRect(five).center();
  // A single click first, then the double click on the same point, which picks the camera and
  // closes the dialog.
  QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(dialog.list()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(h.w()["IDUpDown"].position(), 5);
  // Settles again so the window reads the picked camera and shows its name.
  for (int guard = 0; guard < 200'000 && !h.w().settled(); ++guard) h.loop.advance(1);
  EXPECT_EQ(h.w()["CName"].text().substr(0, 11), "Z3U70 SIM 5");
}

TEST(CameraFinderView, EscapeClosesWithoutAPick) {
  qtApp();
  sim::SimOptions o;
  o.ids = {1, 5};
  SimHarness h(o);
  for (int guard = 0; guard < 200'000 && !h.w().settled(); ++guard) h.loop.advance(1);
  MainView view(h.w().controls);
  CameraFinderDialog dialog(h.w().finder, &view);
  view.show();
  view.action("FindCameras1")->trigger();
  // Escape comes after 3000 ms, while the scan may still be running; it must stop the finder,
  // leave it closed, and keep the ID at 1.
  h.loop.advance(3000);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(h.w().finder.running());
  EXPECT_FALSE(h.w().finder.isOpen());
  EXPECT_EQ(h.w()["IDUpDown"].position(), 1);
}

}  // namespace
}  // namespace z3u70
