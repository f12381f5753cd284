#pragma once
// The plot beside the "AF" page's list: the three auto-focus evaluation
// values (left axis) and, for "AF , Focus" samples, the focus position
// (right axis) against the sample number, read from the list's lines as
// they are shown and kept up to date while sampling runs. Lines that are no
// samples (typed by the adjuster) are left out. Drawn by the widget itself
// with QPainter: a plot of four lines needs no chart library loaded with the
// window.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <string>

#include "ui/qt/model_watch.h"

namespace z3u70 {

// One axis of the plot as drawn: its range (whole multiples of the tick
// step), the step between labelled ticks and the printf format of a label.
struct PlotAxis {
  QString title;
  QString labelFormat;
  double min = 0, max = 1, tickInterval = 1;
  bool visible = true;
};

class AfPlot : public QWidget {
  Q_OBJECT

 public:
  AfPlot(ControlModel& model, QSize size, QWidget* parent = nullptr);
  // The samples plotted.
  int samples() const { return samples_; }
  // Reads the list's new lines now. While samples come in the plot does so
  // by itself, every 100 ms at most, and less often as it grows (redrawing
  // thousands of points takes a while): once a second at 20000 samples.
  void refresh();
  int refreshIntervalMs() const;

  // What is drawn, read-only: the axis on that side (Qt::AlignBottom,
  // AlignLeft, AlignRight; nullptr for any other), the labels of its ticks
  // from low to high, the series' names as the legend shows them and the
  // points of one series (in the legend's order).
  const PlotAxis* axis(Qt::Alignment side) const;
  QStringList tickLabels(Qt::Alignment side) const;
  QStringList seriesNames() const;
  const QList<QPointF>& points(int series) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void reset();

  Control& list_;
  ModelWatch watch_;
  QTimer pending_;
  // The points shown: A1, A2, A3, then the focus positions.
  QList<QPointF> points_[4];
  PlotAxis x_, values_, focusAxis_;
  // How much of the list's text is plotted (whole lines only).
  std::size_t parsed_ = 0;
  std::string parsedText_;
  int samples_ = 0;
  double lo_ = 0, hi_ = 0, focusLo_ = 0, focusHi_ = 0;
};

}  // namespace z3u70
