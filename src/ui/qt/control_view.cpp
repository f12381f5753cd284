#include "ui/qt/control_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>

#include "platform/qt/qt_event_loop.h"
#include "ui/qt/main_view.h"
#include "ui/qt/spin_button.h"
#include "ui/qt/window_place.h"

namespace z3u70 {

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// The kinds that show no caption of their own get a label beside them.
bool captionBeside(Kind k) {
  return k == Kind::Edit || k == Kind::TrackBar || k == Kind::ComboBox || k == Kind::UpDown;
}

// Mouse presses and releases reach these kinds' handlers.
bool takesMouse(Kind k) {
  return k == Kind::Label || k == Kind::Panel || k == Kind::GroupBox || k == Kind::Shape || k == Kind::Button;
}

const ControlDef* defOf(MainView& main, const Control& c) {
  return main.model().definition(c.name());
}

// A caption shown as written: an ampersand is a character here ("& RAM"),
// not the mark of a keyboard shortcut as in menu items.
QString literal(const QString& caption) {
  return QString(caption).replace('&', "&&");
}

// The translation context of a control's texts: the page it lies on ("Debug
// page"), the window of its own it lies in ("Z3K7-SW window"), or the main
// window. The table rows marked for translation name the same context.
std::string textContext(const Control& c) {
  for (const Control* p = &c; p; p = p->parent()) {
    if (p->kind() == Kind::TabSheet) return p->caption() + " page";
    if (p->kind() == Kind::Form) return p->caption() + " window";
  }
  return "main window";
}

// Hex read-outs in the system's fixed-pitch font at the window's font size,
// so that a column of digits stays a column.
void useFixedPitch(MainView& main, const Control& c, QWidget* w) {
  const auto* d = defOf(main, c);
  if (!d || !d->fixedPitch) return;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QFont& base = w->font();
  if (base.pixelSize() > 0)
    fixed.setPixelSize(base.pixelSize());
  else
    fixed.setPointSizeF(base.pointSizeF());
  w->setFont(fixed);
}

}  // namespace

// ---- base ----------------------------------------------------------------------

ControlView::ControlView(MainView& main, Control& control) : main_(main), control_(control) {}

ControlView::~ControlView() = default;

// Every text of the model reaches a widget through here, in the language chosen.
QString ControlView::shown(const std::string& text) const {
  if (text.empty()) return {};
  return QCoreApplication::translate(textContext(control_).c_str(), text.c_str());
}

void ControlView::finish(QWidget* main, QWidget* trailer) {
  widget_ = main;
  widget_->setObjectName(q(control_.name()));
  if (!captionBeside(control_.kind()) && !trailer) {
    outer_ = widget_;
  } else {
    outer_ = new QWidget(widget_->parentWidget());
    auto* row = new QHBoxLayout(outer_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (captionBeside(control_.kind())) {
      captionLabel_ = new QLabel(outer_);
      row->addWidget(captionLabel_);
    }
    widget_->setParent(outer_);
    row->addWidget(widget_);
    if (trailer) {
      trailer->setParent(outer_);
      row->addWidget(trailer);
    }
    row->addStretch(1);
  }
  if (takesMouse(control_.kind()) || control_.kind() == Kind::Edit) widget_->installEventFilter(this);
  // What a terse caption stands for, with its range and command; also over
  // the caption beside it. A page's tip goes on its tab, a window has none.
  const auto* d = defOf(main_, control_);
  if (d && !d->tip.empty() && control_.kind() != Kind::TabSheet && control_.kind() != Kind::Form) {
    widget_->setToolTip(shown(d->tip));
    outer_->setToolTip(shown(d->tip));
  }
}

void ControlView::sync() {
  const bool was = syncing_;
  syncing_ = true;
  if (widget_) {
    QSignalBlocker block(widget_);
    widget_->setEnabled(control_.enabled());
  }
  // A tab shows through its tab strip, a form when the view opens it.
  if (outer_ && control_.kind() != Kind::TabSheet && control_.kind() != Kind::Form)
    outer_->setVisible(control_.visible());
  if (captionLabel_) {
    captionLabel_->setText(shown(control_.caption()));
    captionLabel_->setVisible(!control_.caption().empty());
  }
  syncState();
  syncing_ = was;
}

void ControlView::act(const std::function<void()>& userAction) {
  if (syncing_) return;  // a write from the model, not the user
  QtEventLoop::guarded(userAction);
  sync();
}

bool ControlView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      if (watched == widget_ && takesMouse(control_.kind())) return handleMouse(event);
      return false;
    case QEvent::KeyPress: return handleKey(watched, event);
    default: return false;
  }
}

bool ControlView::handleMouse(QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  const bool button = control_.kind() == Kind::Button;
  const QPoint pos = me->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      mousePressed_ = true;
      mouseClickPending_ = false;
      act([this] { control_.userMouseDown(); });
      break;
    case QEvent::MouseButtonDblClick:
      if (button) {  // a second press: the button clicks again
        mousePressed_ = true;
        act([this] { control_.userMouseDown(); });
      } else {
        mousePressed_ = false;
        act([this] { control_.userDblClick(); });
      }
      break;
    case QEvent::MouseButtonRelease: {
      if (!mousePressed_) break;
      mousePressed_ = false;
      const bool inside = widget_->rect().contains(pos);
      auto* pb = qobject_cast<QPushButton*>(widget_);
      if (button && inside && me->button() == Qt::LeftButton && pb && pb->isDown() && pb->isEnabled()) {
        mouseClickPending_ = true;  // the button's clicked signal follows and completes it
      } else if (inside && !button) {
        act([this, pos] { control_.userMouseUpAt(pos.x(), pos.y()); });
      } else {
        // Released away from the control (or a button's other mouse button):
        // whatever the press started must stop, but nothing was clicked.
        act([this] { control_.userMouseUpOutside(); });
      }
      break;
    }
    default: break;
  }
  // Buttons need their own mouse handling; a label or a panel swallows the
  // event so that the container below does not see it as its own.
  return !button;
}

bool ControlView::handleKey(QObject* watched, QEvent* event) {
  if (forwardingKey_) return false;
  auto* ke = static_cast<QKeyEvent*>(event);
  if (upDown_ && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)) {
    const int dir = ke->key() == Qt::Key_Up ? 1 : -1;
    upDown_->act([this, dir] { upDown_->control().userStep(dir); });
    return true;
  }
  if (!control_.onKeyPress) return false;
  char key = 0;
  switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = '\r'; break;
    case Qt::Key_Backspace: key = '\b'; break;
    case Qt::Key_Escape: key = 27; break;
    default: {
      const QString t = ke->text();
      if (t.size() != 1 || t[0].unicode() == 0 || t[0].unicode() > 0x7F) return false;
      key = static_cast<char>(t[0].unicode());
    }
  }
  char result = key;
  if (syncing_) return false;
  QtEventLoop::guarded([&] { result = control_.userKeyPress(key); });
  sync();
  if (result == key) return false;
  if (result == 0) return true;  // the handler dropped the key
  // The handler replaced the key: type the replacement instead.
  QKeyEvent replaced(QEvent::KeyPress, 0, ke->modifiers(),
                     QString(QChar(static_cast<unsigned char>(result))));
  forwardingKey_ = true;
  QCoreApplication::sendEvent(watched, &replaced);
  forwardingKey_ = false;
  return true;
}

namespace {

// ---- plain widgets ---------------------------------------------------------------

class LabelView : public ControlView {
 public:
  LabelView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    label_ = new QLabel(parent);
    label_->setTextFormat(Qt::PlainText);
    // A label given a width is a line of text that may run long (a file's
    // path, what a transfer did): it wraps within that width.
    if (const auto* d = defOf(m, c); d && d->width) {
      label_->setWordWrap(true);
      label_->setFixedWidth(m.scaled(d->width));
    }
    finish(label_);
  }
  void syncState() override { label_->setText(shown(control_.caption())); }

 private:
  QLabel* label_;
};

class ButtonView : public ControlView {
  static constexpr int kDefaultButtonWidth = 56;

 public:
  ButtonView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    button_ = new QPushButton(parent);
    button_->setAutoDefault(false);
    finish(button_);
    QObject::connect(button_, &QPushButton::clicked, this, [this] {
      if (mouseClickPending_) {
        mouseClickPending_ = false;
        act([this] { control_.userMouseUp(); });  // mouse-up, then the click
      } else {
        act([this] { control_.userClick(); });  // keyboard or programmatic click
      }
    });
    if (auto* d = defOf(m, c); d && d->width) width_ = m.scaled(d->width);
  }
  void syncState() override {
    const QString caption = shown(control_.caption());
    button_->setText(literal(caption));
    // A button is as wide as its design says or, without one, as its caption
    // needs, but always holds the caption; the style's generous minimum
    // width would not leave the pages room on a small screen.
    const int text = button_->fontMetrics().horizontalAdvance(caption) + 14;
    button_->setFixedWidth(std::max(width_ ? width_ : main_.scaled(kDefaultButtonWidth), text));
  }

 private:
  QPushButton* button_;
  int width_ = 0;
};

class CheckView : public ControlView {
 public:
  CheckView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    if (c.kind() == Kind::RadioButton) {
      auto* r = new QRadioButton(parent);
      r->setAutoExclusive(false);  // the model keeps radio buttons exclusive
      button_ = r;
    } else {
      button_ = new QCheckBox(parent);
    }
    finish(button_);
    button_->installEventFilter(this);
    // A width hint narrower than the caption: the box alone, the caption as its tip.
    if (auto* d = defOf(m, c); d && d->width) {
      width_ = m.scaled(d->width);
      button_->setFixedWidth(width_);
    }
    QObject::connect(button_, &QAbstractButton::clicked, this, [this](bool on) {
      if (control_.kind() == Kind::RadioButton)
        act([this] { control_.userClick(); });
      else
        act([this, on] { control_.userSetChecked(on); });
    });
  }
  void syncState() override {
    const QString caption = shown(control_.caption());
    const bool fits = !width_ || button_->fontMetrics().horizontalAdvance(caption) + boxWidth() <= width_;
    button_->setText(fits ? literal(caption) : QString());
    // A box too narrow for its caption shows it as its tip, unless it has a
    // tip of its own that says more.
    const auto* d = defOf(main_, control_);
    button_->setToolTip(d && !d->tip.empty() ? shown(d->tip) : fits ? QString() : caption);
    QSignalBlocker b(button_);
    button_->setChecked(control_.checked());
  }

 private:
  int boxWidth() const { return button_->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8; }
  QAbstractButton* button_;
  int width_ = 0;
};

class RadioGroupView : public ControlView {
 public:
  RadioGroupView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    box_ = new QGroupBox(parent);
    grid_ = new QGridLayout(box_);
    grid_->setContentsMargins(3, 0, 3, 2);
    grid_->setHorizontalSpacing(4);
    grid_->setVerticalSpacing(0);
    finish(box_);
  }
  void syncState() override {
    box_->setTitle(shown(control_.caption()));
    if (control_.items() != items_ || control_.columns() != columns_) rebuild();
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
      QSignalBlocker b(buttons_[i]);
      buttons_[i]->setChecked(i == control_.itemIndex());
    }
  }

 private:
  void rebuild() {
    // The items may change from inside one of the old buttons' own click.
    for (auto* b : buttons_) {
      grid_->removeWidget(b);
      b->hide();
      b->deleteLater();
    }
    buttons_.clear();
    items_ = control_.items();
    columns_ = control_.columns();
    const int n = static_cast<int>(items_.size());
    const int cols = std::max(1, columns_);
    const int perColumn = std::max(1, (n + cols - 1) / cols);
    // Items run down the first column, then down the next.
    for (int i = 0; i < n; ++i) {
      auto* r = new QRadioButton(shown(items_[i]), box_);
      r->setAutoExclusive(false);
      grid_->addWidget(r, i % perColumn, i / perColumn);
      QObject::connect(r, &QRadioButton::clicked, this,
                       [this, i] { act([this, i] { control_.userSelect(i); }); });
      buttons_.push_back(r);
    }
  }
  QGroupBox* box_;
  QGridLayout* grid_;
  std::vector<QRadioButton*> buttons_;
  std::vector<std::string> items_;
  int columns_ = -1;
};

class TrackBarView : public ControlView {
 public:
  TrackBarView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    slider_ = new QSlider(Qt::Horizontal, parent);
    slider_->setTickPosition(QSlider::TicksBelow);
    const auto* d = defOf(m, c);
    // A slider holds no text: its design width stays as it is.
    slider_->setFixedWidth(d && d->width ? d->width : 100);
    value_ = new QLabel(parent);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setObjectName(q(c.name()) + ".value");
    hex_ = d && d->hexValue;

    finish(slider_, value_);
    QObject::connect(slider_, &QSlider::valueChanged, this,
                     [this](int v) { act([this, v] { control_.userSetPosition(v); }); });
  }
  void syncState() override {
    QSignalBlocker b(slider_);
    slider_->setRange(control_.min(), control_.max());
    slider_->setTickInterval(tickInterval());
    slider_->setPageStep(std::max(1, control_.pageSize()));
    slider_->setValue(control_.position());
    value_->setText(shown(control_.position()));
    // Room for the longest number of the range, so the bar does not move.
    const int digits = std::max(shown(control_.min()).size(), shown(control_.max()).size());
    value_->setFixedWidth(value_->fontMetrics().horizontalAdvance(QString(digits, QChar('0'))) + 2);
  }

 private:
  // The bar's tick frequency, or a whole multiple of it where its marks
  // would stand closer than kTickSpacing pixels and read as a dashed line
  // (a focus range of thousands of steps at 32 a mark).
  int tickInterval() const {
    static constexpr int kTickSpacing = 6;
    const int every = std::max(1, control_.tickFrequency());
    const long long span = static_cast<long long>(control_.max()) - control_.min();
    const int room = std::max(1, slider_->width() / kTickSpacing);
    const long long marks = span / every;
    if (marks <= room) return every;
    const long long times = (marks + room - 1) / room;
    return static_cast<int>(std::min<long long>(every * times, std::max<long long>(span, 1)));
  }
  QString shown(int v) const {
    return hex_ ? QString("%1").arg(static_cast<unsigned>(v) & 0xFFFFu, 4, 16, QChar('0')).toUpper()
                : QString::number(v);
  }
  QSlider* slider_;
  QLabel* value_;
  bool hex_ = false;
};

class EditView : public ControlView {
 public:
  EditView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    edit_ = new QLineEdit(parent);
    useFixedPitch(m, c, edit_);
    const auto* d = defOf(m, c);
    int w = d && d->width ? m.scaled(d->width) : 0;
    if (!w) {
      const int chars = c.maxLength() > 0 ? std::max(c.maxLength(), 2) : 8;
      w = edit_->fontMetrics().horizontalAdvance(QString(chars, QChar('0'))) + 14;
    }
    edit_->setFixedWidth(w);
    // A grey hint while the edit is empty ("Data"): what goes in, not a value.
    if (d && !d->placeholder.empty()) edit_->setPlaceholderText(shown(d->placeholder));
    finish(edit_);
    QObject::connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) { typed(t); });
  }
  void syncState() override {
    QSignalBlocker b(edit_);
    const QString t = q(control_.text());
    // The length limit is the user's: a longer text written by code is shown
    // whole (QLineEdit would cut it), and typing cannot make it longer.
    edit_->setMaxLength(control_.maxLength() > 0 ? std::max(control_.maxLength(), static_cast<int>(t.size()))
                                                 : 32767);
    edit_->setEchoMode(control_.passwordChar() ? QLineEdit::Password : QLineEdit::Normal);
    edit_->setReadOnly(control_.readOnly());
    // A refused text stands out until it is put right; the status bar says why.
    edit_->setStyleSheet(control_.marked() ? "QLineEdit { background-color: #ffc8c8; }" : QString());
    if (edit_->text() != t) {
      const int cursor = edit_->cursorPosition();
      edit_->setText(t);
      if (edit_->hasFocus()) edit_->setCursorPosition(std::min(cursor, static_cast<int>(t.size())));
    }
  }

 private:
  void typed(const QString& t) {
    const std::string text = t.toStdString();
    act([this, &text] { control_.userSetText(text); });
    if (upDown_) upDown_->sync();
  }
  QLineEdit* edit_;
};

class SpinView : public ControlView {  // UpDown and SpinButton
 public:
  SpinView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    spin_ = new SpinButton(parent);
    finish(spin_);
    QObject::connect(spin_->upButton(), &QToolButton::clicked, this,
                     [this] { act([this] { control_.userStep(1); }); });
    QObject::connect(spin_->downButton(), &QToolButton::clicked, this,
                     [this] { act([this] { control_.userStep(-1); }); });
  }

 private:
  SpinButton* spin_;
};

class ComboView : public ControlView {
 public:
  ComboView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    combo_ = new QComboBox(parent);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (auto* d = defOf(m, c); d && d->width) combo_->setMinimumWidth(m.scaled(d->width));
    finish(combo_);
    QObject::connect(combo_, &QComboBox::activated, this,
                     [this](int i) { act([this, i] { control_.userSelect(i); }); });
  }
  void syncState() override {
    QSignalBlocker b(combo_);
    if (control_.items() != items_) {
      items_ = control_.items();
      combo_->clear();
      for (const auto& s : items_) combo_->addItem(shown(s));
    }
    // Until an item is chosen the box shows its text ("Address").
    combo_->setPlaceholderText(shown(control_.text()));
    combo_->setCurrentIndex(control_.itemIndex());
  }

 private:
  QComboBox* combo_;
  std::vector<std::string> items_;
};

class MemoView : public ControlView {
 public:
  MemoView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    memo_ = new QPlainTextEdit(parent);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    useFixedPitch(m, c, memo_);
    const auto* d = defOf(m, c);
    memo_->setFixedSize(m.scaled(d && d->width ? d->width : 200), m.scaled(d && d->height ? d->height : 120));
    finish(memo_);
    QObject::connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
      if (syncing_) return;
      std::string t = memo_->toPlainText().toStdString();
      std::string crlf;
      for (char ch : t) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      shown_ = crlf;  // what the widget holds now
      act([this, &crlf] { control_.userSetText(crlf); });
    });
  }
  void syncState() override {
    QSignalBlocker b(memo_);
    memo_->setReadOnly(control_.readOnly());
    const std::string& text = control_.text();
    if (text == shown_) return;
    auto lf = [](const std::string& s) { return q(s).replace("\r\n", "\n"); };
    if (text.size() > shown_.size() && text.compare(0, shown_.size(), shown_) == 0) {
      // A log that grows at its end (thousands of lines): only the new part.
      QTextCursor end(memo_->document());
      end.movePosition(QTextCursor::End);
      end.insertText(lf(text.substr(shown_.size())));
    } else {
      memo_->setPlainText(lf(text));
    }
    shown_ = text;
    memo_->moveCursor(QTextCursor::End);  // a log shows its newest line
    memo_->ensureCursorVisible();
  }

 private:
  QPlainTextEdit* memo_;
  std::string shown_;  // the model's text the widget shows
};

class ProgressView : public ControlView {
 public:
  ProgressView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    bar_ = new QProgressBar(parent);
    bar_->setTextVisible(false);
    const auto* d = defOf(m, c);
    bar_->setFixedWidth(m.scaled(d && d->width ? d->width : 150));
    finish(bar_);
  }
  void syncState() override {
    bar_->setRange(control_.min(), control_.max());
    bar_->setValue(control_.position());
  }

 private:
  QProgressBar* bar_;
};

// A shape: the first one of a container is a picture area in the grid; any
// later one is drawn over it at its own bounds (a marker on the picture).
// A picture draws the marks its control carries (shape_mark.h) over its
// hatching: what they show is the logic's choice, the view only draws them.
class ShapeWidget : public QWidget {
 public:
  ShapeWidget(QWidget* parent, const Control& control, bool overlay)
      : QWidget(parent), control_(control), overlay_(overlay) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (overlay_) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawEllipse(rect().adjusted(0, 0, -1, -1));
      return;
    }
    p.fillRect(rect(), QBrush(QColor(0x80, 0x80, 0x00), Qt::DiagCrossPattern));
    p.setRenderHint(QPainter::Antialiasing);
    for (const ShapeMark& m : control_.marks()) drawMark(p, m);
  }

 private:
  // Filled: a black dot; otherwise a grey ring. Boxed: a blue square frame;
  // crossed: a red cross; highlighted: larger, yellow, with a dark halo;
  // beyond the picture: a dashed red ring where it is pinned to the edge.
  // Letters are black with a white edge, readable on the hatching.
  static void drawMark(QPainter& p, const ShapeMark& m) {
    const QPointF at(m.x, m.y);
    const double r = m.highlighted ? 5.5 : 4.0;
    if (m.highlighted) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 120));
      p.drawEllipse(at, r + 3, r + 3);
    }
    if (m.filled || m.highlighted) {
      p.setPen(QPen(Qt::black, 1.0));
      p.setBrush(m.highlighted ? QColor(0xFF, 0xD8, 0x00) : QColor(Qt::black));
    } else {
      p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
      p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(at, r, r);
    if (m.boxed) {
      p.setPen(QPen(QColor(0x10, 0x40, 0xE0), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(at.x() - r - 3, at.y() - r - 3, 2 * (r + 3), 2 * (r + 3)));
    }
    if (m.beyond) {  // its place is off the picture: a dashed ring at the edge
      p.setPen(QPen(QColor(0xE0, 0x10, 0x10), 1.5, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(at, r + 6, r + 6);
    }
    if (m.crossed) {
      p.setPen(QPen(QColor(0xE0, 0x10, 0x10), 2.0));
      const double d = r + 2;
      p.drawLine(at + QPointF(-d, -d), at + QPointF(d, d));
      p.drawLine(at + QPointF(-d, d), at + QPointF(d, -d));
    }
    if (m.label.empty()) return;
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    const QString text = QString::fromStdString(m.label);
    const QPointF where = at + QPointF(r + 4, -r - 1);
    p.setPen(Qt::white);
    for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
      p.drawText(where + d, text);
    p.setPen(Qt::black);
    p.drawText(where, text);
  }

  const Control& control_;
  bool overlay_;
};

class ShapeView : public ControlView {
 public:
  ShapeView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    ControlView* under = nullptr;
    if (c.parent())
      for (Control* sib : c.parent()->children()) {
        if (sib == &c) break;
        if (sib->kind() == Kind::Shape) {
          under = m.view(sib->name());
          break;
        }
      }
    overlay_ = under != nullptr;
    shape_ = new ShapeWidget(overlay_ ? under->widget() : parent, c, overlay_);
    if (overlay_) shape_->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks reach the picture
    finish(shape_);
  }
  bool inGrid() const override { return !overlay_; }
  void syncState() override {
    const int w = control_.width() > 0 ? control_.width() : 40;
    const int h = control_.height() > 0 ? control_.height() : 40;
    if (overlay_) {
      // Bounds are in the picture's own pixels, as the logic computes them.
      shape_->setGeometry(control_.left(), control_.top(), w, h);
      shape_->raise();
    } else {
      shape_->setFixedSize(w, h);
      shape_->update();  // its marks may have changed
    }
  }

 private:
  ShapeWidget* shape_;
  bool overlay_ = false;
};

// ---- containers -------------------------------------------------------------------

class PanelView : public ControlView {
 public:
  PanelView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    auto* f = new QFrame(parent);
    // Panels inside a page only arrange what they hold; the window's own
    // panels (the top bar) keep a raised frame.
    f->setFrameStyle(c.parent() ? QFrame::NoFrame : (QFrame::StyledPanel | QFrame::Raised));
    frame_ = f;
    finish(f);
  }
  QWidget* childArea() const override { return frame_; }
  void syncState() override {}

 private:
  QFrame* frame_;
};

class GroupBoxView : public ControlView {
 public:
  GroupBoxView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    box_ = new QGroupBox(parent);
    finish(box_);
  }
  QWidget* childArea() const override { return box_; }
  void syncState() override { box_->setTitle(shown(control_.caption())); }

 private:
  QGroupBox* box_;
};

// A page scrolls when it holds more than the window can show, but asks for
// room for all of it.
class PageScroll : public QScrollArea {
 public:
  explicit PageScroll(QWidget* parent) : QScrollArea(parent) {}
  QSize sizeHint() const override {
    const QSize inner = widget() ? widget()->sizeHint() : QSize();
    const int f = 2 * frameWidth();
    return inner + QSize(f, f);
  }
};

class PageControlView;

class TabSheetView : public ControlView {
 public:
  TabSheetView(MainView& m, Control& c, QWidget* parent);
  QWidget* childArea() const override { return page_; }
  bool inGrid() const override { return false; }
  void syncState() override;

 private:
  PageControlView* owner_ = nullptr;
  PageScroll* scroll_;
  QWidget* page_;
};

class PageControlView : public ControlView {
 public:
  PageControlView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    tabs_ = new QTabWidget(parent);
    tabs_->setDocumentMode(false);
    finish(tabs_);
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
      const int page = pageOfTab(tab);
      if (page < 0) return;
      act([this, page] { control_.userSelectPage(page); });
    });
  }
  void addSheet(TabSheetView* sheet) { sheets_.push_back(sheet); }

  // The model's page index stays the sheet's place among all sheets, whichever
  // tabs are shown; these map between it and the tab strip.
  int pageOfTab(int tab) const {
    if (tab < 0 || tab >= static_cast<int>(shown_.size())) return -1;
    return shown_[tab];
  }
  int tabOfPage(int page) const {
    for (int t = 0; t < static_cast<int>(shown_.size()); ++t)
      if (shown_[t] == page) return t;
    return -1;
  }

  void syncState() override {
    // The page about to be shown is built first, showing the model's state.
    const int active = control_.activePage();
    if (active >= 0 && active < static_cast<int>(sheets_.size()))
      main_.buildContents(sheets_[static_cast<std::size_t>(active)]->control());
    // A page control that is off keeps the adjuster on the page shown; what
    // the page holds stays as its own controls say (a transfer's progress
    // stays readable while it runs).
    tabs_->setEnabled(true);
    tabs_->tabBar()->setEnabled(control_.enabled());
    std::vector<int> want;
    for (int i = 0; i < static_cast<int>(sheets_.size()); ++i)
      if (sheets_[i]->control().tabVisible()) want.push_back(i);
    QSignalBlocker b(tabs_);
    if (want != shown_) {
      while (tabs_->count() > 0) tabs_->removeTab(0);
      for (int i : want)
        tabs_->addTab(sheets_[i]->outer(), sheets_[i]->shown(sheets_[i]->control().caption()));
      shown_ = want;
    }
    for (int t = 0; t < static_cast<int>(shown_.size()); ++t) {
      const ControlView& sheet = *sheets_[shown_[t]];
      tabs_->setTabText(t, sheet.shown(sheet.control().caption()));
      if (const auto* d = defOf(main_, sheet.control())) tabs_->setTabToolTip(t, sheet.shown(d->tip));
    }
    const int tab = tabOfPage(control_.activePage());
    if (tab >= 0) tabs_->setCurrentIndex(tab);
  }

  // Every sheet in the strip at once, to measure the largest page.
  void showAllSheets() {
    QSignalBlocker b(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    shown_.clear();
    for (int i = 0; i < static_cast<int>(sheets_.size()); ++i) {
      tabs_->addTab(sheets_[i]->outer(), sheets_[i]->shown(sheets_[i]->control().caption()));
      shown_.push_back(i);
    }
  }

 private:
  QTabWidget* tabs_;
  std::vector<TabSheetView*> sheets_;
  std::vector<int> shown_;  // model page index of each tab
};

TabSheetView::TabSheetView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
  scroll_ = new PageScroll(parent);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  page_ = new QWidget;
  scroll_->setWidget(page_);
  finish(scroll_);
  if (c.parent() && c.parent()->kind() == Kind::PageControl)
    owner_ = dynamic_cast<PageControlView*>(m.view(c.parent()->name()));
  if (owner_) owner_->addSheet(this);
}

void TabSheetView::syncState() {
  page_->setEnabled(control_.enabled());
  if (owner_) owner_->sync();
}

// A window of its own beside the main window, shown when the view opens it
// and hidden, not destroyed, when it is closed: the same window each time.
class FormView : public ControlView {
 public:
  FormView(MainView& m, Control& c) : ControlView(m, c) {
    window_ = new QWidget(&m, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    window_->setWindowIcon(toolIcon());
    finish(window_);
  }
  QWidget* childArea() const override { return window_; }
  bool inGrid() const override { return false; }
  void syncState() override { window_->setWindowTitle(shown(control_.caption())); }

 private:
  QWidget* window_;
};

// A status bar panel: as wide as its design when the window has room,
// narrower on a small screen. A text too long for it is shortened in the
// middle, so that both what it is about and how it ended stay in view (a
// file's path loses its middle, not its name), and shows whole as its tip.
class StatusPanel : public QLabel {
 public:
  StatusPanel(QWidget* parent) : QLabel(parent) {}
  void setDesignWidth(int w) {
    design_ = w;
    setMaximumWidth(w);
    updateGeometry();
  }
  void setFullText(const QString& t) {
    full_ = t;
    elide();
  }
  const QString& fullText() const { return full_; }
  QSize sizeHint() const override { return {design_, QLabel::sizeHint().height()}; }
  QSize minimumSizeHint() const override {
    return {std::min(design_, fontMetrics().averageCharWidth() * 12), QLabel::minimumSizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    elide();
  }

 private:
  void elide() {
    const int room = contentsRect().width() - 2 * margin() - 2;
    const bool fits = fontMetrics().horizontalAdvance(full_) <= room;
    setText(fits ? full_ : fontMetrics().elidedText(full_, Qt::ElideMiddle, room));
    setToolTip(fits ? QString() : full_);
  }
  QString full_;
  int design_ = 0;
};

class StatusBarView : public ControlView {
 public:
  StatusBarView(MainView& m, Control& c, QWidget* parent) : ControlView(m, c) {
    bar_ = new QStatusBar(parent);
    bar_->setSizeGripEnabled(false);
    finish(bar_);
  }
  void syncState() override {
    const auto& panels = control_.panels();
    if (labels_.size() != panels.size()) {
      for (auto* l : labels_) {
        bar_->removeWidget(l);
        l->deleteLater();
      }
      labels_.clear();
      for (std::size_t i = 0; i < panels.size(); ++i) {
        auto* l = new StatusPanel(bar_);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setObjectName(QString("%1.panel%2").arg(q(control_.name())).arg(i));
        bar_->addWidget(l);
        labels_.push_back(l);
      }
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
      labels_[i]->setDesignWidth(main_.scaled(panels[i].width));
      labels_[i]->setFullText(shown(panels[i].text));
    }
  }

 private:
  QStatusBar* bar_;
  std::vector<StatusPanel*> labels_;
};

// Menus: a top-level item is a menu of the menu bar, an item under it an action.
class MenuItemView : public ControlView {
 public:
  MenuItemView(MainView& m, Control& c) : ControlView(m, c) {
    if (!c.parent()) {
      QMenu* menu = m.menuBar()->addMenu(shown(c.caption()));
      menu->setObjectName(q(c.name()));
      m.registerMenu(c.name(), menu);
      action_ = menu->menuAction();
    } else {
      QMenu* menu = m.menuFor(c.parent()->name());
      action_ = c.caption() == "-" ? menu->addSeparator() : menu->addAction(shown(c.caption()));
      if (const auto* d = defOf(m, c); d && !d->tip.empty()) {
        action_->setToolTip(shown(d->tip));
        menu->setToolTipsVisible(true);
      }
      QObject::connect(action_, &QAction::triggered, this, [this] { act([this] { control_.userClick(); }); });
    }
    action_->setObjectName(q(c.name()));
    m.registerAction(c.name(), action_);
  }
  void syncState() override {
    action_->setText(shown(control_.caption()));
    action_->setVisible(control_.visible());
    action_->setEnabled(control_.enabled());
    if (control_.checked() || action_->isCheckable()) {
      action_->setCheckable(true);
      action_->setChecked(control_.checked());
    }
  }

 private:
  QAction* action_;
};

}  // namespace

std::unique_ptr<ControlView> makeControlView(MainView& main, Control& c, QWidget* parent) {
  switch (c.kind()) {
    case Kind::PageControl: return std::make_unique<PageControlView>(main, c, parent);
    case Kind::TabSheet: return std::make_unique<TabSheetView>(main, c, parent);
    case Kind::Panel: return std::make_unique<PanelView>(main, c, parent);
    case Kind::GroupBox: return std::make_unique<GroupBoxView>(main, c, parent);
    case Kind::Label: return std::make_unique<LabelView>(main, c, parent);
    case Kind::Button: return std::make_unique<ButtonView>(main, c, parent);
    case Kind::CheckBox:
    case Kind::RadioButton: return std::make_unique<CheckView>(main, c, parent);
    case Kind::RadioGroup: return std::make_unique<RadioGroupView>(main, c, parent);
    case Kind::TrackBar: return std::make_unique<TrackBarView>(main, c, parent);
    case Kind::Edit: return std::make_unique<EditView>(main, c, parent);
    case Kind::UpDown:
    case Kind::SpinButton: return std::make_unique<SpinView>(main, c, parent);
    case Kind::ComboBox: return std::make_unique<ComboView>(main, c, parent);
    case Kind::Memo: return std::make_unique<MemoView>(main, c, parent);
    case Kind::Shape: return std::make_unique<ShapeView>(main, c, parent);
    case Kind::ProgressBar: return std::make_unique<ProgressView>(main, c, parent);
    case Kind::StatusBar: return std::make_unique<StatusBarView>(main, c, parent);
    case Kind::MenuItem: return std::make_unique<MenuItemView>(main, c);
    case Kind::Form: return std::make_unique<FormView>(main, c);
  }
  return nullptr;
}

}  // namespace z3u70
