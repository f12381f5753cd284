// What the window shows of the tips and texts: every control with a tip
// shows it (its tab, its menu item), no page shows a designer's name as
// text, the value edits show their hint in grey, the lens bars' marks stand
// apart, and the AF plot counts in whole numbers with its values in hex.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSlider>
#include <QTabWidget>
#include <QValueAxis>
#include <cmath>

#include "qt/qt_app.h"
#include "support/sim_harness.h"
#include "support/terse_captions.h"
#include "ui/qt/af_plot.h"
#include "ui/qt/main_view.h"
#include "ui/tables.h"

namespace z3u70 {
namespace {

using testing::designerName;
using testing::qtApp;
using testing::SimHarness;

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// The service code typed: the service pages join the tab strip.
void openServicePages(SimHarness& h) {
  h["Title"].userDblClick();
  h["pwl"].userSetText("qxtp");
  h.run();
}

TEST(TipsView, EveryControlWithATipShowsIt) {
  qtApp();
  SimHarness h;
  MainView view(h.w().controls);
  openServicePages(h);
  auto* tabs = view.widgetAs<QTabWidget>("PageControl1");
  ASSERT_NE(tabs, nullptr);
  int shown = 0;
  for (const Control* c : h.w().controls.all()) {
    const ControlDef* d = h.w().controls.definition(c->name());
    if (!d || d->tip.empty() || c->kind() == Kind::Form) continue;
    SCOPED_TRACE(c->name());
    ++shown;
    if (c->kind() == Kind::TabSheet) {
      for (int t = 0; t < tabs->count(); ++t)
        if (tabs->tabText(t) == q(c->caption())) EXPECT_EQ(tabs->tabToolTip(t), q(d->tip));
    } else if (c->kind() == Kind::MenuItem) {
      ASSERT_NE(view.action(c->name()), nullptr);
      EXPECT_EQ(view.action(c->name())->toolTip(), q(d->tip));
    } else {
      ASSERT_NE(view.widget(c->name()), nullptr);
      EXPECT_EQ(view.widget(c->name())->toolTip(), q(d->tip));
    }
  }
  EXPECT_GT(shown, 0);
  EXPECT_EQ(tabs->count(), 7) << "every tab but AF";
}

// Every text a widget on the page shows: captions, titles, edit texts,
// items, tips.
QStringList textsOf(QWidget* w) {
  QStringList out{w->toolTip()};
  if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) out << e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    out << c->currentText() << c->placeholderText();
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  }
  return out;
}

TEST(TipsView, NoPageShowsADesignerNameAsText) {
  qtApp();
  SimHarness h;
  MainView view(h.w().controls);
  openServicePages(h);
  h.w().showHiddenPage(tables::Af);
  auto* tabs = view.widgetAs<QTabWidget>("PageControl1");
  for (int page = 0; page < 8; ++page) {
    h["PageControl1"].userSelectPage(page);
    h.run();
    SCOPED_TRACE(h["PageControl1"].pages()[static_cast<std::size_t>(page)]->caption());
    int looked = 0;
    for (QWidget* w : tabs->currentWidget()->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(tabs)) continue;  // the never shown panels
      ++looked;
      for (const QString& text : textsOf(w))
        EXPECT_FALSE(designerName(text.toStdString()))
            << w->objectName().toStdString() << ": " << text.toStdString();
    }
    EXPECT_GT(looked, 0);
  }
  for (int t = 0; t < tabs->count(); ++t) EXPECT_FALSE(designerName(tabs->tabText(t).toStdString()));
  // The Debug page's value edits: empty, their hint in grey.
  for (const char* edit : {"DspData", "Eepdata", "Eepdata2", "osdt", "osd8"}) {
    SCOPED_TRACE(edit);
    auto* e = view.widgetAs<QLineEdit>(edit);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), "");
    EXPECT_FALSE(e->placeholderText().isEmpty());
  }
  EXPECT_EQ(view.widgetAs<QLineEdit>("DspData")->placeholderText(), "Data");
}

TEST(TipsView, TheLensBarsMarksStandApart) {
  qtApp();
  SimHarness h({}, false);
  h.cam().focusLower = 0x0100;
  h.cam().focusUpper = 0x3100;  // thousands of steps, a mark every 32 of them
  h.w().FormCreate();
  h.run();
  MainView view(h.w().controls);
  h["GetZoomCurrent"].userClick();
  h.run();
  const Control& focus = h["FocusStepBar"];
  ASSERT_EQ(focus.max(), 0x3100) << "the camera's focus range";
  EXPECT_EQ(focus.tickFrequency(), 32) << "the bar's own step stays";
  for (const char* name : {"FocusStepBar", "ZoomStepBar"}) {
    SCOPED_TRACE(name);
    auto* s = view.widgetAs<QSlider>(name);
    ASSERT_NE(s, nullptr);
    const int every = h[name].tickFrequency();
    EXPECT_EQ(s->tickInterval() % every, 0) << "marks on the bar's own steps";
    const double marks = double(s->maximum() - s->minimum()) / s->tickInterval();
    EXPECT_GE(s->width() / marks, 6.0) << s->tickInterval() << " on " << s->width() << " pixels";
  }
  EXPECT_EQ(view.widgetAs<QSlider>("ZoomStepBar")->tickInterval(), h["ZoomStepBar"].tickFrequency())
      << "ten marks fit as they are";
}

QValueAxis* axisAt(AfPlot* plot, Qt::Alignment where) {
  for (QAbstractAxis* a : plot->chart()->axes())
    if (a->alignment() == where) return qobject_cast<QValueAxis*>(a);
  return nullptr;
}

void expectWholeTicks(QValueAxis* axis) {
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
  const double step = axis->tickInterval();
  EXPECT_GE(step, 1.0);
  EXPECT_EQ(step, std::floor(step));
  EXPECT_EQ(std::fmod(axis->min(), step), 0.0) << axis->min() << " by " << step;
  EXPECT_EQ(std::fmod(axis->max(), step), 0.0) << axis->max() << " by " << step;
}

TEST(TipsView, TheAfPlotCountsInWholeNumbersAndShowsValuesInHex) {
  qtApp();
  SimHarness h;
  MainView view(h.w().controls);
  h.w().showHiddenPage(tables::Af);
  h["PageControl1"].userSelectPage(tables::Af);
  h.run();
  auto* plot = view.findChild<AfPlot*>();
  ASSERT_NE(plot, nullptr);
  QValueAxis* samples = axisAt(plot, Qt::AlignBottom);
  {
    SCOPED_TRACE("before any sample");
    expectWholeTicks(samples);
    EXPECT_EQ(samples->labelFormat(), "%d");
  }
  for (int i = 0; i < 3; ++i) {
    h["af_1tim"].userClick();
    h.run();
  }
  plot->refresh();
  ASSERT_EQ(plot->samples(), 3);
  QValueAxis* values = axisAt(plot, Qt::AlignLeft);
  {
    SCOPED_TRACE("three samples");
    expectWholeTicks(samples);
    expectWholeTicks(values);
    expectWholeTicks(axisAt(plot, Qt::AlignRight));
  }
  EXPECT_EQ(values->labelFormat(), "%X") << "hex, as the list";
  QStringList names;
  for (QAbstractSeries* s : plot->chart()->series()) names << s->name();
  EXPECT_EQ(names, QStringList({"A1", "A2", "A3", "F"}));
  const auto* first = static_cast<QLineSeries*>(plot->chart()->series()[0]);
  for (const QPointF& p : first->points()) {
    EXPECT_GE(p.y(), values->min());
    EXPECT_LE(p.y(), values->max());
  }
}

}  // namespace
}  // namespace z3u70
