/*
 * A modal dialog for choosing the port to connect to: a table of the computer's serial ports,
 * optionally an extra row for the simulated camera, and a line edit for typing any name. Clicking
 * a row copies its name into the edit. Connect runs check(), which clears the simulated name and
 * otherwise asks parsePortName for a problem text, and accepts only when none is shown. ask()
 * builds the dialog from listSerialPorts(), runs it, and returns the trimmed name, or nothing when
 * it is cancelled.
 */
#include "ui/qt/port_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_ports.h"

namespace z3u70 {

namespace {
QString q(const std::string& s) {
  return QString::fromStdString(s);
}
}  // namespace

PortDialog::PortDialog(const std::string& current, std::vector<SerialPortEntry> ports, QWidget* parent,
                       bool offerSimulated)
    : QDialog(parent), ports_(std::move(ports)), offerSimulated_(offerSimulated) {
  // Measured before the simulated row is added, so the "no serial port" hint still appears when
  // that row is the only one listed.
  const bool noPorts = ports_.empty();
  if (offerSimulated_) {
    SerialPortEntry sim;
    sim.location = kSimulatedCamera;
    sim.description = tr("the camera built into this tool").toStdString();
    ports_.push_back(sim);
  }
  setWindowTitle(tr("Port"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Serial ports of this computer (double-click to choose):"), this));
  table_ = new QTableWidget(static_cast<int>(ports_.size()), 5, this);
  table_->setHorizontalHeaderLabels(
      {tr("Port"), tr("Description"), tr("Manufacturer"), tr("Serial number"), tr("Stable path")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  for (int r = 0; r < static_cast<int>(ports_.size()); ++r) {
    const auto& p = ports_[static_cast<std::size_t>(r)];
    const std::string cells[] = {p.location, p.description, p.manufacturer, p.serialNumber, p.stablePath};
    for (int c = 0; c < 5; ++c) table_->setItem(r, c, new QTableWidgetItem(q(cells[c])));
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_);
  if (noPorts)
    layout->addWidget(new QLabel(tr("No serial port found. Plug in the adapter, or type a name."), this));

  layout->addWidget(
      new QLabel(tr("Port name: COMn, a device path such as /dev/ttyUSB0, or tcp://HOST:PORT"), this));
  // When the simulated camera is offered, a current name matching it in any letter case is shown
  // in the constant's own spelling.
  name_ = new QLineEdit(q(offerSimulated_ && isSimulated(current) ? std::string(kSimulatedCamera) : current),
                        this);
  name_->setObjectName("PortName");
  layout->addWidget(name_);
  problem_ = new QLabel(this);
  problem_->setStyleSheet("color: #b00000");
  layout->addWidget(problem_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("Connect"));
  layout->addWidget(buttons);
  // The dialog closes only if check() left the problem label empty; editing the name clears the
  // label again.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    check();
    if (problem_->text().isEmpty()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { pick(row); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    pick(row);
    accept();
  });
  connect(name_, &QLineEdit::textEdited, this, [this] { problem_->clear(); });
  resize(720, 320);
}

void PortDialog::pick(int row) {
  // Rows outside the table are ignored.
  if (row < 0 || row >= static_cast<int>(ports_.size())) return;
  const auto& p = ports_[static_cast<std::size_t>(row)];
  // The stable path finds the same adapter tomorrow, whatever order it was plugged in.
  name_->setText(q(p.stablePath.empty() ? p.location : p.stablePath));
  problem_->clear();
}

bool PortDialog::isSimulated(const std::string& name) {
  // Compared without regard to letter case.
  return QString::fromStdString(name).compare(kSimulatedCamera, Qt::CaseInsensitive) == 0;
}

void PortDialog::check() {
  // The simulated camera needs no parsing, so it never shows a problem.
  if (offerSimulated_ && isSimulated(chosen())) {
    problem_->clear();
    return;
  }
  const PortAddress a = parsePortName(chosen());
  // Type None means the name could not be parsed, and its problem text is shown; any other type
  // clears the label.
  problem_->setText(a.type == PortAddress::Type::None ? q(a.problem) : QString());
}

std::string PortDialog::chosen() const {
  // Trimmed, so spaces around a typed name reach neither check() nor the caller.
  return name_->text().trimmed().toStdString();
}

std::optional<std::string> PortDialog::ask(const std::string& current, QWidget* parent, bool offerSimulated) {
  PortDialog d(current, listSerialPorts(), parent, offerSimulated);
  // Any result other than Accepted, such as Cancel or closing the dialog, gives nullopt.
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.chosen();
}

}  // namespace z3u70
