// The product's devices against real endpoints: a serial port on a
// pseudo-terminal and a serial device server played by a local TCP server.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/qt_ports.h"
#include "platform/qt/qt_serial_device.h"

namespace z3u70 {
namespace {

QCoreApplication& app() {
  // Made once, on the first call, and never deleted, so every test shares one application object.
  // argc and argv are static because QCoreApplication keeps references to them for its whole life.
  static QCoreApplication* a = [] {
    static int argc = 1;
    static char name[] = "test_port";
    static char* argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
  }();
  return *a;
}

// Runs the loop until cond holds or the (generous) time is up.
bool runUntil(const std::function<bool()>& cond, int ms = 10000) {
  // Checks cond, then processes events for up to 50 ms at a time; returns false once ms
  // milliseconds pass without cond holding.
  QDeadlineTimer deadline(ms);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

std::string readAll(SerialDevice& d) {
  std::string s;
  std::uint8_t buf[64];
  // Drains the device until read returns 0, so the result holds everything that had arrived.
  for (std::size_t n; (n = d.read(buf, sizeof buf)) > 0;) s.append(reinterpret_cast<char*>(buf), n);
  return s;
}

// The test plays the far end on the master side of the pseudo-terminal; the device under test
// opens the slave by its name.
class PtySerial : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ensures the application object exists before any Qt device is made.
    app();
    char name[128] = {};
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    path_ = name;
  }
  void TearDown() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  std::string fromMaster(std::size_t n) {
    std::string s;
    QDeadlineTimer deadline(10000);
    // Up to 10 s, Qt events are processed between 50 ms polls of the master, so the device's
    // output can go out while the test waits for it.
    while (s.size() < n && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[64];
      const ssize_t got = read(master_, buf, sizeof buf);
      if (got > 0) s.append(buf, static_cast<std::size_t>(got));
    }
    return s;
  }
  int master_ = -1, slave_ = -1;
  std::string path_;
};

TEST_F(PtySerial, OpensExclusivelyCarriesBytesAndCountsAsConnected) {
  QtSerialDevice dev(path_);
  ASSERT_TRUE(dev.open()) << dev.openError();
  dev.applySettings(LineSettings{});
  // A pseudo-terminal has no modem lines: no DSR to report.
  EXPECT_EQ(dev.dsr(), std::nullopt);

  // A second device on the same path must fail to open while the first holds it.
  QtSerialDevice second(path_);
  EXPECT_FALSE(second.open()) << "a port in use must not open twice";

  const std::uint8_t out[] = {0x02, 0x31, 0x60};
  ASSERT_TRUE(dev.write(out, sizeof out));
  EXPECT_EQ(fromMaster(3), std::string("\x02\x31\x60", 3));

  int arrivals = 0;
  dev.setReadyRead([&] { ++arrivals; });
  ASSERT_EQ(write(master_, "\xA0\x60", 2), 2);
  // Waits for both bytes and at least one ready-read call, so the callback is shown to fire on
  // arrival.
  ASSERT_TRUE(runUntil([&] { return dev.bytesAvailable() >= 2 && arrivals > 0; }));
  EXPECT_EQ(readAll(dev), std::string("\xA0\x60", 2));

  dev.close();
  EXPECT_FALSE(dev.isOpen());
  EXPECT_FALSE(dev.write(out, sizeof out));
  // Once dev is closed, the same path opens for another device, so closing releases the port.
  EXPECT_TRUE(second.open()) << "closed, the port is free again: " << second.openError();
}

TEST_F(PtySerial, FarEndGoneIsReportedOnceAndClosesThePort) {
  QtSerialDevice dev(path_);
  ASSERT_TRUE(dev.open()) << dev.openError();
  std::vector<std::string> errors;
  dev.setOnError([&](const std::string& why) { errors.push_back(why); });
  close(slave_);
  slave_ = -1;
  // Both ends are closed so the device sees a hang-up; the descriptors are set to -1 so TearDown
  // does not close them again.
  close(master_);
  master_ = -1;
  ASSERT_TRUE(runUntil([&] { return !errors.empty(); }));
  // A dead port left open signals again on every pass of the loop; nothing
  // more may reach the logic.
  for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
  // Exactly one error in spite of the extra passes, and the port is closed as part of reporting
  // it.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(dev.isOpen());
}

TEST(QtSerialDevice, MissingDeviceDoesNotOpen) {
  app();
  QtSerialDevice dev("/dev/z3u70-no-such-port");
  EXPECT_FALSE(dev.open());
  EXPECT_FALSE(dev.openError().empty());
}

TEST(QtTcpDevice, CarriesBytesBothWaysAndReportsTheServerGoing) {
  app();
  QTcpServer server;
  // Port 0 lets the system pick a free port, which serverPort() then reports.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QtTcpDevice dev("127.0.0.1", server.serverPort());
  ASSERT_TRUE(dev.open()) << dev.openError();
  EXPECT_EQ(dev.dsr(), std::nullopt);
  ASSERT_TRUE(runUntil([&] { return server.hasPendingConnections(); }));
  // The server's side of the connection, owned here so it is closed and freed when the test ends.
  std::unique_ptr<QTcpSocket> far(server.nextPendingConnection());

  const std::uint8_t out[] = {0x02, 0x31, 0x60};
  ASSERT_TRUE(dev.write(out, sizeof out));
  ASSERT_TRUE(runUntil([&] { return far->bytesAvailable() >= 3; }));
  EXPECT_EQ(far->readAll(), QByteArray("\x02\x31\x60", 3));

  int arrivals = 0;
  std::vector<std::string> errors;
  dev.setReadyRead([&] { ++arrivals; });
  dev.setOnError([&](const std::string& why) { errors.push_back(why); });
  far->write("\xA0\x60", 2);
  ASSERT_TRUE(runUntil([&] { return arrivals > 0 && dev.bytesAvailable() >= 2; }));
  EXPECT_EQ(readAll(dev), std::string("\xA0\x60", 2));

  far->close();
  // The server closing its side must reach the device as exactly one error, leaving it closed and
  // refusing further writes.
  ASSERT_TRUE(runUntil([&] { return !errors.empty(); }));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(dev.isOpen());
  EXPECT_FALSE(dev.write(out, sizeof out));
}

TEST(QtTcpDevice, NobodyListeningDoesNotOpen) {
  app();
  quint16 port;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // The probe ends at the brace, so the port was free a moment ago and now nothing listens on
    // it.
    port = probe.serverPort();
  }
  // The connection is made in the background; its failure comes as the
  // device's error, with the cause and what to check.
  QtTcpDevice dev("127.0.0.1", port);
  std::string why;
  dev.setOnError([&why](const std::string& w) { why = w; });
  // open succeeds at once because the connection is only started; connecting() shows it is still
  // pending.
  ASSERT_TRUE(dev.open());
  EXPECT_TRUE(dev.connecting());
  QElapsedTimer t;
  t.start();
  while (why.empty() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_NE(why.find("connection refused"), std::string::npos) << why;
  // The device keeps the system error number as well as the text.
  EXPECT_EQ(dev.openErrorCode(), ECONNREFUSED);
  EXPECT_FALSE(dev.isOpen());
}

TEST(PortNames, AsTheUserKnowsThem) {
  using T = PortAddress::Type;
  // Off Windows, COMn maps to /dev/ttyS(n-1) whatever its case (COM1 → ttyS0, com3 → ttyS2); on
  // Windows the name stays as given. A TCP name needs both a host and a port no greater than
  // 65535, and a bracketed IPv6 host is returned without its brackets.
  const struct {
    const char* name;
    bool windows;
    T type;
    const char* device;
    const char* host;
    int port;
  } cases[] = {
      {"COM1", false, T::Serial, "/dev/ttyS0", "", 0},
      {"com3", false, T::Serial, "/dev/ttyS2", "", 0},
      {"COM3", true, T::Serial, "COM3", "", 0},
      {"/dev/ttyUSB0", false, T::Serial, "/dev/ttyUSB0", "", 0},
      {"/dev/pts/7", false, T::Serial, "/dev/pts/7", "", 0},
      {"tcp://10.0.0.5:4001", false, T::Tcp, "", "10.0.0.5", 4001},
      {"tcp://moxa.local:950", true, T::Tcp, "", "moxa.local", 950},
      {"tcp://[::1]:4001", false, T::Tcp, "", "::1", 4001},
      {"tcp://10.0.0.5", false, T::None, "", "", 0},
      {"tcp://10.0.0.5:70000", false, T::None, "", "", 0},
      {"tcp://:4001", false, T::None, "", "", 0},
      {"COM0", false, T::Serial, "COM0", "", 0},  // not a port number: taken as a device name
      {"", false, T::None, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PortAddress a = parsePortName(c.name, c.windows);
    EXPECT_EQ(a.type, c.type);
    EXPECT_EQ(a.device, c.device);
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.tcpPort, c.port);
    // Every name that gives Type::None must carry a problem text for the user.
    if (c.type == T::None) {
      EXPECT_FALSE(a.problem.empty());
    }
  }
}

TEST(PortNames, PortOneIsTheNamedPortTheOthersTheirComPorts) {
  // Port 1 takes the name given, if any; every other number maps to its own COM port, as port 2
  // gives /dev/ttyS1 though a name was given. Port 0 resolves to nothing.
  EXPECT_EQ(resolvePort(1, std::nullopt, false).device, "/dev/ttyS0");
  EXPECT_EQ(resolvePort(1, std::nullopt, true).device, "COM1");
  EXPECT_EQ(resolvePort(1, std::string("/dev/ttyUSB1"), false).device, "/dev/ttyUSB1");
  EXPECT_EQ(resolvePort(2, std::string("/dev/ttyUSB1"), false).device, "/dev/ttyS1");
  EXPECT_EQ(resolvePort(0, std::nullopt, false).type, PortAddress::Type::None);
}

}  // namespace
}  // namespace z3u70
