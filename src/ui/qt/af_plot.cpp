#include "ui/qt/af_plot.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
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

// Named as the list's columns and the camera's sample answer name them; the
// last is the focus position, drawn against the right axis.
constexpr std::array<const char*, 4> kSeriesNames = {"A1", "A2", "A3", "F"};
constexpr int kFocus = 3;
const std::array<QColor, 4> kSeriesColours = {QColor(0x20, 0x6f, 0xc8), QColor(0x2c, 0xa0, 0x2c),
                                              QColor(0xf0, 0x80, 0x10), QColor(0xd0, 0x20, 0x28)};

// Room around the drawing, the length of a tick mark, the gap between a
// label and what it names, the legend's line sample, in pixels.
constexpr int kMargin = 4;
constexpr int kTickLength = 4;
constexpr int kGap = 3;
constexpr int kSwatch = 18;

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
void integerTicks(PlotAxis& axis, double lo, double hi, int base) {
  const double step = tickStep(hi - lo, base);
  axis.tickInterval = step;
  axis.min = std::floor(lo / step) * step;
  axis.max = std::max(std::ceil(hi / step) * step, axis.min + step);
}

// One label as the axis writes it: a sample number in decimal, a value in
// hex, a focus position in four hex digits.
QString label(const PlotAxis& axis, double v) {
  const auto n = static_cast<qlonglong>(std::llround(v));
  if (axis.labelFormat == "%d") return QString::number(n);
  const QString hex = QString::number(n, 16).toUpper();
  return axis.labelFormat == "%04X" ? hex.rightJustified(4, '0') : hex;
}

// The points on screen as a line through them, at most four to a pixel
// column (where it enters, its lowest and highest, where it leaves): a list
// of twenty thousand samples costs no more to draw than one as wide as the
// plot.
QPolygonF screenLine(const QList<QPointF>& points, const QTransform& toScreen) {
  QPolygonF line;
  line.reserve(std::min<qsizetype>(points.size(), 4096));
  QPointF first, low, high, last;
  double column = 0;
  bool open = false;
  auto flush = [&] {
    line << first;
    const bool lowFirst = low.x() <= high.x();
    for (const QPointF& q : {lowFirst ? low : high, lowFirst ? high : low, last})
      if (q != line.back()) line << q;
  };
  for (const QPointF& p : points) {
    const QPointF q = toScreen.map(p);
    const double c = std::floor(q.x());
    if (open && c == column) {
      if (q.y() > low.y()) low = q;
      if (q.y() < high.y()) high = q;
      last = q;
      continue;
    }
    if (open) flush();
    first = low = high = last = q;
    column = c;
    open = true;
  }
  if (open) flush();
  return line;
}
}  // namespace

int AfPlot::refreshIntervalMs() const {
  return std::clamp(samples_ / kSamplesPerMs, kRefreshMs, kSlowestRefreshMs);
}

AfPlot::AfPlot(ControlModel& model, QSize size, QWidget* parent)
    : QWidget(parent),
      list_(model["Memo2"]),
      watch_(
          model, [](const Control& c) { return c.name() == "Memo2"; },
          [this] {
            if (!pending_.isActive()) pending_.start();
          }) {
  setMinimumSize(size);
  pending_.setSingleShot(true);
  connect(&pending_, &QTimer::timeout, this, [this] { refresh(); });
  x_.title = "sample";
  x_.labelFormat = "%d";
  values_.title = "AF value";
  values_.labelFormat = "%X";
  focusAxis_.title = "focus";
  focusAxis_.labelFormat = "%04X";
  reset();
  refresh();
}

const PlotAxis* AfPlot::axis(Qt::Alignment side) const {
  if (side == Qt::AlignBottom) return &x_;
  if (side == Qt::AlignLeft) return &values_;
  if (side == Qt::AlignRight) return &focusAxis_;
  return nullptr;
}

QStringList AfPlot::tickLabels(Qt::Alignment side) const {
  QStringList labels;
  if (const PlotAxis* a = axis(side))
    for (double v = a->min; v <= a->max; v += a->tickInterval) labels << label(*a, v);
  return labels;
}

QStringList AfPlot::seriesNames() const {
  QStringList names;
  for (const char* n : kSeriesNames) names << n;
  return names;
}

const QList<QPointF>& AfPlot::points(int series) const {
  return points_[std::clamp(series, 0, kFocus)];
}

void AfPlot::reset() {
  for (auto& p : points_) p.clear();
  parsed_ = 0;
  parsedText_.clear();
  samples_ = 0;
  lo_ = hi_ = focusLo_ = focusHi_ = 0;
  integerTicks(x_, 1, 10, 10);
  integerTicks(values_, 0, 1, 16);
  integerTicks(focusAxis_, 0, 0xFFFF, 16);
  focusAxis_.visible = false;
  update();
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
      if (points_[kFocus].isEmpty()) focusLo_ = focusHi_ = f;
      points_[kFocus].append(QPointF(x, f));
      focusLo_ = std::min(focusLo_, f);
      focusHi_ = std::max(focusHi_, f);
    }
  }
  parsed_ = at;
  parsedText_.assign(text, 0, at);
  if (samples_ == before) return;
  integerTicks(x_, 1, std::max(samples_, 10), 10);
  integerTicks(values_, lo_, hi_, 16);
  focusAxis_.visible = !points_[kFocus].isEmpty();
  if (focusAxis_.visible) integerTicks(focusAxis_, focusLo_, focusHi_, 16);
  update();
}

void AfPlot::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  const QColor ink = palette().color(QPalette::Text);
  p.fillRect(rect(), palette().color(QPalette::Base));
  const QFontMetrics fm(font());
  const int lineHeight = fm.height();
  auto widest = [&fm](const QStringList& labels) {
    int w = 0;
    for (const QString& s : labels) w = std::max(w, fm.horizontalAdvance(s));
    return w;
  };
  const QStringList xLabels = tickLabels(Qt::AlignBottom);
  const QStringList valueLabels = tickLabels(Qt::AlignLeft);
  const QStringList focusLabels = focusAxis_.visible ? tickLabels(Qt::AlignRight) : QStringList();

  // From the outside in: the legend and the sample axis below, the value
  // axis left, the focus axis right (or room for the last sample label).
  const int left = kMargin + lineHeight + kGap + widest(valueLabels) + kGap + kTickLength;
  const int right = width() - kMargin -
                    (focusAxis_.visible ? lineHeight + kGap + widest(focusLabels) + kGap + kTickLength
                                        : fm.horizontalAdvance(xLabels.back()) / 2);
  const int top = kMargin + lineHeight / 2;
  const int bottom = height() - kMargin - 3 * lineHeight - 2 * kGap - kTickLength;
  const QRect area(QPoint(left, top), QPoint(right, bottom));
  if (area.width() < 2 || area.height() < 2) return;

  auto toScreen = [this, &area](const PlotAxis& y) {
    const double sx = area.width() / (x_.max - x_.min), sy = area.height() / (y.max - y.min);
    return QTransform(sx, 0, 0, -sy, area.left() - x_.min * sx, area.bottom() + y.min * sy);
  };
  const QTransform valueToScreen = toScreen(values_), focusToScreen = toScreen(focusAxis_);

  // Grid and ticks: sample numbers below, values left, focus right.
  const QColor grid = palette().color(QPalette::Mid);
  p.setPen(ink);
  for (int i = 0; i < xLabels.size(); ++i) {
    const int x = qRound(valueToScreen.map(QPointF(x_.min + i * x_.tickInterval, 0)).x());
    p.setPen(grid);
    p.drawLine(x, area.top(), x, area.bottom());
    p.setPen(ink);
    p.drawLine(x, area.bottom(), x, area.bottom() + kTickLength);
    const int w = fm.horizontalAdvance(xLabels[i]);
    p.drawText(QRect(x - w / 2 - 1, area.bottom() + kTickLength, w + 2, lineHeight), Qt::AlignCenter,
               xLabels[i]);
  }
  const int valueLabelWidth = widest(valueLabels);
  for (int i = 0; i < valueLabels.size(); ++i) {
    const int y = qRound(valueToScreen.map(QPointF(0, values_.min + i * values_.tickInterval)).y());
    p.setPen(grid);
    p.drawLine(area.left(), y, area.right(), y);
    p.setPen(ink);
    p.drawLine(area.left() - kTickLength, y, area.left(), y);
    p.drawText(QRect(area.left() - kTickLength - kGap - valueLabelWidth, y - lineHeight / 2, valueLabelWidth,
                     lineHeight),
               Qt::AlignRight | Qt::AlignVCenter, valueLabels[i]);
  }
  const int focusLabelWidth = widest(focusLabels);
  for (int i = 0; i < focusLabels.size(); ++i) {
    const int y = qRound(focusToScreen.map(QPointF(0, focusAxis_.min + i * focusAxis_.tickInterval)).y());
    p.drawLine(area.right(), y, area.right() + kTickLength, y);
    p.drawText(QRect(area.right() + kTickLength + kGap, y - lineHeight / 2, focusLabelWidth, lineHeight),
               Qt::AlignLeft | Qt::AlignVCenter, focusLabels[i]);
  }
  p.drawRect(area);

  // The axes' titles: the sample axis's under its labels, the others along
  // their axes, reading upwards on the left and downwards on the right.
  const int titleY = area.bottom() + kTickLength + lineHeight + kGap;
  p.drawText(QRect(area.left(), titleY, area.width(), lineHeight), Qt::AlignCenter, x_.title);
  p.save();
  p.translate(kMargin, area.center().y());
  p.rotate(-90);
  p.drawText(QRect(-area.height() / 2, 0, area.height(), lineHeight), Qt::AlignCenter, values_.title);
  p.restore();
  if (focusAxis_.visible) {
    p.save();
    p.translate(width() - kMargin, area.center().y());
    p.rotate(90);
    p.drawText(QRect(-area.height() / 2, 0, area.height(), lineHeight), Qt::AlignCenter, focusAxis_.title);
    p.restore();
  }

  // The lines, inside the frame.
  p.save();
  p.setClipRect(area.adjusted(1, 1, 0, 0));
  p.setRenderHint(QPainter::Antialiasing);
  for (int s = 0; s < int(kSeriesNames.size()); ++s) {
    p.setPen(QPen(kSeriesColours[s], 1.5));
    p.drawPolyline(screenLine(points_[s], s == kFocus ? focusToScreen : valueToScreen));
  }
  p.restore();

  // The legend, centred below: a short line in each series' colour and its name.
  int legendWidth = 0;
  for (const char* n : kSeriesNames) legendWidth += kSwatch + kGap + fm.horizontalAdvance(n) + 3 * kGap;
  int x = std::max(kMargin, (width() - legendWidth) / 2);
  const int legendY = titleY + lineHeight + kGap;
  for (int s = 0; s < int(kSeriesNames.size()); ++s) {
    p.setPen(QPen(kSeriesColours[s], 2));
    p.drawLine(x, legendY + lineHeight / 2, x + kSwatch, legendY + lineHeight / 2);
    x += kSwatch + kGap;
    p.setPen(ink);
    const int w = fm.horizontalAdvance(kSeriesNames[s]);
    p.drawText(QRect(x, legendY, w + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, kSeriesNames[s]);
    x += w + 3 * kGap;
  }
}

}  // namespace z3u70
