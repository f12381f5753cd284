#include "ui/qt/af_plot.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <vector>

#include "aflog/af_line.h"
#include "platform/durations.h"

namespace z3u70 {

namespace {
// Redraws at most this often, however fast samples come in, and for every
// so many samples plotted a millisecond longer apart, up to a second.
constexpr int kRefreshMs = durations::kPlotRefreshMs;
constexpr int kSamplesPerMs = 20;
constexpr int kSlowestRefreshMs = durations::kPlotSlowestRefreshMs;
// About this many labelled ticks along an axis.
constexpr double kTicks = 5;

// A whole-number tick step near span / kTicks: 1, 2 or 5 times a power of
// ten for the sample numbers, 1, 2, 4 or 8 times a power of sixteen for the
// values, which are labelled in hex as the list shows them.
double tickStep(double span, int base) {
  const double rough = std::max(span / kTicks, 1.0);
  double power = 1;
  while (power * base <= rough) power *= base;
  const std::vector<double> multiples =
      base == 16 ? std::vector<double>{1, 2, 4, 8} : std::vector<double>{1, 2, 5};
  for (double m : multiples)
    if (power * m >= rough) return power * m;
  return power * base;
}

// Integer ticks at whole multiples of a round step, the range widened to
// the steps around it.
void integerTicks(QValueAxis* axis, double lo, double hi, int base) {
  const double step = tickStep(hi - lo, base);
  const double from = std::floor(lo / step) * step;
  const double to = std::max(std::ceil(hi / step) * step, from + step);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
  axis->setRange(from, to);
}
}  // namespace

int AfPlot::refreshIntervalMs() const {
  return std::clamp(samples_ / kSamplesPerMs, kRefreshMs, kSlowestRefreshMs);
}

AfPlot::AfPlot(ControlModel& model, QSize size, QWidget* parent)
    : QChartView(parent),
      list_(model["Memo2"]),
      watch_(
          model, [](const Control& c) { return c.name() == "Memo2"; },
          [this] {
            if (!pending_.isActive()) pending_.start();
          }) {
  setMinimumSize(size);
  setRenderHint(QPainter::Antialiasing);
  pending_.setSingleShot(true);
  connect(&pending_, &QTimer::timeout, this, [this] { refresh(); });

  auto* chart = new QChart;
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->legend()->setAlignment(Qt::AlignBottom);
  x_ = new QValueAxis;
  x_->setTitleText("sample");
  x_->setLabelFormat("%d");
  values_ = new QValueAxis;
  values_->setTitleText("AF value");
  values_->setLabelFormat("%X");
  focusAxis_ = new QValueAxis;
  focusAxis_->setTitleText("focus");
  focusAxis_->setLabelFormat("%04X");
  chart->addAxis(x_, Qt::AlignBottom);
  chart->addAxis(values_, Qt::AlignLeft);
  chart->addAxis(focusAxis_, Qt::AlignRight);
  // Named as the list's columns and the camera's sample answer name them.
  const char* names[] = {"A1", "A2", "A3"};
  for (int i = 0; i < 3; ++i) {
    a_[i] = new QLineSeries;
    a_[i]->setName(names[i]);
    chart->addSeries(a_[i]);
    a_[i]->attachAxis(x_);
    a_[i]->attachAxis(values_);
  }
  focus_ = new QLineSeries;
  focus_->setName("F");
  chart->addSeries(focus_);
  focus_->attachAxis(x_);
  focus_->attachAxis(focusAxis_);
  setChart(chart);
  reset();
  refresh();
}

void AfPlot::reset() {
  for (int i = 0; i < 3; ++i) {
    points_[i].clear();
    a_[i]->clear();
  }
  focusPoints_.clear();
  focus_->clear();
  parsed_ = 0;
  parsedText_.clear();
  samples_ = 0;
  lo_ = hi_ = focusLo_ = focusHi_ = 0;
  integerTicks(x_, 1, 10, 10);
  integerTicks(values_, 0, 1, 16);
  integerTicks(focusAxis_, 0, 0xFFFF, 16);
  focusAxis_->setVisible(false);
}

void AfPlot::refresh() {
  const std::string& text = list_.text();
  // The list grew at its end (sampling): only the new lines are read;
  // anything else (cleared, typed into) is read again from the start.
  if (text.size() < parsed_ || text.compare(0, parsed_, parsedText_) != 0) reset();
  const int before = samples_;
  std::size_t at = parsed_;
  for (;;) {
    const auto end = text.find('\n', at);
    if (end == std::string::npos) break;  // an unfinished line waits
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    const auto s = parseAfLine(line);
    if (!s) continue;
    const double x = ++samples_;
    const double v[3] = {double(s->a1), double(s->a2), double(s->a3)};
    for (int i = 0; i < 3; ++i) {
      points_[i].append(QPointF(x, v[i]));
      if (samples_ == 1 && i == 0) lo_ = hi_ = v[0];
      lo_ = std::min(lo_, v[i]);
      hi_ = std::max(hi_, v[i]);
    }
    if (s->focus) {
      const double f = *s->focus;
      if (focusPoints_.isEmpty()) focusLo_ = focusHi_ = f;
      focusPoints_.append(QPointF(x, f));
      focusLo_ = std::min(focusLo_, f);
      focusHi_ = std::max(focusHi_, f);
    }
  }
  parsed_ = at;
  parsedText_.assign(text, 0, at);
  if (samples_ == before) return;
  for (int i = 0; i < 3; ++i) a_[i]->replace(points_[i]);
  focus_->replace(focusPoints_);
  integerTicks(x_, 1, std::max(samples_, 10), 10);
  integerTicks(values_, lo_, hi_, 16);
  focusAxis_->setVisible(!focusPoints_.isEmpty());
  if (!focusPoints_.isEmpty()) integerTicks(focusAxis_, focusLo_, focusHi_, 16);
}

}  // namespace z3u70
