#include "ui/qt/main_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qt_event_loop.h"
#include "ui/qt/af_plot.h"
#include "ui/qt/control_view.h"
#include "ui/qt/mask_preview.h"
#include "ui/qt/window_place.h"

namespace z3u70 {

namespace {

// Width of a hexadecimal digit in the small 96-dpi font the sizes in the
// table were designed with.
constexpr double kDesignDigitWidth = 6.0;

bool isContainer(Kind k) {
  return k == Kind::Panel || k == Kind::GroupBox || k == Kind::TabSheet;
}

// The window's contents in a scroll area that asks for room for all of them.
class WindowScroll : public QScrollArea {
 public:
  explicit WindowScroll(QWidget* parent) : QScrollArea(parent) {}
  QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
};

}  // namespace

MainView::MainView(ControlModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setWindowTitle("Z3U70");
  setWindowIcon(toolIcon());
  const double digit = fontMetrics().horizontalAdvance("0123456789ABCDEF") / 16.0;
  scale_ = std::max(1.0, digit / kDesignDigitWidth);
  build();
}

MainView::~MainView() {
  // The model may outlive the window: stop listening first.
  *alive_ = false;
}

ControlView* MainView::view(const std::string& name) const {
  const Control* c = model_.find(name);
  if (!c) return nullptr;
  auto it = views_.find(c);
  return it == views_.end() ? nullptr : it->second.get();
}

QWidget* MainView::widget(const std::string& name) const {
  auto* v = view(name);
  return v ? v->widget() : nullptr;
}

QAction* MainView::action(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainView::menuFor(const std::string& name) {
  auto it = menus_.find(name);
  if (it != menus_.end()) return it->second;
  // An item that gets items of its own becomes a submenu.
  QAction* a = action(name);
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromStdString(name));
  if (a) a->setMenu(menu);
  menus_[name] = menu;
  return menu;
}

void MainView::focusControl(const std::string& name) {
  if (QWidget* w = widget(name)) {
    activateWindow();
    w->setFocus(Qt::OtherFocusReason);
  }
}

void MainView::showForm(const std::string& name) {
  QWidget* w = widget(name);
  if (!w) return;
  if (!w->isVisible()) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->adjustSize();
    w->setFixedSize(w->sizeHint());
    // Beside the main window the first time; where the adjuster puts it
    // afterwards it stays.
    if (!w->property("placed").toBool()) {
      w->setProperty("placed", true);
      placeBeside(*w, *this);
    }
  }
  w->show();
  w->raise();
  w->activateWindow();
}

int MainView::scaled(int designPixels) const {
  return static_cast<int>(designPixels * scale_ + 0.5);
}

void MainView::build() {
  // The window's contents scroll as a whole when the window is smaller than
  // its bars (the pages scroll within the page control before that).
  auto* scroll = new WindowScroll(this);
  scroll->setObjectName("WindowScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  central_ = new QWidget;
  centralLayout_ = new QVBoxLayout(central_);
  centralLayout_->setContentsMargins(2, 2, 2, 2);
  centralLayout_->setSpacing(4);
  scroll->setWidget(central_);
  setCentralWidget(scroll);

  for (Control* c : model_.all()) {
    QWidget* parent = central_;
    // The nearest container above holds the widget.
    for (Control* p = c->parent(); p; p = p->parent())
      if (auto* pv = view(p->name()); pv && pv->childArea()) {
        parent = pv->childArea();
        break;
      }
    views_[c] = makeControlView(*this, *c, parent);
  }
  for (Control* c : model_.all())
    if (c->kind() == Kind::UpDown && c->associate())
      if (auto* edit = view(c->associate()->name()); edit && edit->widget()) {
        edit->setUpDown(views_[c].get());
        edit->widget()->installEventFilter(edit);
      }

  for (Control* c : model_.all())
    if (views_[c]->childArea()) layOut(*views_[c]);
  addPageExtras();

  // The window: menu, top panels, the page control, the status bar.
  std::vector<Control*> top, pages, rest;
  for (Control* c : model_.roots()) {
    switch (c->kind()) {
      case Kind::MenuItem:
      case Kind::Form: break;  // windows of their own
      case Kind::StatusBar: setStatusBar(static_cast<QStatusBar*>(views_[c]->widget())); break;
      case Kind::Panel: top.push_back(c); break;
      case Kind::PageControl: pages.push_back(c); break;
      default: rest.push_back(c); break;
    }
  }
  for (Control* c : top) centralLayout_->addWidget(views_[c]->outer());
  for (Control* c : rest) centralLayout_->addWidget(views_[c]->outer(), 0, Qt::AlignLeft);
  for (Control* c : pages) centralLayout_->addWidget(views_[c]->outer(), 1);

  std::weak_ptr<bool> alive = alive_;
  model_.addObserver([this, alive](Control& c) {
    auto a = alive.lock();
    if (!a || !*a) return;
    auto it = views_.find(&c);
    if (it != views_.end()) it->second->sync();
  });

  for (auto& [c, v] : views_) v->sync();
  fitToContents(true);
  // Contents that change size later (texts, ranges) may ask for more room.
  central_->installEventFilter(this);
  for (auto& [c, v] : views_)
    if (c->kind() == Kind::TabSheet) v->childArea()->installEventFilter(this);
}

void MainView::layOut(ControlView& container) {
  QWidget* area = container.childArea();
  auto* grid = new QGridLayout(area);
  const Kind kind = container.control().kind();
  if (kind == Kind::TabSheet)
    grid->setContentsMargins(2, 2, 2, 2);
  else if (kind == Kind::Form)
    grid->setContentsMargins(8, 8, 8, 8);
  else if (kind == Kind::GroupBox)
    grid->setContentsMargins(4, 0, 4, 2);
  else
    grid->setContentsMargins(container.control().parent() ? 0 : 2, 1, container.control().parent() ? 0 : 2,
                             1);
  // The window's own bar spaces its read-outs apart; inside pages space is short.
  grid->setHorizontalSpacing(container.control().parent() || kind == Kind::Form ? 4 : 12);
  grid->setVerticalSpacing(2);
  int nextRow = 0, lastCol = 0, placed = 0;
  bool onlyContainers = true;
  for (Control* child : container.control().children()) {
    ControlView* cv = view(child->name());
    if (!cv || !cv->outer() || !cv->inGrid() || child->kind() == Kind::MenuItem) continue;
    const ControlDef* d = model_.definition(child->name());
    const int row = d && d->row >= 0 ? d->row : nextRow;
    const int col = d ? std::max(0, d->col) : 0;
    const int rowSpan = d ? std::max(1, d->rowSpan) : 1;
    const int colSpan = d ? std::max(1, d->colSpan) : 1;
    if (isContainer(child->kind()) || child->kind() == Kind::RadioGroup) {
      grid->addWidget(cv->outer(), row, col, rowSpan, colSpan);
    } else {
      grid->addWidget(cv->outer(), row, col, rowSpan, colSpan, Qt::AlignLeft | Qt::AlignVCenter);
      onlyContainers = false;
    }
    nextRow = std::max(nextRow, row + rowSpan);
    lastCol = std::max(lastCol, col + colSpan);
    ++placed;
  }
  // Controls pack to the top left; a container that holds a single box lets it fill.
  if (!(placed == 1 && onlyContainers)) {
    grid->setRowStretch(nextRow, 1);
    grid->setColumnStretch(lastCol, 1);
  }
}

void MainView::place(const std::string& container,
                     const std::function<QWidget*(QWidget* parent, QSize size)>& make) {
  ControlView* v = view(container);
  if (!v || !v->childArea()) return;
  auto* grid = qobject_cast<QGridLayout*>(v->childArea()->layout());
  if (!grid) return;
  const ControlDef* d = model_.definition(container);
  const QSize size(scaled(d && d->width ? d->width : 200), scaled(d && d->height ? d->height : 150));
  grid->addWidget(make(v->childArea(), size), 0, 0);
}

void MainView::addPageExtras() {
  place("MaskPreview", [this](QWidget* parent, QSize size) { return new MaskPreview(model_, size, parent); });
  place("AfPlot", [this](QWidget* parent, QSize size) { return new AfPlot(model_, size, parent); });
}

void MainView::fitToContents(bool initial) {
  // Group boxes reserve room for their titles only once the style has polished them.
  ensurePolished();
  // Room for the largest page, shown or not, so that the window need not
  // grow when more pages are shown later; beyond the limit pages scroll.
  QSize pageMax;
  for (auto& [c, v] : views_)
    if (c->kind() == Kind::TabSheet) pageMax = pageMax.expandedTo(v->outer()->sizeHint());
  QSize hint = sizeHint();
  for (auto& [c, v] : views_)
    if (c->kind() == Kind::PageControl) {
      auto* tabs = static_cast<QTabWidget*>(v->widget());
      QSize inStrip(0, 0);
      for (int i = 0; i < tabs->count(); ++i) inStrip = inStrip.expandedTo(tabs->widget(i)->sizeHint());
      hint += QSize(std::max(0, pageMax.width() - inStrip.width()),
                    std::max(0, pageMax.height() - inStrip.height()));
    }
  // A page cut to the limit in one direction scrolls in it; its scroll bar
  // takes room from the other.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const bool wide = hint.width() > kMaxWidth, tall = hint.height() > kMaxHeight;
  if (wide && !tall) hint.rheight() += bar;
  if (tall && !wide) hint.rwidth() += bar;
  hint = hint.boundedTo(QSize(kMaxWidth, kMaxHeight)).expandedTo(QSize(640, 400));
  // It opens no larger than the screen; the offscreen platform's nominal
  // screen is none, and a picture made there shows the window at the size
  // it asks for.
  if (const QScreen* screen = this->screen(); screen && QGuiApplication::platformName() != "offscreen")
    hint = hint.boundedTo(screen->availableGeometry().size());
  // The window may be made as small as a service laptop's screen: what
  // does not fit then scrolls, the pages within the page control, the
  // window's own bars across the whole window.
  setMinimumSize(QSize(kMinWidth, kMinHeight).boundedTo(hint));
  // Opened at the size its largest page asks for; once shown, a page whose
  // content has outgrown what it asked for (a wider range, a longer text
  // after a read) makes the window larger by as much, whatever size the
  // adjuster has given it.
  QSize size = hint;
  if (!initial) {
    const QSize growth = (hint - lastHint_).expandedTo(QSize(0, 0));
    size = (this->size() + growth).boundedTo(hint.expandedTo(this->size()));
  }
  lastHint_ = hint;
  if (size != this->size()) resize(size);
}

bool MainView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LayoutRequest && !refitPending_) {
    refitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          refitPending_ = false;
          fitToContents(false);
        },
        Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainView::closeEvent(QCloseEvent* event) {
  if (onCloseRequested) QtEventLoop::guarded(onCloseRequested);
  event->accept();
}

}  // namespace z3u70
