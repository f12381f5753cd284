// z3u70-camsim: the simulated camera as a program, on a pseudo-terminal or a
// TCP port (raw bytes, as a serial device server offers them), so that the
// real tool can be run and tested against it across processes.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/qt/qt_event_loop.h"
#include "sim/sim_camera.h"

namespace {

using z3u70::SerialDevice;
using z3u70::sim::Fault;

const char* kUsage =
    "usage: z3u70-camsim (--pty | --tcp HOST:PORT) [options]\n"
    "  --pty               serve a new pseudo-terminal; prints \"pty PATH\"\n"
    "  --tcp HOST:PORT     listen for one connection at a time; port 0 picks a\n"
    "                      free port; prints \"tcp HOST:PORT\"\n"
    "  --log FILE          wire log: one line per frame in and out\n"
    "  --baud N            pace the line at N baud (10 bits a byte)\n"
    "  --seed N            seed of the camera's state (default 1)\n"
    "  --pal, --lo-res     a PAL or a low-resolution camera\n"
    "  --eeprom FILE       load the EEPROM from an adjustment data file\n"
    "  --dump FILE         write the EEPROM to an adjustment data file at exit\n"
    "  --fault KIND[:N]    every N-th reply (default 1: every reply) gets the fault;\n"
    "                      KIND: drop, bad-crc, no-etx, noise, acknak, split,\n"
    "                      bad-status, delay\n"
    "  --delay MS          how late the delay fault makes a reply (default 500)\n";

// A pseudo-terminal's master side. The program keeps the slave open too, so
// that a client closing it does not hang up the master.
class PtyDevice : public SerialDevice {
 public:
  PtyDevice(int master, int slave) : master_(master), slave_(slave) {
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      if (onReadyRead_) z3u70::QtEventLoop::guarded(onReadyRead_);
    });
  }
  ~PtyDevice() override {
    notifier_.reset();
    ::close(slave_);
    ::close(master_);
  }
  bool open() override { return true; }
  void close() override { notifier_->setEnabled(false); }
  bool isOpen() const override { return notifier_->isEnabled(); }
  void applySettings(const z3u70::LineSettings&) override {}
  void purge() override { tcflush(master_, TCIOFLUSH); }
  bool write(const std::uint8_t* data, std::size_t count) override {
    while (count > 0) {
      const ssize_t n = ::write(master_, data, count);
      if (n <= 0) return false;  // nobody reads and the terminal is full: the bytes are lost
      data += n;
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }
  std::size_t bytesAvailable() const override {
    int n = 0;
    return ioctl(master_, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  std::size_t read(std::uint8_t* data, std::size_t count) override {
    const ssize_t n = ::read(master_, data, count);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  std::optional<bool> dsr() const override { return std::nullopt; }
  void setDtr(bool) override {}
  bool setBreak(bool) override { return true; }
  void setReadyRead(std::function<void()> cb) override { onReadyRead_ = std::move(cb); }
  void setOnError(std::function<void(const std::string&)>) override {}

 private:
  int master_, slave_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onReadyRead_;
};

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

int signalPipe[2] = {-1, -1};
void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

bool parseFault(const std::string& text, Fault* fault, int* every) {
  static const std::pair<const char*, Fault> names[] = {
      {"drop", Fault::Drop},
      {"bad-crc", Fault::BadCrc},
      {"no-etx", Fault::NoEtx},
      {"noise", Fault::Noise},
      {"acknak", Fault::AckNak},
      {"split", Fault::Split},
      {"bad-status", Fault::BadStatus},
      {"delay", Fault::Delay},
  };
  const auto colon = text.find(':');
  const std::string name = text.substr(0, colon);
  *every = 1;
  if (colon != std::string::npos) {
    try {
      *every = std::stoi(text.substr(colon + 1));
    } catch (...) {
      return false;
    }
    if (*every < 1) return false;
  }
  for (const auto& [n, f] : names)
    if (name == n) {
      *fault = f;
      return true;
    }
  return false;
}

std::string readFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  *ok = static_cast<bool>(in);
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  z3u70::sim::SimOptions options;
  bool pty = false;
  std::string tcp, eepromFile, dumpFile;
  std::vector<std::pair<Fault, int>> faults;
  auto fail = [](const std::string& why) {
    std::cerr << "z3u70-camsim: " << why << "\n" << kUsage;
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    try {
      if (a == "--pty")
        pty = true;
      else if (a == "--tcp")
        tcp = value();
      else if (a == "--log")
        options.logPath = value();
      else if (a == "--baud")
        options.baud = std::stoi(value());
      else if (a == "--seed")
        options.seed = static_cast<std::uint32_t>(std::stoul(value()));
      else if (a == "--pal")
        options.model.pal = true;
      else if (a == "--lo-res")
        options.model.hiResolution = false;
      else if (a == "--eeprom")
        eepromFile = value();
      else if (a == "--dump")
        dumpFile = value();
      else if (a == "--delay")
        options.delayMs = std::stoi(value());
      else if (a == "--fault") {
        Fault f;
        int every;
        if (!parseFault(value(), &f, &every)) return fail("bad --fault");
        faults.emplace_back(f, every);
      } else if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      } else
        return fail("unknown option " + a);
    } catch (const std::exception&) {
      return fail("bad value for " + a);
    }
  }
  if (pty == !tcp.empty()) return fail("give one of --pty and --tcp");
  if (options.baud < 0) return fail("bad --baud");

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

  z3u70::QtEventLoop loop;
  z3u70::sim::SimCamera camera(loop, nullptr, options);
  for (auto [f, every] : faults) camera.every(f, every);
  if (!eepromFile.empty()) {
    bool ok = false;
    const std::string text = readFile(eepromFile, &ok);
    const std::string error = ok ? camera.state().loadAdjustFile(text) : "cannot read the file";
    if (!error.empty()) return fail(eepromFile + ": " + error);
    camera.state().reset(0);
  }

  QTcpServer server;
  if (pty) {
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
      return fail(std::string("openpty: ") + std::strerror(errno));
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);  // bytes pass unchanged: no echo, no line editing
    tcsetattr(slave, TCSANOW, &t);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    camera.attach(std::make_unique<PtyDevice>(master, slave));
    std::cout << "pty " << name << std::endl;
  } else {
    const auto colon = tcp.rfind(':');
    if (colon == std::string::npos) return fail("--tcp wants HOST:PORT");
    int port = -1;
    try {
      port = std::stoi(tcp.substr(colon + 1));
    } catch (...) {
    }
    if (port < 0 || port > 65535) return fail("bad port in --tcp");
    if (!server.listen(QHostAddress(QString::fromStdString(tcp.substr(0, colon))),
                       static_cast<quint16>(port)))
      return fail("cannot listen on " + tcp + ": " + server.errorString().toStdString());
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      while (QTcpSocket* s = server.nextPendingConnection()) camera.attach(std::make_unique<TcpDevice>(s));
    });
    std::cout << "tcp " << server.serverAddress().toString().toStdString() << ':' << server.serverPort()
              << std::endl;
  }

  if (::pipe(signalPipe) != 0) return fail("pipe");
  QSocketNotifier quitNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&quitNotifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);

  const int rc = app.exec();
  // The line goes first, while the server still holds the connection it
  // serves: torn down after the server, it would close a socket that is gone.
  camera.attach(nullptr);
  if (!dumpFile.empty()) {
    std::ofstream out(dumpFile + ".tmp", std::ios::binary | std::ios::trunc);
    out << camera.state().adjustFileText();
    out.close();
    if (!out || std::rename((dumpFile + ".tmp").c_str(), dumpFile.c_str()) != 0) {
      std::cerr << "z3u70-camsim: cannot write " << dumpFile << "\n";
      return 1;
    }
  }
  return rc;
}
