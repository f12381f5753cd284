#pragma once
// The "Easy2" page's preview: the four privacy masks of the position shown
// and the motion-detection area drawn over a picture-shaped frame, from the
// values the controls show. It sends nothing.
#include <QWidget>

#include "ui/qt/model_watch.h"

namespace z3u70 {

class MaskPreview : public QWidget {
  Q_OBJECT

 public:
  MaskPreview(ControlModel& model, QSize size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ControlModel& model_;
  ModelWatch watch_;
};

}  // namespace z3u70
