// The "Copy" page in the window: what a transfer says runs long (a path, a
// stop naming words), and it wraps in its place instead of widening the page.
#include <gtest/gtest.h>

#include <QLabel>

#include "qt/qt_app.h"
#include "support/harness.h"
#include "ui/qt/main_view.h"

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

}  // namespace
}  // namespace z3u70
