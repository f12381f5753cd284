// The "Copy" page in the window: what a transfer says runs long (a path, a
// stop naming words), and it wraps in its place instead of widening the page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "qt/qt_app.h"
#include "support/harness.h"
#include "ui/qt/main_view.h"
#include "ui/tables.h"

namespace z3u70 {
namespace {

using testing::Harness;
using testing::qtApp;

TEST(CopyPageView, LongTextsWrapWithinTheirWidth) {
  qtApp();
  Harness h;
  MainView view(h.w().controls);
  view.show();
  auto* result = view.widgetAs<QLabel>("CopyResult");
  ASSERT_NE(result, nullptr);
  const int width = result->width();
  const std::string text =
      "PC->Camera(Single) stopped at word 300 (012C): the camera did not answer. The camera took 300 words "
      "before it; 722 words after it and the reset were not sent. The camera may now hold a partly written "
      "adjustment: write the file again.";
  h["CopyResult"].setCaption(text);
  EXPECT_EQ(result->text().toStdString(), text);
  EXPECT_TRUE(result->wordWrap());
  EXPECT_EQ(result->width(), width);
  EXPECT_GT(result->heightForWidth(width), result->fontMetrics().height());
}

// While the camera is read, what cannot be used is off and the rest of the
// page stays as it is: its progress is read, not greyed out.
TEST(CopyPageView, DuringATransferOnlyWhatCannotBeUsedIsOff) {
  qtApp();
  Harness h;
  h.finishSequence();
  h["Title"].userDblClick();
  h["pwl"].userSetText("qxtp");
  h["PageControl1"].userSelectPage(tables::Copy);
  h.finishSequence();
  MainView view(h.w().controls);
  view.show();
  h.dialogs.saveAnswers.push_back(::testing::TempDir() + "copy_view.dat");
  QTest::mouseClick(view.widgetAs<QPushButton>("CtopOK2"), Qt::LeftButton);
  h.sent();
  ASSERT_EQ(h["Copy_select"].itemIndex(), 0) << "the camera is being read";
  QCoreApplication::processEvents();
  for (const char* name : {"ProgressBar3", "Label35", "Copyfname2", "CopyRate", "CopyResult", "Label33"}) {
    ASSERT_NE(view.widget(name), nullptr) << name;
    EXPECT_TRUE(view.widget(name)->isEnabled()) << name << " stays readable";
  }
  for (const char* name : {"CtopOK2", "ptocOk", "VerifyFile", "Same"})
    EXPECT_FALSE(view.widget(name)->isEnabled()) << name;
  auto* tabs = view.widgetAs<QTabWidget>("PageControl1");
  EXPECT_FALSE(tabs->tabBar()->isEnabled()) << "no other page meanwhile";
}

}  // namespace
}  // namespace z3u70
