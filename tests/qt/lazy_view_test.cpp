// What the window builds when: at the start only the page shown and the
// window's own bars; another page when it is first shown, a window of its
// own when it first opens, each showing the model's state as it is by then.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include "qt/qt_app.h"
#include "support/sim_harness.h"
#include "ui/qt/af_plot.h"
#include "ui/qt/main_view.h"
#include "ui/tables.h"

namespace z3u70 {
namespace {

using testing::qtApp;
using testing::SimHarness;

// The user picks the tab with this caption in the strip (its read not yet run).
void showTab(MainView& view, const QString& caption) {
  auto* tabs = view.widgetAs<QTabWidget>("PageControl1");
  ASSERT_NE(tabs, nullptr);
  for (int t = 0; t < tabs->count(); ++t)
    if (tabs->tabText(t) == caption) {
      tabs->tabBar()->setCurrentIndex(t);
      return;
    }
  FAIL() << "no tab " << caption.toStdString();
}

TEST(LazyView, APageOrWindowIsBuiltWhenFirstShown) {
  qtApp();
  SimHarness h;
  MainView view(h.w().controls);
  h.w().onShowSwitchWindow = [&view] { view.showForm("FSZ3K7"); };
  h.w().showHiddenPage(tables::Af);
  view.show();
  // One control of each page or window: (control, caption of its tab, or
  // nullptr for the switch window opened from Option -> SW).
  struct Case {
    const char* control;
    const char* tab;
  };
  const Case cases[] = {
      {"MASK_HS1", "Easy2"}, {"DspData", "Debug"}, {"af_smp_start", "AF"}, {"push_up", nullptr}};
  EXPECT_TRUE(view.isBuilt("AGCBar")) << "the page shown";
  for (const Case& c : cases) EXPECT_FALSE(view.isBuilt(c.control)) << c.control;
  EXPECT_TRUE(view.findChildren<AfPlot*>().isEmpty()) << "no plot before the AF page is shown";

  // The service code opens the service pages' tabs; none is built until shown.
  h["Title"].userDblClick();
  h["pwl"].userSetText("qxtp");
  h.run();
  for (const Case& c : cases) EXPECT_FALSE(view.isBuilt(c.control)) << c.control;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    if (c.tab)
      showTab(view, c.tab);
    else
      view.action("SW1")->trigger();
    h.run();
    EXPECT_TRUE(view.isBuilt(c.control));
    for (const Case& later : cases)
      if (&later > &c) EXPECT_FALSE(view.isBuilt(later.control)) << later.control << " stays unbuilt";
  }
  EXPECT_EQ(view.findChildren<AfPlot*>().size(), 1);
}

TEST(LazyView, APageBuiltLateShowsWhatTheModelHoldsByThen) {
  qtApp();
  SimHarness h;
  MainView view(h.w().controls);
  view.show();
  ASSERT_FALSE(view.isBuilt("MASK_HS1"));
  // Typed as the command line would, while the page has no widgets.
  h["MASK_HS1"].userSetText("1A");
  h.run();
  ASSERT_EQ(h["MASK_HS1"].text(), "1A");
  showTab(view, "Easy2");
  ASSERT_TRUE(view.isBuilt("MASK_HS1"));
  auto* edit = view.widgetAs<QLineEdit>("MASK_HS1");
  EXPECT_EQ(edit->text(), "1A");
  // And follows the model from then on: the page's read, then the camera's
  // value written by code.
  h.run();
  EXPECT_EQ(edit->text().toStdString(), h["MASK_HS1"].text());
  h["MASK_HS1"].setText("2B");
  EXPECT_EQ(edit->text(), "2B");
}

}  // namespace
}  // namespace z3u70
