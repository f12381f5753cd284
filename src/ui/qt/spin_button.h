#pragma once
// A pair of arrow buttons with auto-repeat, one above the other: the up-down
// beside an edit and the free-standing spin button.
#include <QToolButton>
#include <QWidget>

namespace z3u70 {

class SpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit SpinButton(QWidget* parent = nullptr);
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace z3u70
