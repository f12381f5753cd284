/*
 * Shows a CameraFinder's progress and the cameras it has found, and hands the user's clicks back
 * to it. The constructor builds the widgets and installs lambdas on the finder's events: opened
 * refreshes and shows the dialog, changed refreshes it, and closed hides it. Each call into the
 * finder goes through QtEventLoop::guarded.
 */
#include "ui/qt/camera_finder_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/camera_finder.h"
#include "platform/qt/qt_event_loop.h"

namespace z3u70 {

CameraFinderDialog::CameraFinderDialog(CameraFinder& finder, QWidget* parent)
    : QDialog(parent), finder_(finder) {
  setWindowTitle(tr("Find cameras"));
  // While the scan holds the line nothing else of the window may be used.
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  state_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setFormat(tr("%v of %m IDs asked"));
  list_ = new QListWidget(this);
  list_->setObjectName("CameraList");
  // The columns line up in a fixed-pitch font.
  list_->setFont(QFont("Monospace"));
  list_->setMinimumSize(420, 180);
  auto* buttons = new QHBoxLayout;
  use_ = new QPushButton(tr("Use"), this);
  cancel_ = new QPushButton(tr("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(use_);
  buttons->addWidget(cancel_);
  layout->addWidget(state_);
  layout->addWidget(progress_);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(use_, &QPushButton::clicked, this, [this] { useCurrent(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { useCurrent(); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
  connect(cancel_, &QPushButton::clicked, this,
          [this] { QtEventLoop::guarded([this] { finder_.cancel(); }); });

  finder_.events.opened = [this] {
    refresh();
    show();
    raise();
    activateWindow();
  };
  finder_.events.changed = [this] { refresh(); };
  // closing_ is set only around QDialog::reject, so the overridden reject() knows the finder
  // started the close and does not call finder_.close() back.
  finder_.events.closed = [this] {
    closing_ = true;
    QDialog::reject();
    closing_ = false;
  };
}

CameraFinderDialog::~CameraFinderDialog() {
  // The finder's handlers capture this, so they are cleared before the dialog is gone.
  finder_.events = {};
}

void CameraFinderDialog::reject() {
  // The dialog does not hide here; it hides only when the finder answers with its closed event.
  if (!closing_) QtEventLoop::guarded([this] { finder_.close(); });
}

void CameraFinderDialog::useCurrent() {
  const int row = list_->currentRow();
  // currentRow() is -1 with no row chosen, and nothing is picked then; rows map one to one onto
  // finder_.lines(), so the row is the finder's index.
  if (row >= 0) QtEventLoop::guarded([this, row] { finder_.pick(static_cast<std::size_t>(row)); });
}

void CameraFinderDialog::refresh() {
  state_->setText(QString::fromStdString(finder_.stateText()));
  progress_->setRange(0, finder_.total());
  progress_->setValue(finder_.asked());
  // The rows are updated in place: a row the adjuster is clicking on stays
  // the same item (a double click spans two presses).
  const auto lines = finder_.lines();
  while (list_->count() > static_cast<int>(lines.size())) delete list_->takeItem(list_->count() - 1);
  // For example, 3 rows and 5 lines: rows 0 to 2 get new text only where it differs, and rows 3
  // and 4 are appended.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const QString text = QString::fromStdString(lines[i]);
    const int row = static_cast<int>(i);
    if (row < list_->count()) {
      if (list_->item(row)->text() != text) list_->item(row)->setText(text);
    } else {
      list_->addItem(text);
    }
  }
  if (list_->currentRow() < 0 && !finder_.running() && list_->count() > 0)
    list_->setCurrentRow(0);  // Use picks the first unless another is chosen
  updateButtons();
}

void CameraFinderDialog::updateButtons() {
  const bool running = finder_.running();
  // The same button reads Cancel or Close but always calls finder_.cancel().
  use_->setEnabled(!running && list_->currentRow() >= 0);
  cancel_->setText(running ? tr("Cancel") : tr("Close"));
}

}  // namespace z3u70
