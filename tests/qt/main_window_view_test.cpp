// The generated window over the real main window model: what start-up and a
// page read do to the tab strip and the page control, and a tab picked by
// the user reaching the right page's read sequence although most tabs hide.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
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
  EXPECT_FALSE(tabs->tabBar()->isEnabled());
  h.finishSequence();
  EXPECT_TRUE(tabs->tabBar()->isEnabled());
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

// Whether the widget shows whole within its ancestors up to the nearest
// scroll area's content (which may scroll it into view) or the window.
bool reachable(QWidget* w, QWidget* window, QString& why) {
  QRect r = w->rect();
  for (QWidget* p = w; p != window; p = p->parentWidget()) {
    QWidget* up = p->parentWidget();
    if (!up) return true;
    // The content of a scroll area may be larger than what it shows.
    if (auto* area = qobject_cast<QScrollArea*>(up->parentWidget()); area && area->viewport() == up)
      return true;
    r.translate(p->pos());
    if (!up->rect().contains(r)) {
      why = QString("%1 (%2) is cut off by %3 (%4)")
                .arg(w->objectName())
                .arg(QDebug::toString(r))
                .arg(up->objectName().isEmpty() ? up->metaObject()->className() : up->objectName())
                .arg(QDebug::toString(up->rect()));
      return false;
    }
  }
  return true;
}

TEST(MainWindowView, FitsAServiceLaptopScreenWithEveryPageReachable) {
  qtApp();
  Harness h;
  h.finishSequence();
  // Every page in the strip: the service code opens the service pages.
  h["Title"].userDblClick();
  h["pwl"].userSetText("qxtp");
  h.w().showHiddenPage(tables::Af);
  MainView view(h.w().controls);
  EXPECT_EQ(view.windowIcon().isNull(), false);
  const QSize laptop(1024, 600);
  EXPECT_LE(view.minimumSize().width(), laptop.width());
  EXPECT_LE(view.minimumSize().height(), laptop.height());
  EXPECT_LE(view.minimumSizeHint().width(), laptop.width());
  EXPECT_LE(view.minimumSizeHint().height(), laptop.height());
  view.show();
  QCoreApplication::processEvents();
  view.resize(laptop);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.size(), laptop) << QDebug::toString(view.minimumSize()).toStdString()
                                 << QDebug::toString(view.minimumSizeHint()).toStdString()
                                 << QDebug::toString(view.screen()->availableGeometry()).toStdString();

  auto* tabs = view.widgetAs<QTabWidget>("PageControl1");
  ASSERT_NE(tabs, nullptr);
  for (int t = 0; t < tabs->count(); ++t) {
    tabs->tabBar()->setCurrentIndex(t);
    h.finishSequence();
    // What the read changed is laid out again, a level at a time.
    for (int settle = 0; settle < 5; ++settle) QCoreApplication::processEvents();
    EXPECT_EQ(view.size(), laptop) << tabs->tabText(t).toStdString();
    for (Control* c : h.w().controls.all()) {
      QWidget* w = view.widget(c->name());
      if (!w || !w->isVisible() || w->isWindow() || c->kind() == Kind::Form) continue;
      if (w->window() != &view) continue;  // a form's own window
      QString why;
      EXPECT_TRUE(reachable(w, &view, why)) << tabs->tabText(t).toStdString() << ": " << why.toStdString();
    }
  }
}

// On a narrow window a status panel's long text loses its middle, so that
// a path keeps its file's name and the reason stays in view; the whole
// text is the panel's tip.
TEST(MainWindowView, ALongStatusTextLosesItsMiddleOnANarrowWindow) {
  qtApp();
  Harness h;
  h.finishSequence();
  MainView view(h.w().controls);
  view.show();
  view.resize(view.minimumSize());
  QCoreApplication::processEvents();
  const std::string text =
      "Camera->PC: /home/service/adjustments/line-3/station-12/2026-12-13/camera-0042-before-repair.dat "
      "could "
      "not be written (No space left on device)";
  h["StatusBar1"].setPanelText(3, text);
  QCoreApplication::processEvents();
  auto* panel = view.findChild<QLabel*>("StatusBar1.panel3");
  ASSERT_NE(panel, nullptr);
  const QString shown = panel->text();
  EXPECT_LE(panel->fontMetrics().horizontalAdvance(shown), panel->contentsRect().width());
  EXPECT_TRUE(shown.startsWith("Camera->PC: /")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("device)")) << shown.toStdString();
  EXPECT_EQ(panel->toolTip().toStdString(), text);
}

}  // namespace
}  // namespace z3u70
