/*
 * Shows the frames a WireMonitor records on a Link in a four-column table that can be filtered by
 * command group. MonitorModel takes over the monitor's onFrame callback, so every new entry
 * reaches the monitor only inside the row-insert notifications that views rely on. The window puts
 * a QSortFilterProxyModel over it, keyed on a custom group role. The monitor is attached on each
 * show and detached on hide and in the destructor, so frames are recorded only while the window is
 * visible.
 */
#include "ui/qt/monitor_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/qt/window_place.h"

namespace z3u70 {

namespace {
// Role that carries an entry's command group as an int, or -1 when the entry has none; the proxy
// filters on this role.
constexpr int kGroupRole = Qt::UserRole + 1;
}

// The monitor's entries as table rows; a new frame is announced around its
// insertion (and the drop of the oldest at the bound), as views expect.
class MonitorModel : public QAbstractTableModel {
 public:
  explicit MonitorModel(WireMonitor& m, QObject* parent) : QAbstractTableModel(parent), m_(m) {
    // At the bound, row 0 is removed first inside its own notification. The new entry then goes in
    // at index n, the size after the drop, so the row numbers views hold stay right.
    m_.onFrame = [this](MonitorEntry e) {
      if (m_.full()) {
        beginRemoveRows({}, 0, 0);
        m_.dropOldest();
        endRemoveRows();
      }
      const int n = static_cast<int>(m_.entries().size());
      beginInsertRows({}, n, n);
      m_.add(std::move(e));
      endInsertRows();
    };
  }
  // Clears the callback so the monitor cannot call into a destroyed model.
  ~MonitorModel() override { m_.onFrame = nullptr; }
  void clear() {
    beginResetModel();
    m_.clear();
    endResetModel();
  }
  // A flat table: only the invisible root has rows.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_.entries().size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* names[] = {"Time (s)", "Direction", "Meaning", "Bytes"};
    return section >= 0 && section < 4 ? QVariant(names[section]) : QVariant();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(m_.entries().size())) return {};
    const MonitorEntry& e = m_.entries()[static_cast<std::size_t>(index.row())];
    // The group role is answered for every column, because the proxy's filter column is left at
    // its default.
    if (role == kGroupRole) return e.group() ? QVariant(static_cast<int>(*e.group())) : QVariant(-1);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 0: return QString::fromStdString(WireMonitor::timeText(e));
      case 1: return QString::fromStdString(WireMonitor::directionText(e));
      case 2: return QString::fromStdString(WireMonitor::meaning(e));
      default: return QString::fromStdString(WireMonitor::hex(e));
    }
  }

 private:
  WireMonitor& m_;
};

MonitorWindow::MonitorWindow(Link& link, QWidget* parent) : QWidget(parent, Qt::Window), link_(link) {
  setWindowTitle("Monitor");
  setObjectName("MonitorWindow");
  setWindowIcon(toolIcon());
  model_ = new MonitorModel(monitor_, this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setFilterRole(kGroupRole);

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  pause_ = new QCheckBox("Pause", this);
  auto* clear = new QPushButton("Clear", this);
  auto* copy = new QPushButton("Copy", this);
  auto* saveButton = new QPushButton("Save...", this);
  groups_ = new QComboBox(this);
  groups_->addItem("All groups", -1);
  for (std::uint8_t g : commandGroups())
    groups_->addItem(QString("%1 %2").arg(g, 2, 16, QChar('0')).toUpper().arg(commandGroupName(g)), g);
  count_ = new QLabel(this);
  bar->addWidget(pause_);
  bar->addWidget(clear);
  bar->addWidget(copy);
  bar->addWidget(saveButton);
  bar->addWidget(new QLabel("Group:", this));
  bar->addWidget(groups_);
  bar->addStretch();
  bar->addWidget(count_);
  layout->addLayout(bar);

  table_ = new QTableView(this);
  table_->setModel(proxy_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setWordWrap(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Row height is the fixed font's line height plus 4 pixels. A fixed section size keeps every row
  // that height.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->setColumnWidth(0, 90);
  table_->setColumnWidth(1, 100);
  table_->setColumnWidth(2, 300);
  layout->addWidget(table_);
  resize(1000, 420);

  connect(pause_, &QCheckBox::toggled, this, [this](bool on) { monitor_.setPaused(on); });
  connect(clear, &QPushButton::clicked, this, [this] {
    model_->clear();
    updateCount();
  });
  connect(copy, &QPushButton::clicked, this, [this] { copySelection(); });
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  // The anchored pattern matches the whole group number, so group 1 does not also show group 12.
  // An empty pattern, used for "All groups" (-1), lets every row through.
  connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
    const int g = groups_->currentData().toInt();
    proxy_->setFilterRegularExpression(g < 0 ? QString() : QString("^%1$").arg(g));
  });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    // Follow the newest frame unless the adjuster has scrolled up to read.
    auto* sb = table_->verticalScrollBar();
    // Within 2 pixels of the bottom still counts as following the newest frame.
    if (sb->value() >= sb->maximum() - 2) table_->scrollToBottom();
    updateCount();
  });
  updateCount();
}

MonitorWindow::~MonitorWindow() {
  monitor_.detach();
}

void MonitorWindow::showEvent(QShowEvent* e) {
  // Beside the main window, not over the page being watched; where the
  // adjuster moves it afterwards it stays.
  if (!placed_ && parentWidget()) {
    placed_ = true;
    // Placed beside the parent's top-level window, once; placed_ keeps later showings where they
    // are.
    placeBeside(*this, *parentWidget()->window());
  }
  monitor_.attach(link_);
  QWidget::showEvent(e);
}

void MonitorWindow::hideEvent(QHideEvent* e) {
  monitor_.detach();  // a closed monitor costs nothing
  QWidget::hideEvent(e);
}

// -1, the "All groups" item, maps to no filter.
std::optional<std::uint8_t> MonitorWindow::groupFilter() const {
  const int g = groups_->currentData().toInt();
  if (g < 0) return std::nullopt;
  return static_cast<std::uint8_t>(g);
}

void MonitorWindow::updateCount() {
  // The count of dropped entries is appended only when it is nonzero.
  QString text = QString("%1 frames").arg(monitor_.entries().size());
  if (monitor_.dropped()) text += QString(" (%1 older ones no longer held)").arg(monitor_.dropped());
  count_->setText(text);
}

void MonitorWindow::copySelection() {
  QStringList lines;
  // The selected rows are proxy rows, so the cells are read through proxy_ and match what the
  // filtered table shows.
  for (const QModelIndex& row : table_->selectionModel()->selectedRows()) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << proxy_->index(row.row(), c).data().toString();
    lines << cells.join('\t');
  }
  QApplication::clipboard()->setText(lines.join('\n'));
}

void MonitorWindow::save() {
  const QString path =
      QFileDialog::getSaveFileName(this, "Save wire log", "wire.log", "Wire log (*.log);;All files (*)");
  // An empty path means the file dialog was cancelled.
  if (path.isEmpty()) return;
  std::string why;
  // The combo box's group choice is passed along with the path. On failure, why holds the reason
  // shown to the adjuster.
  if (!monitor_.saveAs(path.toStdString(), groupFilter(), why))
    QMessageBox::warning(this, "Monitor", QString::fromStdString(why));
}

}  // namespace z3u70
