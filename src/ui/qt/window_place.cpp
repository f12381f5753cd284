#include "ui/qt/window_place.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace z3u70 {

namespace {

// The tool's icon, packaging/z3u70-adjust.svg, painted shape for shape at
// whatever size is asked for: a camera body with its lens and a serial
// plug. Painting it here spares the window the SVG module at every start;
// a test keeps the two drawings alike.
class ToolIconEngine : public QIconEngine {
 public:
  void paint(QPainter* p, const QRect& rect, QIcon::Mode, QIcon::State) override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(rect.topLeft());
    p->scale(rect.width() / 64.0, rect.height() / 64.0);  // the drawing's 64 x 64 units
    p->setPen(Qt::NoPen);
    const QColor body(0x3c, 0x4f, 0x63);
    auto rounded = [p](QRectF r, double radius, QColor c) {
      p->setBrush(c);
      p->drawRoundedRect(r, radius, radius);
    };
    auto circle = [p](QPointF centre, double r, QColor c) {
      p->setBrush(c);
      p->drawEllipse(centre, r, r);
    };
    rounded({6, 18, 40, 28}, 4, body);
    rounded({12, 12, 14, 8}, 2, body);
    circle({26, 32}, 10, QColor(0xd9, 0xe2, 0xea));
    circle({26, 32}, 6, QColor(0x1f, 0x2a, 0x36));
    circle({24, 30}, 2, QColor(0x8f, 0xb3, 0xd9));
    p->setBrush(QColor(0x5b, 0x7a, 0x99));
    const QPointF hood[] = {{46, 26}, {58, 22}, {58, 42}, {46, 38}};
    p->drawPolygon(hood, 4);
    rounded({40, 48, 18, 10}, 2, QColor(0xc8, 0xa0, 0x3c));
    for (double x : {45.0, 49.0, 53.0}) circle({x, 53}, 1.5, body);
    p->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }
  QIconEngine* clone() const override { return new ToolIconEngine; }
};

}  // namespace

QIcon toolIcon() {
  return QIcon(new ToolIconEngine);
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
