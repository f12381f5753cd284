#include "link/comm.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace z3u70 {

namespace {
std::string formatCode(const char* fmt, int code) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, code);
  return buf;
}

// Settings-record flag bits (the Windows DCB layout the properties map to).
constexpr std::uint32_t kFlagBinaryAndParity = 0x0003;
constexpr std::uint32_t kFlagDtrOn = 0x0010;
constexpr std::uint32_t kFlagDtrHandshake = 0x0028;  // DTR handshake + DSR output flow
constexpr std::uint32_t kFlagXonXoff = 0x0300;
constexpr std::uint32_t kFlagRtsOn = 0x1000;
constexpr std::uint32_t kFlagRtsHandshake = 0x2004;  // RTS handshake + CTS output flow
constexpr std::uint32_t kFlagBits2to14 = 0x7FFC;

// Error number reported when the device refuses a write or break request;
// the devices behind SerialDevice report no finer cause.
constexpr int kDeviceRefused = EIO;
}  // namespace

ECommOpenError::ECommOpenError(int code, const std::string& detail)
    : ECommError(formatCode("オープンエラー ErrorCode = %d", code) + (detail.empty() ? "" : "\n" + detail)),
      ErrorCode(code) {}

ECommReadWriteError::ECommReadWriteError(int code)
    : ECommError(formatCode("入出力エラー ErrorCode = %d", code)), ErrorCode(code) {}

TComm::TComm(SerialDeviceFactory& factory, EventLoop* loop) : factory_(factory), loop_(loop) {
  if (loop_)
    breakTimer_ = loop_->createTimer(kBreakMs, [this] {
      breakTimer_->setEnabled(false);
      if (device_) device_->setBreak(false);
    });
}

TComm::~TComm() {
  Close();
}

void TComm::SetBaudRate(std::int32_t v) {
  baudRate_ = v;
  if (device_) {
    record_.baudRate = static_cast<std::uint32_t>(baudRate_ == -1 ? baudRateUserDefined_ : baudRate_);
    applyToDevice();
  }
}

void TComm::SetBaudRateUserDefined(std::uint16_t v) {
  baudRateUserDefined_ = v;
  SetBaudRate(-1);
}

void TComm::SetParityBits(TCommParityBits v) {
  parity_ = v;
  if (device_) {
    record_.parity = static_cast<std::uint8_t>(v);
    applyToDevice();
  }
}

void TComm::SetByteSize(TCommByteSize v) {
  byteSize_ = v;
  if (device_) {
    record_.byteSize = static_cast<std::uint8_t>(static_cast<int>(v) + 4);
    applyToDevice();
  }
}

void TComm::SetStopBits(TCommStopBits v) {
  stopBits_ = v;
  if (device_) {
    record_.stopBits = static_cast<std::uint8_t>(v);
    applyToDevice();
  }
}

void TComm::SetFlowControls(const TCommFlowControls& v) {
  flow_ = v;
  if (!device_) return;
  std::uint32_t f = record_.flags & ~kFlagBits2to14;
  f |= flow_.count(TCommFlowControl::cfcRtsCts) ? kFlagRtsHandshake : kFlagRtsOn;
  f |= flow_.count(TCommFlowControl::cfcDtrDsr) ? kFlagDtrHandshake : kFlagDtrOn;
  if (flow_.count(TCommFlowControl::cfcXonXoff)) f |= kFlagXonXoff;
  f |= kFlagBinaryAndParity;
  record_.flags = f;
  record_.xonChar = 0x11;
  record_.xoffChar = 0x13;
  applyToDevice();
}

void TComm::SetReceiveNotifySize(std::int32_t v) {
  receiveNotifySize_ = v;
  if (device_) {
    record_.xoffLim = static_cast<std::uint16_t>(inQueueSize_ - receiveNotifySize_);
    applyToDevice();
  }
}

void TComm::SetSendNotifySize(std::int32_t v) {
  sendNotifySize_ = v;
  if (device_) {
    record_.xonLim = static_cast<std::uint16_t>(sendNotifySize_);
    applyToDevice();
  }
}

void TComm::SetEventMask(const TCommEventMask& v) {
  eventMask_ = v;
  if (!device_) return;
  std::uint32_t m = 0;
  for (auto e : eventMask_) m |= 1u << static_cast<int>(e);
  // The receive watcher keeps its own event in the mask.
  record_.eventMask = m | kEvRxchar;
}

bool TComm::DsrState() const {
  if (!device_) return false;
  // A device that cannot report DSR (pseudo-terminal, TCP) counts as connected.
  return device_->dsr().value_or(true);
}

void TComm::applyToDevice() {
  if (!device_) return;
  LineSettings s;
  s.baudRate = static_cast<std::int32_t>(record_.baudRate);
  s.dataBits = record_.byteSize;
  s.parity = record_.parity;
  s.stopBits = record_.stopBits;
  s.rtsCts = (record_.flags & kFlagRtsHandshake) == kFlagRtsHandshake;
  s.dtrDsr = (record_.flags & kFlagDtrHandshake) == kFlagDtrHandshake;
  s.xonXoff = (record_.flags & kFlagXonXoff) == kFlagXonXoff;
  device_->applySettings(s);
}

void TComm::applyAll() {
  SetBaudRate(baudRate_);
  SetByteSize(byteSize_);
  SetParityBits(parity_);
  SetStopBits(stopBits_);
  SetFlowControls(flow_);
  SetReceiveNotifySize(receiveNotifySize_);
  SetSendNotifySize(sendNotifySize_);
  SetEventMask(eventMask_);
}

void TComm::Open() {
  if (device_) return;
  auto dev = factory_.create(port_);
  if (!dev) {
    lastOpenError_ = factory_.unavailableReason(port_);
    throw ECommOpenError(EINVAL, lastOpenError_);
  }
  if (!dev->open()) {
    lastOpenError_ = dev->openError();
    if (lastOpenError_.empty()) lastOpenError_ = PortName() + ": cannot be opened";
    throw ECommOpenError(dev->openErrorCode(), lastOpenError_);
  }
  lastOpenError_.clear();
  device_ = std::move(dev);
  record_ = TCommLineRecord{};
  device_->purge();
  applyAll();
  // The receive watcher: the device announces arrivals on the UI loop.
  device_->setReadyRead([this] { DoCommReceive(); });
  device_->setOnError([this](const std::string& why) {
    // This runs inside the device's own notification: close it now, but let
    // the loop destroy it once the notification has returned.
    std::shared_ptr<SerialDevice> dead = closeDevice();
    if (loop_) loop_->post([dead] {});
    dead.reset();
    if (OnCommLost) OnCommLost(*this, why);
  });
  device_->setDtr(true);
}

void TComm::Close() {
  closeDevice();
}

std::unique_ptr<SerialDevice> TComm::closeDevice() {
  if (!device_) return nullptr;
  // Notifications stop before the device goes away.
  device_->setReadyRead(nullptr);
  device_->setOnError(nullptr);
  record_.eventMask = 0;
  if (breakTimer_) breakTimer_->setEnabled(false);
  device_->setDtr(false);
  // What came in goes; what was written still leaves, so that the last
  // command before a close (the reset, a drive's stop) reaches the camera.
  device_->purgeInput();
  device_->close();
  return std::move(device_);
}

void TComm::Write(const std::uint8_t* data, std::size_t count) {
  if (!device_) throw ECommError("通信が開始されていない。");
  if (count > outQueueSize_) throw ECommError("送信データ長が長すぎる。");
  if (!device_->write(data, count)) throw ECommReadWriteError(kDeviceRefused);
}

bool TComm::Drain(int timeoutMs) {
  return !device_ || device_->drain(timeoutMs);
}

std::size_t TComm::Read(std::uint8_t* buffer, std::size_t count) {
  if (!device_) throw ECommError("通信が開始されていない。");
  std::size_t got = 0;
  while (got < count) {
    const std::size_t n = device_->read(buffer + got, count - got);
    if (n == 0) break;  // nothing more has arrived
    got += n;
  }
  return got;
}

void TComm::SendString(const std::string& text) {
  Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void TComm::SendBreak() {
  if (!device_) throw ECommError("通信が開始されていない。");
  if (!device_->setBreak(true)) throw ECommReadWriteError(kDeviceRefused);
  if (!breakTimer_) {
    device_->setBreak(false);
    return;
  }
  // A second break while one is held extends it to 500 ms from now.
  breakTimer_->setEnabled(false);
  breakTimer_->setEnabled(true);
}

void TComm::DoCommEvent(std::uint32_t flags) {
  if (!device_ || !OnCommEvent) return;
  TCommEventMask events;
  for (auto e : {TCommEvents::evRxflag, TCommEvents::evCts, TCommEvents::evDsr, TCommEvents::evRlsd,
                 TCommEvents::evBreak, TCommEvents::evErr, TCommEvents::evRing})
    if (flags & (1u << static_cast<int>(e))) events.insert(e);
  OnCommEvent(*this, events);
}

void TComm::DoCommReceive() {
  if (!device_ || !OnCommReceive) return;
  const std::size_t n = device_->bytesAvailable();
  if (n > 0) OnCommReceive(*this, static_cast<std::uint16_t>(n > 0xFFFF ? 0xFFFF : n));
}

void TComm::DoCommTransmit() {
  if (!device_ || !OnCommTransmit) return;
  OnCommTransmit(*this, 0);
}

}  // namespace z3u70
