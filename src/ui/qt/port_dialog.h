#pragma once
// Option -> Port...: the serial ports this computer has, with what tells
// them apart (description, maker, serial number, the stable by-id path),
// and a field for any name the tool takes: COMn, a device path, or
// tcp://HOST:PORT for a serial device server.
#include <QCoreApplication>
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_port_list.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace z3u70 {

class PortDialog : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(PortDialog)

 public:
  // With offerSimulated, the built-in simulated camera is listed after the
  // ports, under the name kSimulatedCamera.
  PortDialog(const std::string& current, std::vector<SerialPortEntry> ports, QWidget* parent = nullptr,
             bool offerSimulated = false);
  // The name chosen, once accepted.
  std::string chosen() const;
  static constexpr const char* kSimulatedCamera = "Simulated camera";
  // The name is the simulated camera's (in any case).
  static bool isSimulated(const std::string& name);

  // Shows the dialog; the name to connect to, or nullopt when cancelled.
  static std::optional<std::string> ask(const std::string& current, QWidget* parent,
                                        bool offerSimulated = false);

 private:
  void pick(int row);
  void check();
  std::vector<SerialPortEntry> ports_;
  bool offerSimulated_;
  QTableWidget* table_;
  QLineEdit* name_;
  QLabel* problem_;
};

}  // namespace z3u70
