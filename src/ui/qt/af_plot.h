#pragma once
// The plot beside the "AF" page's list: the three auto-focus evaluation
// values (left axis) and, for "AF , Focus" samples, the focus position
// (right axis) against the sample number, read from the list's lines as
// they are shown and kept up to date while sampling runs. Lines that are no
// samples (typed by the adjuster) are left out.
#include <QChartView>
#include <QTimer>
#include <string>

#include "ui/qt/model_watch.h"

class QLineSeries;
class QValueAxis;

namespace z3u70 {

class AfPlot : public QChartView {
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

 private:
  void reset();

  Control& list_;
  ModelWatch watch_;
  QTimer pending_;
  QLineSeries* a_[3];
  QLineSeries* focus_;
  // The points shown; a series takes them whole (one by one, each point
  // makes the chart go over all of them again).
  QList<QPointF> points_[3], focusPoints_;
  QValueAxis* x_;
  QValueAxis* values_;
  QValueAxis* focusAxis_;
  // How much of the list's text is plotted (whole lines only).
  std::size_t parsed_ = 0;
  std::string parsedText_;
  int samples_ = 0;
  double lo_ = 0, hi_ = 0, focusLo_ = 0, focusHi_ = 0;
};

}  // namespace z3u70
