#pragma once
// Option -> Monitor: every frame on the camera line as it goes, with its
// time, direction, meaning and bytes; pause, clear, a filter by command
// group, copy, and save as a wire log. It records only while it is open.
#include <QWidget>

#include "link/wire_monitor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace z3u70 {

class MonitorModel;

class MonitorWindow : public QWidget {
 public:
  MonitorWindow(Link& link, QWidget* parent = nullptr);
  ~MonitorWindow() override;
  WireMonitor& monitor() { return monitor_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void copySelection();
  void save();
  void updateCount();
  std::optional<std::uint8_t> groupFilter() const;

  Link& link_;
  WireMonitor monitor_;
  MonitorModel* model_;
  QSortFilterProxyModel* proxy_;
  QTableView* table_;
  QComboBox* groups_;
  QCheckBox* pause_;
  QLabel* count_;
  bool placed_ = false;  // put beside the main window on its first showing
};

}  // namespace z3u70
