#include "platform/qt/qt_serial_device.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

#include "platform/durations.h"
#include "platform/port_problems.h"
#include "platform/qt/qt_event_loop.h"

namespace z3u70 {

namespace {

// The break is held this long however quickly the caller clears it.
constexpr qint64 kBreakHoldMs = durations::kBreakMs;

qint64 monotonicMs() {
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t.elapsed();
}

}  // namespace

// ---- queued delivery ---------------------------------------------------------

void QtDeviceNotifier::announceArrival() {
  if (arrivalPending_) return;  // one announcement covers everything queued until it runs
  arrivalPending_ = true;
  const unsigned gen = generation_;
  // Queued with this object as context: a device destroyed meanwhile drops it.
  QMetaObject::invokeMethod(
      this,
      [this, gen] {
        if (gen != generation_) return;
        arrivalPending_ = false;
        if (!onReadyRead_) return;
        auto cb = onReadyRead_;
        QtEventLoop::guarded(cb);
      },
      Qt::QueuedConnection);
}

void QtDeviceNotifier::announceFailure(const std::string& why) {
  if (failed_) return;  // a dead device reports once, however many errors follow
  failed_ = true;
  const unsigned gen = generation_;
  QMetaObject::invokeMethod(
      this,
      [this, gen, why] {
        if (gen != generation_ || !onError_) return;
        auto cb = onError_;
        QtEventLoop::guarded([&] { cb(why); });
      },
      Qt::QueuedConnection);
}

// ---- QtSerialDevice ------------------------------------------------------------

QtSerialDevice::QtSerialDevice(std::string name) : name_(std::move(name)) {
  port_.setPortName(QString::fromStdString(name_));
  QObject::connect(&port_, &QSerialPort::readyRead, &notifier_, [this] { notifier_.announceArrival(); });
  QObject::connect(&port_, &QSerialPort::errorOccurred, &notifier_,
                   [this](QSerialPort::SerialPortError e) { onPortError(e); });
}

QtSerialDevice::~QtSerialDevice() {
  close();
}

bool QtSerialDevice::open() {
  if (port_.isOpen()) return true;
  notifier_.invalidate();
  // QSerialPort opens exclusively: it takes the device's lock file and sets
  // TIOCEXCL, so a port held by another program counts as missing.
  if (!port_.open(QIODevice::ReadWrite)) {
    const auto said = port_.errorString();
    PortProblem p = PortProblem::Other;
    if (port_.error() == QSerialPort::DeviceNotFoundError) {
      p = PortProblem::NotFound;
    } else if (port_.error() == QSerialPort::PermissionError) {
      // Qt reports a port that another program holds (its lock file, or
      // the exclusive flag) as a permission error too; its text tells.
      const bool held = said.contains("busy", Qt::CaseInsensitive) ||
                        said.contains("in use", Qt::CaseInsensitive) ||
                        said.contains("lock", Qt::CaseInsensitive);
      p = held ? PortProblem::Busy : PortProblem::Permission;
    } else if (port_.error() == QSerialPort::OpenError) {
      p = PortProblem::Busy;  // already open
    }
    const auto d = describePortProblem(p, name_, said.toStdString());
    lastError_ = d.text;
    lastErrorCode_ = d.code;
    port_.clearError();
    return false;
  }
  lastError_.clear();
  lastErrorCode_ = -1;
  return true;
}

void QtSerialDevice::close() {
  notifier_.invalidate();
  lineBaud_ = 0;
  if (!port_.isOpen()) return;
  if (breakSince_ >= 0) port_.setBreakEnabled(false);
  breakSince_ = -1;
  port_.close();
  port_.clearError();
}

void QtSerialDevice::applySettings(const LineSettings& s) {
  if (!port_.isOpen()) return;
  port_.setBaudRate(s.baudRate);
  port_.setDataBits(static_cast<QSerialPort::DataBits>(std::clamp(s.dataBits, 5, 8)));
  static constexpr QSerialPort::Parity kParity[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                    QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                    QSerialPort::SpaceParity};
  port_.setParity(kParity[std::clamp(s.parity, 0, 4)]);
  static constexpr QSerialPort::StopBits kStop[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                    QSerialPort::TwoStop};
  port_.setStopBits(kStop[std::clamp(s.stopBits, 0, 2)]);
  // QSerialPort has no DTR/DSR handshake; the camera line never asks for it.
  port_.setFlowControl(s.rtsCts    ? QSerialPort::HardwareControl
                       : s.xonXoff ? QSerialPort::SoftwareControl
                                   : QSerialPort::NoFlowControl);
  // A setting the driver refuses (an odd speed on a USB adapter, 1.5 stop
  // bits) leaves the port as it was; the line still works or visibly fails.
  port_.clearError();
  lineBaud_ = dsr().has_value() ? s.baudRate : 0;
}

void QtSerialDevice::purge() {
  if (!port_.isOpen()) return;
  port_.clear(QSerialPort::AllDirections);
  port_.clearError();
}

void QtSerialDevice::purgeInput() {
  if (!port_.isOpen()) return;
  port_.clear(QSerialPort::Input);
  port_.clearError();
}

bool QtSerialDevice::write(const std::uint8_t* data, std::size_t count) {
  if (!port_.isOpen()) return false;
  const qint64 n = port_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(count));
  // Onto the line now, as far as it takes bytes without waiting, rather
  // than when the loop next turns: the start's first command does not wait
  // for the window to be drawn, nor any command for work queued before it.
  // A write error found here reaches the logic posted, as any other.
  port_.flush();
  return n == static_cast<qint64>(count);
}

bool QtSerialDevice::drain(int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (port_.isOpen() && port_.bytesToWrite() > 0) {
    const qint64 left = timeoutMs - t.elapsed();
    if (left <= 0 || !port_.waitForBytesWritten(static_cast<int>(left))) break;
  }
  if (!port_.isOpen()) return true;
  if (port_.bytesToWrite() > 0) return false;
#ifdef Q_OS_UNIX
  // And out of the driver's queue onto the line: a close purges what is
  // still queued there, the last command with it.
  ::tcdrain(static_cast<int>(port_.handle()));
#endif
  return true;
}

std::size_t QtSerialDevice::bytesAvailable() const {
  return port_.isOpen() ? static_cast<std::size_t>(port_.bytesAvailable()) : 0;
}

std::size_t QtSerialDevice::read(std::uint8_t* data, std::size_t count) {
  if (!port_.isOpen()) return 0;
  const qint64 n = port_.read(reinterpret_cast<char*>(data), static_cast<qint64>(count));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::optional<bool> QtSerialDevice::dsr() const {
  if (!port_.isOpen()) return false;
  const auto pins = port_.pinoutSignals();
  if (port_.error() != QSerialPort::NoError) {
    // A pseudo-terminal or a driver without modem lines: nothing to report.
    port_.clearError();
    return std::nullopt;
  }
  return (pins & QSerialPort::DataSetReadySignal) != 0;
}

void QtSerialDevice::setDtr(bool on) {
  if (!port_.isOpen()) return;
  port_.setDataTerminalReady(on);
  port_.clearError();  // a pseudo-terminal has no DTR line
}

bool QtSerialDevice::setBreak(bool on) {
  if (!port_.isOpen()) return false;
  if (on) {
    if (!port_.setBreakEnabled(true)) {
      port_.clearError();
      return false;
    }
    breakSince_ = monotonicMs();
    return true;
  }
  if (breakSince_ < 0) return true;
  const qint64 left = kBreakHoldMs - (monotonicMs() - breakSince_);
  breakSince_ = -1;
  if (left <= 0) return port_.setBreakEnabled(false);
  QTimer::singleShot(static_cast<int>(left), &notifier_, [this] {
    if (port_.isOpen() && breakSince_ < 0) port_.setBreakEnabled(false);
  });
  return true;
}

void QtSerialDevice::onPortError(QSerialPort::SerialPortError e) {
  switch (e) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError: {
      // The adapter was unplugged or the far end of a pseudo-terminal went
      // away; the port keeps signalling the same failure until it is closed.
      // It is closed from the loop, not inside its own signal, and reported once.
      if (failing_ || !port_.isOpen()) return;
      failing_ = true;
      const std::string why = "Serial port lost (" + name_ + ": " + port_.errorString().toStdString() + ")";
      QMetaObject::invokeMethod(
          &notifier_,
          [this, why] {
            failing_ = false;
            if (!port_.isOpen()) return;  // closed by the logic meanwhile
            port_.close();
            port_.clearError();
            notifier_.announceFailure(why);
          },
          Qt::QueuedConnection);
      return;
    }
    default:
      // Refused settings, unsupported queries: the answer of the call says it.
      return;
  }
}

// ---- QtTcpDevice ----------------------------------------------------------------

QtTcpDevice::QtTcpDevice(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {
  connectTimer_.setSingleShot(true);
  QObject::connect(&socket_, &QTcpSocket::readyRead, &notifier_, [this] {
    if (open_) notifier_.announceArrival();
  });
  QObject::connect(&socket_, &QTcpSocket::connected, &notifier_, [this] {
    connectTimer_.stop();
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // What the tool wrote while the connection was being made goes now.
    if (!held_.isEmpty()) socket_.write(held_);
    held_.clear();
  });
  auto failed = [this] {
    if (!open_) return;
    const bool wasConnecting = connecting();
    open_ = false;
    connectTimer_.stop();
    held_.clear();
    const std::string name = "tcp://" + host_ + ":" + std::to_string(port_);
    if (wasConnecting) {
      PortProblem p = PortProblem::Other;
      switch (socket_.error()) {
        case QAbstractSocket::ConnectionRefusedError: p = PortProblem::Refused; break;
        case QAbstractSocket::HostNotFoundError: p = PortProblem::HostUnknown; break;
        case QAbstractSocket::SocketTimeoutError: p = PortProblem::TimedOut; break;
        default: break;
      }
      if (timedOut_) p = PortProblem::TimedOut;
      const auto d = describePortProblem(p, name, socket_.errorString().toStdString());
      lastError_ = d.text;
      lastErrorCode_ = d.code;
      notifier_.announceFailure("cannot connect: " + d.text);
      socket_.abort();
      return;
    }
    const std::string why = name + ": " +
                            (socket_.error() == QAbstractSocket::RemoteHostClosedError
                                 ? std::string("connection closed by the server")
                                 : socket_.errorString().toStdString());
    notifier_.announceFailure("Connection lost (" + why + ")");
  };
  QObject::connect(&socket_, &QTcpSocket::disconnected, &notifier_, failed);
  QObject::connect(&socket_, &QTcpSocket::errorOccurred, &notifier_, failed);
  QObject::connect(&connectTimer_, &QTimer::timeout, &notifier_, [this, failed] {
    timedOut_ = true;
    failed();
  });
}

QtTcpDevice::~QtTcpDevice() {
  close();
}

bool QtTcpDevice::connecting() const {
  return open_ && socket_.state() != QAbstractSocket::ConnectedState;
}

bool QtTcpDevice::open() {
  if (open_) return true;
  notifier_.invalidate();
  // The connection is made in the background: the window must not freeze
  // while a server is slow to answer. A failure comes as a lost port.
  timedOut_ = false;
  held_.clear();
  socket_.connectToHost(QString::fromStdString(host_), port_);
  connectTimer_.start(kConnectTimeoutMs);
  open_ = true;
  lastError_.clear();
  lastErrorCode_ = -1;
  return true;
}

void QtTcpDevice::close() {
  notifier_.invalidate();
  connectTimer_.stop();
  held_.clear();
  if (!open_ && socket_.state() == QAbstractSocket::UnconnectedState) return;
  open_ = false;
  socket_.abort();
}

void QtTcpDevice::purge() {
  if (open_) socket_.readAll();
}

bool QtTcpDevice::write(const std::uint8_t* data, std::size_t count) {
  if (!open_) return false;
  if (connecting()) {
    held_.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    return true;
  }
  return socket_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(count)) ==
         static_cast<qint64>(count);
}

bool QtTcpDevice::drain(int timeoutMs) {
  QElapsedTimer t;
  t.start();
  // A connection still being made takes what was held for it first.
  while (open_ && connecting() && t.elapsed() < timeoutMs)
    socket_.waitForConnected(static_cast<int>(std::max<qint64>(timeoutMs - t.elapsed(), 1)));
  while (open_ && socket_.bytesToWrite() > 0) {
    const qint64 left = timeoutMs - t.elapsed();
    if (left <= 0 || !socket_.waitForBytesWritten(static_cast<int>(left))) break;
  }
  return !open_ || socket_.bytesToWrite() == 0;
}

std::size_t QtTcpDevice::bytesAvailable() const {
  return open_ ? static_cast<std::size_t>(socket_.bytesAvailable()) : 0;
}

std::size_t QtTcpDevice::read(std::uint8_t* data, std::size_t count) {
  if (!open_) return 0;
  const qint64 n = socket_.read(reinterpret_cast<char*>(data), static_cast<qint64>(count));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace z3u70
