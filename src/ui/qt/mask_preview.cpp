/*
 * Draws a read-only preview of the privacy masks and motion cells, rebuilt from the model on every
 * paint: a dark frame shaped like the picture, an 8 by 6 grid of motion cells tinted where set,
 * then each mask outlined, optionally filled and numbered. The ModelWatch member calls update()
 * after any change to a control accepted by drawnFrom, so the preview follows those controls while
 * the widget lives.
 */
#include "ui/qt/mask_preview.h"

#include <QPainter>

#include "controls/mask_picture.h"

namespace z3u70 {

namespace {

// Prefix tests: rfind(prefix, 0) == 0 holds only when the name starts with "MASK" or "MoCheck";
// "MoDetect" must match exactly.
bool drawnFrom(const Control& c) {
  const std::string& n = c.name();
  return n.rfind("MASK", 0) == 0 || n.rfind("MoCheck", 0) == 0 || n == "MoDetect";
}

}  // namespace

MaskPreview::MaskPreview(ControlModel& model, QSize size, QWidget* parent)
    : QWidget(parent), model_(model), watch_(model, drawnFrom, [this] { update(); }) {
  setFixedSize(size);
  setToolTip(
      tr("Masks of the position shown (filled: ON, dashed: OFF) and the motion area (orange), "
         "as the controls show them"));
}

void MaskPreview::paintEvent(QPaintEvent*) {
  const MaskPicture pic = maskPicture(model_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The picture keeps its shape inside the widget.
  const double scale = std::min((width() - 1.0) / pic.columns, (height() - 1.0) / pic.rows);
  const QRectF frame(0, 0, pic.columns * scale, pic.rows * scale);
  p.fillRect(frame, QColor(0x30, 0x38, 0x40));

  // Motion area: 8 x 6 cells over the whole picture.
  const double cw = frame.width() / 8, ch = frame.height() / 6;
  const bool detecting = pic.detecting.value_or(false);
  // Cell k lies in column k % 8 and row k / 8, so k = 13 is column 5, row 1. An unknown detecting
  // state is drawn as not detecting, with the fainter tint.
  for (int k = 0; k < 48; ++k) {
    const QRectF cell((k % 8) * cw, (k / 8) * ch, cw, ch);
    if (pic.motionCells[static_cast<std::size_t>(k)])
      p.fillRect(cell, QColor(0xFF, 0x90, 0x20, detecting ? 0x90 : 0x40));
    p.setPen(QPen(QColor(0x60, 0x68, 0x70), 0));
    p.drawRect(cell);
  }

  for (const auto& m : pic.masks) {
    const QRectF r(m.left * scale, m.top * scale, (m.right - m.left) * scale, (m.bottom - m.top) * scale);
    const bool on = m.on.value_or(false);
    if (on) p.fillRect(r, QColor(0xD8, 0xD8, 0xD8));
    // A known ON mask gets a solid line and a known OFF mask a dashed line. When m.on holds no
    // value, the line is dotted.
    p.setPen(QPen(on ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xD8, 0xD8, 0xD8), 1,
                  m.on ? (on ? Qt::SolidLine : Qt::DashLine) : Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setPen(on ? Qt::black : QColor(0xD8, 0xD8, 0xD8));
    p.drawText(r, Qt::AlignCenter, QString::number(m.n));
  }
  // The outline is drawn last so that it stays on top of the cells and masks.
  p.setPen(QPen(palette().color(QPalette::Mid), 0));
  p.drawRect(frame);
}

}  // namespace z3u70
