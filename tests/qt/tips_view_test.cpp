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
#include <QSlider>
#include <QTabWidget>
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

// QString::fromStdString reads the bytes as UTF-8, so captions and tips compare exactly as the
// model holds them.
QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// The service code typed: the service pages join the tab strip.
void openServicePages(SimHarness& h) {
  // The double-click and the typed code only start the change; run processes them before any tab
  // is read.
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
    // Controls with no table row or no tip have nothing to show, and forms are skipped.
    if (!d || d->tip.empty() || c->kind() == Kind::Form) continue;
    SCOPED_TRACE(c->name());
    ++shown;
    // A tab sheet is matched to its tab by caption. A sheet whose tab is not in the strip matches
    // no tab and is not checked.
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
  // Without this check, a model whose definitions all lack tips would pass with nothing checked.
  EXPECT_GT(shown, 0);
  EXPECT_EQ(tabs->count(), 7) << "every tab but AF";
}

// Every text a widget on the page shows: captions, titles, edit texts,
// items, tips.
QStringList textsOf(QWidget* w) {
  // Each qobject_cast is tried separately, so a widget of several of these kinds adds the texts of
  // each. The tooltip comes first for every widget.
  QStringList out{w->toolTip()};
  if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) out << e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // This collects the current text, the grey hint and every item, whether selected or not.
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
  // Pages 0 to 7 by the model's index are all reachable only because the service pages and AF were
  // shown above.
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
    // Each page must have had at least one shown widget, so an empty walk cannot pass.
    EXPECT_GT(looked, 0);
  }
  // The tab captions themselves are not reached by the widget walk above, so they are checked
  // here.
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
    // The view may space its marks wider than the model does, but only in whole multiples of the
    // model's spacing.
    EXPECT_EQ(s->tickInterval() % every, 0) << "marks on the bar's own steps";
    const double marks = double(s->maximum() - s->minimum()) / s->tickInterval();
    // This is pixels per mark. For example, a bar 12288 steps long marked every 32 has 384 marks,
    // about one pixel apart on 400 pixels. An interval of 192 gives 64 marks, 6.25 pixels apart.
    EXPECT_GE(s->width() / marks, 6.0) << s->tickInterval() << " on " << s->width() << " pixels";
  }
  EXPECT_EQ(view.widgetAs<QSlider>("ZoomStepBar")->tickInterval(), h["ZoomStepBar"].tickFrequency())
      << "ten marks fit as they are";
}

// The axis's ticks at whole multiples of a whole step, its range ending on
// ticks, and its labels one step apart, read in the axis's own base.
void expectWholeTicks(AfPlot* plot, Qt::Alignment side, int base) {
  const PlotAxis* axis = plot->axis(side);
  ASSERT_NE(axis, nullptr);
  const double step = axis->tickInterval;
  // The step must be whole and at least 1, and both ends must divide by it. For min 0, max 40 and
  // step 10, the labels must be 0, 10, 20, 30 and 40, five in all.
  EXPECT_GE(step, 1.0);
  EXPECT_EQ(step, std::floor(step));
  EXPECT_EQ(std::fmod(axis->min, step), 0.0) << axis->min << " by " << step;
  EXPECT_EQ(std::fmod(axis->max, step), 0.0) << axis->max << " by " << step;
  const QStringList labels = plot->tickLabels(side);
  // There is one label per tick, from min to max inclusive.
  ASSERT_EQ(labels.size(), qsizetype((axis->max - axis->min) / step) + 1);
  for (qsizetype i = 0; i < labels.size(); ++i) {
    bool ok = false;
    // Each label is parsed in the given base, so on a hex axis "1A" must equal 26, the tick value
    // at its place.
    EXPECT_EQ(labels[i].toLongLong(&ok, base), qlonglong(axis->min + double(i) * step))
        << labels[i].toStdString();
    EXPECT_TRUE(ok) << labels[i].toStdString();
  }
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
  {
    SCOPED_TRACE("before any sample");
    expectWholeTicks(plot, Qt::AlignBottom, 10);
    // The printf-style format prints the bottom axis's sample numbers in decimal.
    EXPECT_EQ(plot->axis(Qt::AlignBottom)->labelFormat, "%d");
    EXPECT_FALSE(plot->axis(Qt::AlignRight)->visible) << "no focus axis without \"AF , Focus\" samples";
  }
  for (int i = 0; i < 3; ++i) {
    h["af_1tim"].userClick();
    h.run();
  }
  plot->refresh();
  ASSERT_EQ(plot->samples(), 3);
  const PlotAxis* values = plot->axis(Qt::AlignLeft);
  {
    SCOPED_TRACE("three samples");
    expectWholeTicks(plot, Qt::AlignBottom, 10);
    // Left holds A1 to A3 and right holds the focus values; both are labelled in hex, hence base
    // 16.
    expectWholeTicks(plot, Qt::AlignLeft, 16);
    expectWholeTicks(plot, Qt::AlignRight, 16);
  }
  EXPECT_EQ(values->labelFormat, "%X") << "hex, as the list";
  EXPECT_EQ(plot->axis(Qt::AlignRight)->labelFormat, "%04X") << "four hex digits, as the list";
  EXPECT_TRUE(plot->axis(Qt::AlignRight)->visible);
  // %04X pads with zeros to four digits, so every label up to 0xFFFF is four characters long;
  // 0x600, for example, reads 0600.
  for (const QString& l : plot->tickLabels(Qt::AlignRight)) EXPECT_EQ(l.size(), 4) << l.toStdString();
  EXPECT_EQ(plot->seriesNames(), QStringList({"A1", "A2", "A3", "F"}));
  // Series 0 to 2 are A1 to A3 on the value axis. Series 3, F, goes on the focus axis, which is
  // checked next.
  for (int s = 0; s < 3; ++s)
    for (const QPointF& p : plot->points(s)) {
      EXPECT_GE(p.y(), values->min);
      EXPECT_LE(p.y(), values->max);
    }
  const PlotAxis* focus = plot->axis(Qt::AlignRight);
  for (const QPointF& p : plot->points(3)) {
    EXPECT_GE(p.y(), focus->min);
    EXPECT_LE(p.y(), focus->max);
  }
}

}  // namespace
}  // namespace z3u70
