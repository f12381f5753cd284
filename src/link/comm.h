#pragma once
// TComm: the serial component. It owns one port (a SerialDevice made by the
// factory for its port number), applies the line settings, writes blocks,
// reads bytes and raises OnCommReceive on the UI loop when bytes arrive.
// Errors are thrown as the ECommError family; nothing here catches them.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/durations.h"
#include "platform/event_loop.h"
#include "platform/serial_device.h"

namespace z3u70 {

class ECommError : public std::runtime_error {
 public:
  explicit ECommError(const std::string& message) : std::runtime_error(message) {}
};

class ECommOpenError : public ECommError {
 public:
  // The message is the tool's own text, then (on its own line) what the
  // system said about the port and what fixes it.
  explicit ECommOpenError(int code, const std::string& detail = {});
  int ErrorCode;
};

class ECommReadWriteError : public ECommError {
 public:
  explicit ECommReadWriteError(int code);
  int ErrorCode;
};

enum class TCommParityBits { cpbNone, cpbOdd, cpbEven, cpbMark, cpbSpace };
enum class TCommByteSize { cbs4, cbs5, cbs6, cbs7, cbs8 };
enum class TCommStopBits { csb1, csb15, csb2 };
enum class TCommFlowControl { cfcDtrDsr, cfcRtsCts, cfcXonXoff };
enum class TCommEvents {
  evRxchar,
  evRxflag,
  evTxempty,
  evCts,
  evDsr,
  evRlsd,
  evBreak,
  evErr,
  evRing,
  evPerr
};
using TCommFlowControls = std::set<TCommFlowControl>;
using TCommEventMask = std::set<TCommEvents>;

class TComm {
 public:
  // With a loop, SendBreak holds the break for 500 ms on a timer; without
  // one the break is set and cleared at once (nothing here may sleep).
  explicit TComm(SerialDeviceFactory& factory, EventLoop* loop = nullptr);
  ~TComm();
  TComm(const TComm&) = delete;
  TComm& operator=(const TComm&) = delete;

  // Published properties.
  std::uint8_t Port() const { return port_; }
  void SetPort(std::uint8_t n) { port_ = n; }
  std::int32_t BaudRate() const { return baudRate_; }
  void SetBaudRate(std::int32_t v);
  std::uint16_t BaudRateUserDefined() const { return baudRateUserDefined_; }
  void SetBaudRateUserDefined(std::uint16_t v);
  TCommParityBits ParityBits() const { return parity_; }
  void SetParityBits(TCommParityBits v);
  TCommByteSize ByteSize() const { return byteSize_; }
  void SetByteSize(TCommByteSize v);
  TCommStopBits StopBits() const { return stopBits_; }
  void SetStopBits(TCommStopBits v);
  const TCommFlowControls& FlowControls() const { return flow_; }
  void SetFlowControls(const TCommFlowControls& v);
  std::uint16_t InQueueSize() const { return inQueueSize_; }
  void SetInQueueSize(std::uint16_t v) { inQueueSize_ = v; }
  std::uint16_t OutQueueSize() const { return outQueueSize_; }
  void SetOutQueueSize(std::uint16_t v) { outQueueSize_ = v; }
  std::int32_t ReceiveNotifySize() const { return receiveNotifySize_; }
  void SetReceiveNotifySize(std::int32_t v);
  std::int32_t SendNotifySize() const { return sendNotifySize_; }
  void SetSendNotifySize(std::int32_t v);
  const TCommEventMask& EventMask() const { return eventMask_; }
  void SetEventMask(const TCommEventMask& v);
  bool DsrState() const;

  std::function<void(TComm& sender, const TCommEventMask& events)> OnCommEvent;
  std::function<void(TComm& sender, std::uint16_t size)> OnCommReceive;
  std::function<void(TComm& sender, std::uint16_t size)> OnCommTransmit;
  // The open device failed (unplugged adapter, lost connection); the port is
  // closed by then. Not part of the original component: a port that vanishes
  // must be reported, not left looking open.
  std::function<void(TComm& sender, const std::string& why)> OnCommLost;

  void Open();
  // Why the last Open failed, in the system's words and naming the port
  // (empty after a successful open). The exception keeps the tool's own text.
  const std::string& LastOpenError() const { return lastOpenError_; }
  // Its errno value (0 after a successful open; -1 when the system gave none).
  int LastOpenErrorCode() const { return lastOpenErrorCode_; }
  // The port's name as the adjuster gave it.
  std::string PortName() const { return factory_.displayName(port_); }
  // True while the device is still making its connection.
  bool Connecting() const { return device_ && device_->connecting(); }
  void Close();
  bool IsOpen() const { return device_ != nullptr; }
  void Write(const std::uint8_t* data, std::size_t count);
  // Waits up to timeoutMs until everything written has left for the line;
  // true when it has (or the port is closed).
  bool Drain(int timeoutMs);
  // The pace of the line behind the port (SerialDevice::lineBaud); 0 when
  // it is not known or no port is open.
  int LineBaud() const;
  // Reads up to count bytes that have arrived; returns how many were read
  // (fewer when fewer were waiting, e.g. when a nested notification took
  // them). The rest of the buffer is left untouched.
  std::size_t Read(std::uint8_t* buffer, std::size_t count);
  void SendString(const std::string& text);
  // Sets the break state and clears it kBreakMs later (see the constructor).
  void SendBreak();
  static constexpr int kBreakMs = durations::kBreakMs;

 protected:
  virtual void DoCommEvent(std::uint32_t eventFlags);
  virtual void DoCommReceive();
  virtual void DoCommTransmit();

 private:
  // What the properties ask of the device.
  LineSettings lineSettings() const;
  void applyToDevice();
  // Closes the port and hands back the closed device.
  std::unique_ptr<SerialDevice> closeDevice();

  SerialDeviceFactory& factory_;
  EventLoop* loop_;
  std::unique_ptr<SerialDevice> device_;
  std::unique_ptr<Timer> breakTimer_;
  std::uint8_t port_ = 1;
  std::int32_t baudRate_ = 9600;
  std::uint16_t baudRateUserDefined_ = 9600;
  TCommParityBits parity_ = TCommParityBits::cpbNone;
  TCommByteSize byteSize_ = TCommByteSize::cbs8;
  TCommStopBits stopBits_ = TCommStopBits::csb1;
  TCommFlowControls flow_{TCommFlowControl::cfcRtsCts};
  std::uint16_t inQueueSize_ = 4096;
  std::uint16_t outQueueSize_ = 4096;
  std::int32_t receiveNotifySize_ = 3072;
  std::int32_t sendNotifySize_ = 1024;
  TCommEventMask eventMask_;
  std::string lastOpenError_;
  int lastOpenErrorCode_ = 0;
};

}  // namespace z3u70
