// The push-switch and Adjust Parameter windows made from their table rows:
// opened beside the main window, the same window each time, and the push
// switches worked with the mouse and the keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTest>

#include "qt/qt_app.h"
#include "support/harness.h"
#include "ui/qt/main_view.h"
#include "ui/qt/monitor_window.h"
#include "ui/qt/window_place.h"

namespace z3u70 {
namespace {

using testing::Frame;
using testing::Harness;
using testing::pl;
using testing::qtApp;

TEST(SmallWindowsView, TheSwitchWindowOpensFromTheMenuAsTheSameWindowAndTakesClicksAndKeys) {
  qtApp();
  Harness h;
  h.finishSequence();
  h.sent();
  MainView view(h.w().controls);
  h.w().onShowSwitchWindow = [&view] { view.showForm("FSZ3K7"); };
  view.show();

  QWidget* window = view.widget("FSZ3K7");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible()) << "created hidden";
  for (int round = 0; round < 3; ++round) {
    view.action("SW1")->trigger();
    EXPECT_EQ(view.widget("FSZ3K7"), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Z3K7-SW");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window stays usable";
    window->close();
    EXPECT_FALSE(window->isVisible());
  }
  view.action("SW1")->trigger();

  auto* up = view.widgetAs<QPushButton>("push_up");
  auto* pre = view.widgetAs<QPushButton>("push_right");
  ASSERT_NE(up, nullptr);
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->text(), "Pre");
  QTest::mouseClick(pre, Qt::LeftButton);
  QTest::mouseClick(up, Qt::LeftButton);
  up->setFocus();
  QTest::keyClick(up, Qt::Key_K, Qt::NoModifier);
  EXPECT_EQ(h.sentPayloads(),
            (std::vector<Frame>{pl({0x21, 0x32, 0x00}), pl({0x21, 0x32, 0x03}), pl({0x21, 0x32, 0x02})}));
}

TEST(SmallWindowsView, TheAdjustParameterWindowShowsItsThreeValues) {
  qtApp();
  Harness h;
  MainView view(h.w().controls);
  h.w().KizuInfo.onShow = [&view] { view.showForm("KizuInfo"); };
  h["AdjustInfo"].click();  // the hidden "Info" button of the "Kizu" page
  QWidget* window = view.widget("KizuInfo");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Adjust Parameter");
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
  EXPECT_EQ(view.widgetAs<QLineEdit>("AdjustX")->text(), "-22");
  EXPECT_EQ(view.widgetAs<QLineEdit>("AdjustY")->text(), "02");
  EXPECT_EQ(view.widgetAs<QLineEdit>("AdjustPk")->text(), "05");
}

// The small windows and the monitor open beside the main window, wholly on
// the screen, with the tool's icon.
TEST(SmallWindowsView, OpenBesideTheMainWindowOnTheScreenWithTheToolsIcon) {
  qtApp();
  Harness h;
  h.finishSequence();
  MainView view(h.w().controls);
  MonitorWindow monitor(h.w().link, &view);
  monitor.resize(120, 200);
  h.w().onShowSwitchWindow = [&view] { view.showForm("FSZ3K7"); };
  h.w().onShowMonitor = [&monitor] { monitor.show(); };
  view.show();
  view.move(0, 0);
  view.resize(view.minimumSize());
  QCoreApplication::processEvents();
  const QRect screen = view.screen()->availableGeometry();
  const struct {
    const char* menu;
    QWidget* window;
  } cases[] = {{"SW1", view.widget("FSZ3K7")}, {"Monitor1", &monitor}};
  for (const auto& c : cases) {
    ASSERT_NE(view.action(c.menu), nullptr) << c.menu;
    view.action(c.menu)->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(c.window->isVisible()) << c.menu;
    EXPECT_TRUE(screen.contains(c.window->frameGeometry())) << c.menu;
    EXPECT_FALSE(c.window->frameGeometry().intersects(view.frameGeometry())) << c.menu;
    EXPECT_FALSE(c.window->windowIcon().isNull()) << c.menu;
    c.window->close();
  }
}

// The window paints its icon itself; the desktop shows the installed SVG.
// Drawn at the sizes title bars use, the two must look the same.
TEST(SmallWindowsView, TheWindowsIconIsTheInstalledIcon) {
  qtApp();
  QSvgRenderer svg(QStringLiteral(Z3U70_SOURCE_DIR "/packaging/z3u70-adjust.svg"));
  ASSERT_TRUE(svg.isValid());
  for (int side : {16, 32, 64, 256}) {
    SCOPED_TRACE(side);
    QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    const QImage painted =
        toolIcon().pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(painted.size(), drawn.size());
    int apart = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const QRgb a = drawn.pixel(x, y), b = painted.pixel(x, y);
        const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        if (most > 48) ++apart;  // edge pixels may shade a little differently
      }
    EXPECT_LE(apart, side * side / 50) << "pixels that differ";
  }
}

}  // namespace
}  // namespace z3u70
