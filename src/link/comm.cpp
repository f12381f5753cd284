#include "link/comm.h"

#include <cerrno>
#include <vector>

#include "platform/translate.h"

namespace z3u70 {

namespace {
// The message in the user's language with the error code in the place of
// its "%d". The text comes from a translation file, so it is never used as
// a printf format.
std::string withCode(const char* source, int code) {
  std::string text = trText("link", source);
  const auto at = text.find("%d");
  if (at == std::string::npos) return text + " " + std::to_string(code);
  return text.replace(at, 2, std::to_string(code));
}

std::string notStarted() {
  return trText("link", "通信が開始されていない。");
}

// Error number reported when the device refuses a write or break request;
// the devices behind SerialDevice report no finer cause.
constexpr int kDeviceRefused = EIO;
}  // namespace

ECommOpenError::ECommOpenError(int code, const std::string& detail)
    : ECommError(withCode(Z3U70_TR_NOOP("link", "オープンエラー ErrorCode = %d"), code) +
                 (detail.empty() ? "" : "\n" + detail)),
      ErrorCode(code) {}

ECommReadWriteError::ECommReadWriteError(int code)
    : ECommError(withCode(Z3U70_TR_NOOP("link", "入出力エラー ErrorCode = %d"), code)), ErrorCode(code) {}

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

// The properties are stored; an open port takes each change at once. The
// device is told what it can act on: speed, data bits, parity, stop bits
// and the handshakes. The queue limits and the event mask are the
// component's own (the receive watcher always watches for received bytes).
void TComm::SetBaudRate(std::int32_t v) {
  baudRate_ = v;
  applyToDevice();
}

void TComm::SetBaudRateUserDefined(std::uint16_t v) {
  baudRateUserDefined_ = v;
  SetBaudRate(-1);
}

void TComm::SetParityBits(TCommParityBits v) {
  parity_ = v;
  applyToDevice();
}

void TComm::SetByteSize(TCommByteSize v) {
  byteSize_ = v;
  applyToDevice();
}

void TComm::SetStopBits(TCommStopBits v) {
  stopBits_ = v;
  applyToDevice();
}

void TComm::SetFlowControls(const TCommFlowControls& v) {
  flow_ = v;
  applyToDevice();
}

void TComm::SetReceiveNotifySize(std::int32_t v) {
  receiveNotifySize_ = v;
}

void TComm::SetSendNotifySize(std::int32_t v) {
  sendNotifySize_ = v;
}

void TComm::SetEventMask(const TCommEventMask& v) {
  eventMask_ = v;
}

bool TComm::DsrState() const {
  if (!device_) return false;
  // A device that cannot report DSR (pseudo-terminal, TCP) counts as connected.
  return device_->dsr().value_or(true);
}

LineSettings TComm::lineSettings() const {
  LineSettings s;
  s.baudRate = baudRate_ == -1 ? baudRateUserDefined_ : baudRate_;
  s.dataBits = static_cast<int>(byteSize_) + 4;
  s.parity = static_cast<int>(parity_);
  s.stopBits = static_cast<int>(stopBits_);
  s.rtsCts = flow_.count(TCommFlowControl::cfcRtsCts) != 0;
  s.dtrDsr = flow_.count(TCommFlowControl::cfcDtrDsr) != 0;
  s.xonXoff = flow_.count(TCommFlowControl::cfcXonXoff) != 0;
  return s;
}

void TComm::applyToDevice() {
  if (device_) device_->applySettings(lineSettings());
}

void TComm::Open() {
  if (device_) return;
  auto dev = factory_.create(port_);
  if (!dev) {
    lastOpenError_ = factory_.unavailableReason(port_);
    lastOpenErrorCode_ = EINVAL;
    throw ECommOpenError(EINVAL, lastOpenError_);
  }
  if (!dev->open()) {
    lastOpenError_ = dev->openError();
    if (lastOpenError_.empty()) lastOpenError_ = PortName() + ": cannot be opened";
    lastOpenErrorCode_ = dev->openErrorCode();
    throw ECommOpenError(dev->openErrorCode(), lastOpenError_);
  }
  lastOpenError_.clear();
  lastOpenErrorCode_ = 0;
  device_ = std::move(dev);
  device_->purge();
  applyToDevice();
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
  if (breakTimer_) breakTimer_->setEnabled(false);
  device_->setDtr(false);
  // What came in goes; what was written still leaves, so that the last
  // command before a close (the reset, a drive's stop) reaches the camera.
  device_->purgeInput();
  device_->close();
  return std::move(device_);
}

void TComm::Write(const std::uint8_t* data, std::size_t count) {
  if (!device_) throw ECommError(notStarted());
  if (count > outQueueSize_) throw ECommError(trText("link", "送信データ長が長すぎる。"));
  if (!device_->write(data, count)) throw ECommReadWriteError(kDeviceRefused);
}

bool TComm::Drain(int timeoutMs) {
  return !device_ || device_->drain(timeoutMs);
}

int TComm::LineBaud() const {
  return device_ ? device_->lineBaud() : 0;
}

std::size_t TComm::Read(std::uint8_t* buffer, std::size_t count) {
  if (!device_) throw ECommError(notStarted());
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
  if (!device_) throw ECommError(notStarted());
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
