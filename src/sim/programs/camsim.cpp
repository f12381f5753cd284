// z3u70-camsim: the simulated camera as a program, on a pseudo-terminal or a
// TCP port (raw bytes, as a serial device server offers them), so that the
// real tool can be run and tested against it across processes.
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "platform/qt/pty_camera_end.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"
#include "sim/programs/camsim_options.h"
#include "sim/sim_camera.h"
#include "transfer/file_io.h"

namespace {

using z3u70::SerialDevice;

// One accepted TCP connection.
class TcpDevice : public SerialDevice {
 public:
  explicit TcpDevice(QTcpSocket* s) : s_(s) {
    s_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(s_, &QTcpSocket::readyRead, [this] {
      if (onReadyRead_) z3u70::QtEventLoop::guarded(onReadyRead_);
    });
    QObject::connect(s_, &QTcpSocket::disconnected, [this] {
      if (auto cb = onError_) z3u70::QtEventLoop::guarded([cb] { cb("connection closed"); });
    });
  }
  ~TcpDevice() override {
    QObject::disconnect(s_, nullptr, nullptr, nullptr);
    s_->abort();
    s_->deleteLater();
  }
  bool open() override { return true; }
  void close() override { onReadyRead_ = nullptr; }
  bool isOpen() const override { return s_->state() == QAbstractSocket::ConnectedState; }
  void applySettings(const z3u70::LineSettings&) override {}
  void purge() override { s_->readAll(); }
  bool write(const std::uint8_t* data, std::size_t count) override {
    const bool ok = s_->write(reinterpret_cast<const char*>(data), static_cast<qint64>(count)) ==
                    static_cast<qint64>(count);
    s_->flush();
    return ok;
  }
  std::size_t bytesAvailable() const override { return static_cast<std::size_t>(s_->bytesAvailable()); }
  std::size_t read(std::uint8_t* data, std::size_t count) override {
    const qint64 n = s_->read(reinterpret_cast<char*>(data), static_cast<qint64>(count));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  std::optional<bool> dsr() const override { return std::nullopt; }
  void setDtr(bool) override {}
  bool setBreak(bool) override { return true; }
  void setReadyRead(std::function<void()> cb) override { onReadyRead_ = std::move(cb); }
  void setOnError(std::function<void(const std::string&)> cb) override { onError_ = std::move(cb); }

 private:
  QTcpSocket* s_;
  std::function<void()> onReadyRead_;
  std::function<void(const std::string&)> onError_;
};

// An address and port as a client names them: an IPv6 address in brackets.
std::string endpoint(const QHostAddress& address, quint16 port) {
  const std::string a = address.toString().toStdString();
  return (address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + a + "]" : a) + ":" +
         std::to_string(port);
}

// Whether the client of this connection has gone, though the loop may not
// have read its end yet: a client that closes and connects again at once
// takes the line anew instead of being refused by its own old connection.
bool clientGone(QTcpSocket& s) {
  if (s.state() != QAbstractSocket::ConnectedState) return true;
  pollfd p{static_cast<int>(s.socketDescriptor()), POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int signalPipe[2] = {-1, -1};
void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto fail = [](const std::string& why) {
    std::cerr << "z3u70-camsim: " << why << "\n" << z3u70::sim::camsimUsage();
    return 2;
  };
  z3u70::sim::CamsimOptions args;
  try {
    args = z3u70::sim::parseCamsimArgs(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const z3u70::sim::CamsimUsageError& e) {
    return fail(e.what());
  }
  if (args.help) {
    std::cout << z3u70::sim::camsimUsage();
    return 0;
  }
  z3u70::sim::SimOptions& options = args.sim;
  // Nothing here reads the record of commands, and a camera left running for
  // a day must not grow with every one.
  options.keepReceived = false;
  // A hang-up ends the program as SIGTERM would (the EEPROM still goes to
  // --dump), which closes the line under the tool.
  options.onHangup = [] { QCoreApplication::quit(); };

  const auto start = std::chrono::steady_clock::now();
  options.clockUs = [start] {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
        .count();
  };

  // Paced answers leave when their last byte would have, to the microsecond:
  // the loop's timers count whole milliseconds, which at 115200 baud is a
  // third of an exchange.
  const int wakeFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  std::function<void()> wake;
  std::unique_ptr<QSocketNotifier> wakeNotifier;
  if (wakeFd >= 0) {
    wakeNotifier = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
    QObject::connect(wakeNotifier.get(), &QSocketNotifier::activated, [&] {
      std::uint64_t expirations = 0;
      [[maybe_unused]] auto n = ::read(wakeFd, &expirations, sizeof expirations);
      if (auto w = wake) z3u70::QtEventLoop::guarded(w);
    });
    options.wakeAt = [&, clock = options.clockUs](std::int64_t atUs, std::function<void()> fn) {
      wake = std::move(fn);
      const std::int64_t inUs = std::max<std::int64_t>(atUs - clock(), 1);
      itimerspec t{};
      t.it_value.tv_sec = static_cast<time_t>(inUs / 1'000'000);
      t.it_value.tv_nsec = static_cast<long>(inUs % 1'000'000 * 1000);
      timerfd_settime(wakeFd, 0, &t, nullptr);
    };
  }

  // Files that cannot be written are refused before the line is offered:
  // a camera that turns out at its end to have nowhere for its EEPROM, or
  // that waits for ever on a FIFO for its log, serves nobody.
  auto fileProblem = [](const std::string& path, const std::string& why) {
    std::cerr << "z3u70-camsim: cannot write " << path << ": " << why << "\n";
    return 2;
  };
  if (!args.dumpFile.empty())
    if (const std::string why = z3u70::whyNotReplaceable(args.dumpFile); !why.empty())
      return fileProblem(args.dumpFile, why);
  std::unique_ptr<z3u70::FileOutStream> logFile;
  if (!args.logFile.empty()) {
    std::string why;
    logFile = z3u70::openLogFile(args.logFile, z3u70::OpenFor::Rewriting, why);
    if (!logFile) return fileProblem(args.logFile, why);
    options.log = logFile.get();
  }

  z3u70::QtEventLoop loop;
  z3u70::sim::SimCamera camera(loop, nullptr, options);
  z3u70::sim::armFaults(camera, args.faults);
  if (!args.eepromFile.empty()) {
    // Read and checked whole, as the tool reads a file before a restore.
    const auto file = z3u70::adjust::readFileBytes(args.eepromFile, z3u70::adjust::kAdjustFileLimit);
    const std::string error = file.error.empty() ? camera.state().loadAdjustFile(file.bytes) : file.error;
    if (!error.empty()) return fail(args.eepromFile + ": " + error);
    camera.state().reset(0);
  }

  // Ready for SIGTERM before the line is announced: a client that stops us
  // as soon as it has read the announcement still gets --dump.
  if (::pipe(signalPipe) != 0) return fail("pipe");
  QSocketNotifier quitNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&quitNotifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);

  QTcpServer server;
  QPointer<QTcpSocket> served;  // the client the camera's line is on
  if (args.pty) {
    std::unique_ptr<z3u70::PtyCameraEnd> pty;
    try {
      pty = z3u70::PtyCameraEnd::openNew();
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    const std::string name = pty->path();
    camera.attach(std::move(pty));
    std::cout << "pty " << name << std::endl;
  } else {
    const QHostAddress host(QString::fromStdString(args.tcpHost));
    if (!server.listen(host, static_cast<quint16>(args.tcpPort)))
      return fail("cannot listen on " + endpoint(host, static_cast<quint16>(args.tcpPort)) + ": " +
                  server.errorString().toStdString());
    // The camera has one line: a second client while one is served is let
    // in and closed at once, so that it learns at once, and the first keeps
    // the line.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        if (served && !clientGone(*served)) {
          std::cerr << "z3u70-camsim: refused a second client, " << endpoint(s->peerAddress(), s->peerPort())
                    << ": " << endpoint(served->peerAddress(), served->peerPort()) << " holds the line"
                    << std::endl;
          s->close();
          s->deleteLater();
          continue;
        }
        served = s;
        camera.attach(std::make_unique<TcpDevice>(s));
      }
    });
    std::cout << "tcp " << endpoint(server.serverAddress(), server.serverPort()) << std::endl;
  }

  const int rc = app.exec();
  // A command that reached the camera's wire just before the end is taken.
  camera.takeWhatArrived();
  // The line goes first, while the server still holds the connection it
  // serves: torn down after the server, it would close a socket that is gone.
  camera.attach(nullptr);
  if (!args.dumpFile.empty()) {
    const auto dumped = z3u70::replaceFile(args.dumpFile, camera.state().adjustFileText());
    if (!dumped.written()) {
      std::cerr << "z3u70-camsim: cannot write " << args.dumpFile << ": " << dumped.why << "\n";
      return 1;
    }
  }
  return rc;
}
