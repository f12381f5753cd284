#pragma once
// Serial devices on Qt: a real or virtual serial port (QSerialPort) and a
// serial device server reached over TCP (QTcpSocket). Both announce arrivals
// and failures on the UI loop, one queued call at a time, so that the logic
// may close and destroy the device from inside its own callback.
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/durations.h"
#include "platform/serial_device.h"

namespace z3u70 {

// What QtSerialDevice and QtTcpDevice share: the queued, guarded delivery of
// "bytes arrived" and "the device failed".
class QtDeviceNotifier : public QObject {
 public:
  void setReadyRead(std::function<void()> cb) { onReadyRead_ = std::move(cb); }
  void setOnError(std::function<void(const std::string&)> cb) { onError_ = std::move(cb); }
  // Called from the device's signals; the callbacks run later on the loop.
  void announceArrival();
  void announceFailure(const std::string& why);
  // Drops announcements already queued (the device was closed).
  void invalidate() {
    ++generation_;
    arrivalPending_ = false;
    failed_ = false;
  }

 private:
  std::function<void()> onReadyRead_;
  std::function<void(const std::string&)> onError_;
  unsigned generation_ = 0;
  bool arrivalPending_ = false;
  bool failed_ = false;
};

class QtSerialDevice : public SerialDevice {
 public:
  // name: what QSerialPort opens (a device path such as /dev/ttyUSB0, or COMn on Windows).
  explicit QtSerialDevice(std::string name);
  ~QtSerialDevice() override;

  bool open() override;
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  void applySettings(const LineSettings& settings) override;
  void purge() override;
  void purgeInput() override;
  bool write(const std::uint8_t* data, std::size_t count) override;
  bool drain(int timeoutMs) override;
  int lineBaud() const override { return lineBaud_; }
  std::size_t bytesAvailable() const override;
  std::size_t read(std::uint8_t* data, std::size_t count) override;
  std::optional<bool> dsr() const override;
  void setDtr(bool on) override;
  bool setBreak(bool on) override;
  void setReadyRead(std::function<void()> cb) override { notifier_.setReadyRead(std::move(cb)); }
  void setOnError(std::function<void(const std::string&)> cb) override {
    notifier_.setOnError(std::move(cb));
  }

  // Why the last open failed, for messages and logs.
  std::string openError() const override { return lastError_; }
  int openErrorCode() const override { return lastErrorCode_; }

 private:
  void onPortError(QSerialPort::SerialPortError error);

  std::string name_;
  mutable QSerialPort port_;
  QtDeviceNotifier notifier_;
  std::string lastError_;
  int lastErrorCode_ = -1;
  qint64 breakSince_ = -1;
  // The baud rate the line carries bytes at: a port with modem lines runs
  // at the rate set; a pseudo-terminal (no modem lines) carries them at
  // once, whatever rate it is given.
  int lineBaud_ = 0;
  bool failing_ = false;
};

class QtTcpDevice : public SerialDevice {
 public:
  static constexpr int kConnectTimeoutMs = durations::kConnectTimeoutMs;

  QtTcpDevice(std::string host, std::uint16_t port);
  ~QtTcpDevice() override;

  bool open() override;
  void close() override;
  bool isOpen() const override { return open_; }
  // A serial device server keeps its own line settings.
  void applySettings(const LineSettings&) override {}
  void purge() override;
  bool write(const std::uint8_t* data, std::size_t count) override;
  bool drain(int timeoutMs) override;
  std::size_t bytesAvailable() const override;
  std::size_t read(std::uint8_t* data, std::size_t count) override;
  std::optional<bool> dsr() const override { return std::nullopt; }
  void setDtr(bool) override {}
  bool setBreak(bool) override { return open_; }
  void setReadyRead(std::function<void()> cb) override { notifier_.setReadyRead(std::move(cb)); }
  void setOnError(std::function<void(const std::string&)> cb) override {
    notifier_.setOnError(std::move(cb));
  }

  std::string openError() const override { return lastError_; }
  int openErrorCode() const override { return lastErrorCode_; }
  bool connecting() const override;

 private:
  std::string host_;
  std::uint16_t port_;
  QTcpSocket socket_;
  QtDeviceNotifier notifier_;
  QTimer connectTimer_;
  QByteArray held_;  // written before the connection stood
  bool open_ = false;
  bool timedOut_ = false;
  std::string lastError_;
  int lastErrorCode_ = -1;
};

}  // namespace z3u70
