// File dialog filters in the tool's description|pattern form, and the
// hourglass that must not stack up.
#include "platform/qt_widgets/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "qt/qt_app.h"
#include "support/harness.h"

namespace z3u70 {
namespace {

TEST(QtFileFilter, DescriptionPatternPairsBecomeQtFilters) {
  const struct {
    const char* pairs;
    const char* qt;
  } cases[] = {
      {"Text (*.dat)|*.dat", "Text (*.dat)"},
      {"Adjust data|*.dat", "Adjust data (*.dat)"},
      {"Text (*.txt)|*.txt|All (*.*)|*.*", "Text (*.txt);;All (*.*)"},
      {"Pictures|*.bmp;*.png", "Pictures (*.bmp *.png)"},
      {"Log (*.txt)|*.log", "Log (*.txt) (*.log)"},  // the patterns, not the description, filter
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pairs);
    EXPECT_EQ(qtFileFilter(c.pairs), c.qt);
  }
}

TEST(QtCursor, HourglassIsSetOnceAndRestoredOnce) {
  testing::qtApp();
  {
    QtCursor cursor;
    cursor.setShape(CursorShape::Hourglass);
    cursor.setShape(CursorShape::Hourglass);  // every send asks again
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    cursor.setShape(CursorShape::Normal);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    cursor.setShape(CursorShape::Hourglass);
  }
  // Gone with its owner.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

int noticesShown() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
  return n;
}

TEST(QtNotice, OneBoxWithOkThatLeavesTheWindowUsableAndThatTheLogicCloses) {
  testing::qtApp();
  QtDialogs d;
  d.notice("link", "first", "Comm.ERR");
  QMessageBox* box = d.noticeBox("link");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->isModal());
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->windowTitle(), "Comm.ERR");

  d.notice("link", "second", "Comm.ERR");
  EXPECT_EQ(d.noticeBox("link"), box) << "the same box, not a second";
  EXPECT_EQ(box->text(), "second");
  EXPECT_EQ(noticesShown(), 1);

  d.closeNotice("link");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(d.noticeBox("link"), nullptr);
  EXPECT_EQ(noticesShown(), 0);

  // Closed by the adjuster's OK, a notice comes again as a new box.
  d.notice("link", "third", "Comm.ERR");
  d.noticeBox("link")->button(QMessageBox::Ok)->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(noticesShown(), 0);
  d.notice("link", "fourth", "Comm.ERR");
  ASSERT_NE(d.noticeBox("link"), nullptr);
  EXPECT_EQ(d.noticeBox("link")->text(), "fourth");
  d.closeNotice("link");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window's model on the real dialogs: a camera that never answers,
// read again and again, leaves one box open; Camera -> Reconnect closes it.
TEST(QtNotice, ASilentCameraReadAgainAndAgainLeavesOneBoxThatReconnectCloses) {
  testing::qtApp();
  ManualEventLoop loop;
  MemorySerialPair line{loop};
  testing::MemoryPortFactory ports{line};
  line.setDsrSeenByA(true);
  auto camera = line.takeB();
  camera->open();
  QtDialogs dialogs;
  RecordingCursor cursor;
  {
    TFZ3K7 w(Platform{loop, ports, dialogs, cursor});
    w.FormCreate();
    loop.advance(testing::kGiveUpMs);
    for (int i = 0; i < 5; ++i) {
      w["ReLoad"].userClick();
      loop.advance(testing::kGiveUpMs);
    }
    EXPECT_EQ(noticesShown(), 1);
    w["Reconnect1"].userClick();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(noticesShown(), 0);
  }
}

}  // namespace
}  // namespace z3u70
