// The "CCD Defect" page in the generated window: the working table drawn on
// the picture as the camera reports it, and a click on the picture placing
// the cursor where it was made.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "qt/qt_app.h"
#include "support/harness.h"
#include "ui/qt/main_view.h"
#include "ui/tables.h"

namespace z3u70 {
namespace {

using testing::Harness;
using testing::qtApp;

class DefectPageView : public ::testing::Test {
 protected:
  DefectPageView() {
    qtApp();
    view = std::make_unique<MainView>(h.w().controls);
    view->show();
    h.finishSequence();
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h["PageControl1"].userSelectPage(tables::CcdDefect);
    h.sent();
    h.reply({0xA0, 0x0A, 0x01, 0x40, 0x00});  // high resolution: 767 wide
    h.sent();
    h.reply({0xA0, 0x0A, 0x40, 0x00, 0x00});  // NTSC: 256 high
    h.sent();
    QCoreApplication::processEvents();
  }
  QImage picture() {
    QCoreApplication::processEvents();
    return view->widget("Shape1")->grab().toImage();
  }
  Harness h;
  std::unique_ptr<MainView> view;
};

TEST_F(DefectPageView, TheLoadedTableIsDrawnOnThePicture) {
  const QImage before = picture();
  // Row A on at 0180, 0080; the other rows at 0, 0 and off.
  h["kizu_load"].userClick();
  h.reply({0xA0, 0x3A, 0x40, 0x01, 0x80, 0x02, 0x80});
  for (std::uint8_t k = 1; k < 6; ++k) h.reply({0xA0, 0x3A, static_cast<std::uint8_t>(0x40 + k)});
  ASSERT_FALSE(h["Shape1"].marks().empty());
  const ShapeMark& a = h["Shape1"].marks().back();
  ASSERT_EQ(a.label, "A");
  const QImage after = picture();
  EXPECT_NE(after.pixelColor(a.x, a.y), before.pixelColor(a.x, a.y)) << "a mark where row A lies";
  // Far from any mark the picture is as it was.
  EXPECT_EQ(after.pixelColor(after.width() - 3, after.height() - 3),
            before.pixelColor(before.width() - 3, before.height() - 3));
}

TEST_F(DefectPageView, AClickOnThePicturePlacesTheCursorThere) {
  QWidget* shape = view->widget("Shape1");
  ASSERT_NE(shape, nullptr);
  QTest::mouseClick(shape, Qt::LeftButton, Qt::NoModifier, QPoint(shape->width() / 2, shape->height() / 4));
  EXPECT_EQ(h["kizu_ax"].text(), "017F");
  EXPECT_EQ(h["kizu_ay"].text(), "0040");
  h.loop.advance(DefectPage::kAutoTimerMs);
  EXPECT_EQ(h.sentPayloads(), std::vector<testing::Frame>{testing::pl(
                                  {0x21, 0x3A, 0x02, 0x00, 0x01, 0x7F, 0x00, 0x40, 0x00, 0x00, 0x01})});
}

}  // namespace
}  // namespace z3u70
