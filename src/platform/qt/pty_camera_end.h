#pragma once
// The camera's end of a new pseudo-terminal: the master side as a
// SerialDevice, its reads posted to the Qt loop. The tool (or any program)
// opens the slave side by its path as if it were a serial port. The slave
// stays open here too, so that a program closing it does not hang up the
// master. z3u70-camsim serves its camera on one; the start benchmark
// answers the program it measures on one.
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

#include "platform/serial_device.h"

namespace z3u70 {

class PtyCameraEnd : public SerialDevice {
 public:
  // A new pair, raw (bytes pass unchanged: no echo, no line editing), the
  // master non-blocking, neither inherited by programs started later.
  // Throws std::runtime_error naming the system's reason.
  static std::unique_ptr<PtyCameraEnd> openNew();
  ~PtyCameraEnd() override;

  // The slave side's path, as a program opens it ("/dev/pts/3").
  const std::string& path() const { return path_; }
  // Told whenever bytes arrive, before whoever reads them is.
  std::function<void()> onArrival;

  bool open() override { return true; }
  void close() override { notifier_->setEnabled(false); }
  bool isOpen() const override { return notifier_->isEnabled(); }
  void applySettings(const LineSettings&) override {}
  void purge() override;
  bool write(const std::uint8_t* data, std::size_t count) override;
  std::size_t bytesAvailable() const override;
  std::size_t read(std::uint8_t* data, std::size_t count) override;
  std::optional<bool> dsr() const override { return std::nullopt; }
  void setDtr(bool) override {}
  bool setBreak(bool) override { return true; }
  void setReadyRead(std::function<void()> cb) override { onReadyRead_ = std::move(cb); }
  void setOnError(std::function<void(const std::string&)>) override {}

 private:
  PtyCameraEnd(int master, int slave, std::string path);
  int master_, slave_;
  std::string path_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onReadyRead_;
};

}  // namespace z3u70
