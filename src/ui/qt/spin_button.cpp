/*
 * Builds SpinButton's two arrow buttons with one helper and stacks them in a vertical layout with
 * no margins or spacing, so the widget is exactly the two fixed-size buttons tall.
 */
#include "ui/qt/spin_button.h"

#include <QVBoxLayout>

namespace z3u70 {

namespace {

// When held down, a button repeats its click after 400 ms and then every 80 ms; NoFocus leaves
// keyboard focus where it was.
QToolButton* arrow(QWidget* parent, Qt::ArrowType type) {
  auto* b = new QToolButton(parent);
  b->setArrowType(type);
  b->setAutoRepeat(true);
  b->setAutoRepeatDelay(400);
  b->setAutoRepeatInterval(80);
  b->setFocusPolicy(Qt::NoFocus);
  b->setFixedSize(18, 12);
  return b;
}

}  // namespace

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
  up_ = arrow(this, Qt::UpArrow);
  down_ = arrow(this, Qt::DownArrow);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(up_);
  box->addWidget(down_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace z3u70
