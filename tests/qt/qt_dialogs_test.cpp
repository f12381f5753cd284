// File dialog filters in the tool's description|pattern form, and the
// hourglass that must not stack up.
#include "platform/qt_widgets/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "qt/qt_app.h"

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

}  // namespace
}  // namespace z3u70
