#include "ui/qt/window_place.h"

#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>
#include <QWidget>
#include <algorithm>

// The resources of a static library are registered by hand, and outside
// any namespace.
static void registerIcons() {
  Q_INIT_RESOURCE(icons);
}

namespace z3u70 {

QIcon toolIcon() {
  static const QIcon icon = [] {
    registerIcons();
    QIcon i;
    QSvgRenderer svg(QStringLiteral(":/icons/z3u70-adjust.svg"));
    if (!svg.isValid()) return i;
    // Drawn at the sizes title bars and task bars ask for, so that none is
    // a blurred scaling of another.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
      QPixmap p(side, side);
      p.fill(Qt::transparent);
      QPainter painter(&p);
      svg.render(&painter);
      painter.end();
      i.addPixmap(p);
    }
    return i;
  }();
  return icon;
}

void placeBeside(QWidget& window, const QWidget& anchor) {
  const QScreen* screen = anchor.screen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  // Before its first show a window has no frame yet: its size is the best
  // measure there is.
  const QRect a = anchor.frameGeometry();
  if (window.width() > avail.width() || window.height() > avail.height())
    window.resize(window.size().boundedTo(avail.size()));
  const QSize s = window.frameGeometry().size().boundedTo(avail.size());
  const QPoint candidates[] = {
      {a.right() + 1, a.top()},
      {a.left() - s.width(), a.top()},
      {a.left(), a.bottom() + 1},
      {a.left(), a.top() - s.height()},
  };
  for (const QPoint& p : candidates)
    if (avail.contains(QRect(p, s))) {
      window.move(p);
      return;
    }
  // No room beside it: as near its right edge as the screen allows.
  const int x = std::clamp(a.right() + 1, avail.left(), avail.right() + 1 - s.width());
  const int y = std::clamp(a.top(), avail.top(), avail.bottom() + 1 - s.height());
  window.move(x, y);
}

}  // namespace z3u70
