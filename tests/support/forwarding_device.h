/*
 * Wraps a serial device it owns and passes each call, with its arguments and result, straight to
 * it. A test can then subclass it, override only the calls it wants to watch or spoil, and leave
 * the rest to the device underneath.
 */
#pragma once
// A serial device that passes everything to another one; a test overrides
// what it wants to watch or spoil.
#include <memory>

#include "platform/serial_device.h"

namespace z3u70::testing {

class ForwardingDevice : public SerialDevice {
 public:
  // Takes ownership of inner, which must not be null: every method calls through it.
  explicit ForwardingDevice(std::unique_ptr<SerialDevice> inner) : d_(std::move(inner)) {}
  bool open() override { return d_->open(); }
  void close() override { d_->close(); }
  bool isOpen() const override { return d_->isOpen(); }
  void applySettings(const LineSettings& s) override { d_->applySettings(s); }
  void purge() override { d_->purge(); }
  bool write(const std::uint8_t* data, std::size_t count) override { return d_->write(data, count); }
  std::size_t bytesAvailable() const override { return d_->bytesAvailable(); }
  std::size_t read(std::uint8_t* data, std::size_t count) override { return d_->read(data, count); }
  std::optional<bool> dsr() const override { return d_->dsr(); }
  void setDtr(bool on) override { d_->setDtr(on); }
  bool setBreak(bool on) override { return d_->setBreak(on); }
  // The callback is handed on to the inner device, and that device is the one that calls it.
  void setReadyRead(std::function<void()> cb) override { d_->setReadyRead(std::move(cb)); }
  void setOnError(std::function<void(const std::string&)> cb) override { d_->setOnError(std::move(cb)); }

 private:
  std::unique_ptr<SerialDevice> d_;
};

}  // namespace z3u70::testing
