// The generated window over the real main window model: what start-up and a
// page read do to the tab strip and the page control, and a tab picked by
// the user reaching the right page's read sequence although most tabs hide.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "qt/qt_app.h"
#include "support/harness.h"
#include "ui/qt/main_view.h"
#include "ui/tables.h"

namespace z3u70 {
namespace {

using testing::Frame;
using testing::Harness;
using testing::qtApp;

QStringList tabTexts(QTabWidget* tabs) {
  QStringList out;
  for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
  return out;
}

TEST(MainWindowView, StartShowsEasyAndEasy2AndATabReachesItsPagesRead) {
  qtApp();
  Harness h(false);
  MainView view(h.w().controls);
  h.w().FormCreate();
  h.settle();
  auto* tabs = view.widgetAs<QTabWidget>("PageControl1");
  ASSERT_NE(tabs, nullptr);

  EXPECT_EQ(tabTexts(tabs), QStringList({"Easy", "Easy2"}));
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Easy");
  EXPECT_EQ(view.widgetAs<QLabel>("Title")->text(), " Z3U70 Camera Adjust Tool");
  // The Easy page is being read: no page change until it is done.
  EXPECT_FALSE(tabs->isEnabled());
  h.finishSequence();
  EXPECT_TRUE(tabs->isEnabled());
  h.sent();

  tabs->tabBar()->setCurrentIndex(1);  // "Easy2", the seventh sheet
  EXPECT_EQ(h["PageControl1"].activePage(), tables::Easy2);
  const auto frames = h.sent();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(Harness::payload(frames.front()), Harness::payload(testing::commandFrame({0x31, 0x52, 0x00})));
}

TEST(MainWindowView, CameraIdTypedIntoItsEditGoesIntoTheNextFrames) {
  qtApp();
  Harness h;
  MainView view(h.w().controls);
  view.show();
  h.finishSequence();
  h.sent();
  auto* edit = view.widgetAs<QLineEdit>("IDEdit");
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "7");
  view.action("ReLoad")->trigger();  // Camera > Load reads the page again
  const auto frames = h.sent();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), testing::commandFrame({0x31, 0x60, 0x00}, 7));
}

}  // namespace
}  // namespace z3u70
