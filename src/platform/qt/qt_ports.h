#pragma once
// The product's ports: the serial component asks for port n, the user names
// port 1 on the command line as they know it (platform/port_names.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/port_names.h"
#include "platform/serial_device.h"

namespace z3u70 {

class QtPortFactory : public SerialDeviceFactory {
 public:
  explicit QtPortFactory(std::optional<std::string> port1) : port1_(std::move(port1)) {}
  std::unique_ptr<SerialDevice> create(int portNumber) override;
  std::string unavailableReason(int portNumber) const override;
  std::string displayName(int portNumber) const override;
  // Another port 1, for the next open (the adjuster chose one).
  void setPort1(std::optional<std::string> name) { port1_ = std::move(name); }
  const std::optional<std::string>& port1() const { return port1_; }

 private:
  std::optional<std::string> port1_;
};

}  // namespace z3u70
