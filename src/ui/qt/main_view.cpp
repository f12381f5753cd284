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
#include <QShowEvent>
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

// The page or window of its own whose contents hold the control, built
// together when first needed; nullptr for the window's own bars, menus,
// the page control, and the pages and windows themselves.
const Control* holderOf(const Control& c) {
  for (const Control* p = c.parent(); p; p = p->parent())
    if (p->kind() == Kind::TabSheet || p->kind() == Kind::Form) return p;
  return nullptr;
}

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

ControlView* MainView::builtView(const std::string& name) const {
  const Control* c = model_.find(name);
  if (!c) return nullptr;
  auto it = views_.find(c);
  return it == views_.end() ? nullptr : it->second.get();
}

ControlView* MainView::view(const std::string& name) {
  if (const Control* c = model_.find(name))
    if (const Control* holder = holderOf(*c)) buildContents(*holder);
  return builtView(name);
}

QWidget* MainView::widget(const std::string& name) {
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
  buildContents(*model_.find(name));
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

  // The window's own bars, the page control with a tab for every page,
  // and the windows of their own, all empty: what they hold is built when
  // it is first shown.
  std::vector<Control*> outside;
  for (Control* c : model_.all())
    if (!holderOf(*c)) outside.push_back(c);
  makeViews(outside);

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

  // Showing the model's state builds the page shown.
  for (Control* c : outside) views_[c]->sync();
  fitToContents(Fit::Open);
  // Contents that change size later (texts, ranges) may ask for more room.
  central_->installEventFilter(this);
  for (auto& [c, v] : views_)
    if (c->kind() == Kind::TabSheet) v->childArea()->installEventFilter(this);
}

void MainView::buildContents(const Control& holder) {
  if (!builtHolders_.insert(&holder).second) return;
  std::vector<Control*> inside;
  for (Control* c : model_.all())
    if (holderOf(*c) == &holder) inside.push_back(c);
  if (auto* v = builtView(holder.name()); v && v->childArea()) {
    makeViews(inside);
    layOut(*v);
    for (Control* c : inside) {
      views_[c]->sync();
      // Measured as they will be drawn (a group box's title needs the style).
      if (QWidget* w = views_[c]->outer()) w->ensurePolished();
    }
  }
  // Before the first showing, that showing fits the window.
  if (shownBefore_ && holder.kind() == Kind::TabSheet) fitToContents(Fit::Grow);
}

void MainView::makeViews(const std::vector<Control*>& batch) {
  for (Control* c : batch) {
    QWidget* parent = central_;
    // The nearest container above holds the widget.
    for (Control* p = c->parent(); p; p = p->parent())
      if (auto* pv = builtView(p->name()); pv && pv->childArea()) {
        parent = pv->childArea();
        break;
      }
    views_[c] = makeControlView(*this, *c, parent);
  }
  for (Control* c : batch)
    if (c->kind() == Kind::UpDown && c->associate())
      if (auto* edit = builtView(c->associate()->name()); edit && edit->widget()) {
        edit->setUpDown(views_[c].get());
        edit->widget()->installEventFilter(edit);
      }
  // A page's or window's own grid is laid out once its contents exist.
  for (Control* c : batch)
    if (views_[c]->childArea() && c->kind() != Kind::TabSheet && c->kind() != Kind::Form) layOut(*views_[c]);
  addPageExtras();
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
  ControlView* v = builtView(container);
  if (!v || !v->childArea() || extrasPlaced_.count(container)) return;
  extrasPlaced_.insert(container);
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

void MainView::fitToContents(Fit fit) {
  // Group boxes reserve room for their titles only once the style has polished them.
  ensurePolished();
  // A page built after the window was laid out: the scroll area around the
  // contents does not pass their new size up by itself.
  if (QWidget* scroll = centralWidget()) scroll->updateGeometry();
  // Room for the largest page built so far, shown or not, so that the
  // window need not grow when one is shown again; beyond the limit pages
  // scroll.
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
  // Opened at the size the page shown asks for. While the window keeps the
  // size the view gave it, a page shown for the first time, or one whose
  // content has outgrown what it asked for (a wider range, a longer text
  // after a read), makes it larger by as much. A window the adjuster has
  // sized keeps that size, and what does not fit scrolls.
  QSize size = hint;
  const bool oursStill = fit == Fit::Open || this->size() == fittedSize_;
  if (fit == Fit::Grow) {
    const QSize growth = (hint - lastHint_).expandedTo(QSize(0, 0));
    size = oursStill ? (this->size() + growth).boundedTo(hint.expandedTo(this->size())) : this->size();
  }
  lastHint_ = hint;
  if (size != this->size()) resize(size);
  if (oursStill) fittedSize_ = size;
}

void MainView::showEvent(QShowEvent* event) {
  // Opened at the size of what it shows by then: the page shown is built
  // when the model first chooses it, which may be after the view was made.
  if (!shownBefore_) {
    shownBefore_ = true;
    fitToContents(Fit::Open);
  }
  QMainWindow::showEvent(event);
}

bool MainView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LayoutRequest && !refitPending_) {
    refitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          refitPending_ = false;
          fitToContents(Fit::Grow);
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
