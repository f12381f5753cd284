// TComm, the serial component, on an in-memory line: the line settings it
// gives the device, its errors and the life of a port.
#include "link/comm.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/manual_event_loop.h"
#include "platform/memory_serial.h"
#include "support/harness.h"

namespace z3u70 {
namespace {

using testing::MemoryPortFactory;
using Flow = TCommFlowControl;

// A camera line built in declaration order: the loop, then the pair driven by it, then the factory
// over the pair, then the camera's end taken out before TComm is built on the factory and loop.
// Reordering the members would hand a later one an unbuilt earlier one.
struct Line {
  ManualEventLoop loop;
  MemorySerialPair pair{loop};
  MemoryPortFactory ports{pair};
  std::unique_ptr<SerialDevice> camera = pair.takeB();
  TComm comm{ports, &loop};
  // The camera's end is opened and end A sees DSR, so by default the line looks like a switched-on
  // camera; tests that need otherwise change DSR after construction.
  Line() {
    camera->open();
    pair.setDsrSeenByA(true);
  }
};

TEST(TComm, OpensWithTheCameraLineSettingsAndRaisesDtr) {
  Line l;
  // The notify sizes are set before Open, so the check below also shows they leave the device's
  // line settings alone.
  l.comm.SetReceiveNotifySize(7168);  // as the main window sets them
  l.comm.SetSendNotifySize(8192);
  l.comm.Open();
  EXPECT_TRUE(l.pair.dtrOfA());
  const auto& s = l.pair.settingsOfA();
  EXPECT_EQ(s.baudRate, 9600);
  EXPECT_EQ(s.dataBits, 8);
  EXPECT_EQ(s.parity, 0);
  EXPECT_EQ(s.stopBits, 0);
  EXPECT_TRUE(s.rtsCts);
  EXPECT_FALSE(s.dtrDsr);
  EXPECT_FALSE(s.xonXoff);
}

// Flattens the settings into named fields (flags as 0 or 1) so a failed comparison prints which
// field differs.
std::map<std::string, std::int32_t> fields(const LineSettings& s) {
  return {{"baudRate", s.baudRate}, {"dataBits", s.dataBits}, {"parity", s.parity},  {"stopBits", s.stopBits},
          {"rtsCts", s.rtsCts},     {"dtrDsr", s.dtrDsr},     {"xonXoff", s.xonXoff}};
}

// Each case snapshots the settings of a freshly opened port, overlays only the fields it expects
// to change, runs its setter and compares all fields. An empty change list means the device must
// not be told anything. For "DTR/DSR", rtsCts goes from its default 1 to 0 and dtrDsr from 0 to 1,
// so a flow-control set replaces the old one rather than adding to it.
TEST(TComm, EachPropertyOfAnOpenPortChangesItsOwnFieldOfTheSettingsAndNoOther) {
  using Fields = std::map<std::string, std::int32_t>;
  struct Case {
    const char* what;
    std::function<void(TComm&)> set;
    Fields changed;  // what the device is told differently; nothing for the component's own values
  } cases[] = {
      {"BaudRate", [](TComm& c) { c.SetBaudRate(19200); }, {{"baudRate", 19200}}},
      {"BaudRateUserDefined", [](TComm& c) { c.SetBaudRateUserDefined(1234); }, {{"baudRate", 1234}}},
      {"ByteSize cbs4", [](TComm& c) { c.SetByteSize(TCommByteSize::cbs4); }, {{"dataBits", 4}}},
      {"ByteSize cbs7", [](TComm& c) { c.SetByteSize(TCommByteSize::cbs7); }, {{"dataBits", 7}}},
      {"ParityBits odd", [](TComm& c) { c.SetParityBits(TCommParityBits::cpbOdd); }, {{"parity", 1}}},
      {"ParityBits space", [](TComm& c) { c.SetParityBits(TCommParityBits::cpbSpace); }, {{"parity", 4}}},
      {"StopBits 1.5", [](TComm& c) { c.SetStopBits(TCommStopBits::csb15); }, {{"stopBits", 1}}},
      {"StopBits 2", [](TComm& c) { c.SetStopBits(TCommStopBits::csb2); }, {{"stopBits", 2}}},
      {"no handshake", [](TComm& c) { c.SetFlowControls({}); }, {{"rtsCts", 0}}},
      {"DTR/DSR", [](TComm& c) { c.SetFlowControls({Flow::cfcDtrDsr}); }, {{"rtsCts", 0}, {"dtrDsr", 1}}},
      {"XON/XOFF", [](TComm& c) { c.SetFlowControls({Flow::cfcXonXoff}); }, {{"rtsCts", 0}, {"xonXoff", 1}}},
      {"all three",
       [](TComm& c) {
         // RTS/CTS is already on by default, so only the other two fields change.
         c.SetFlowControls({Flow::cfcDtrDsr, Flow::cfcRtsCts, Flow::cfcXonXoff});
       },
       {{"dtrDsr", 1}, {"xonXoff", 1}}},
      {"all three, then RTS/CTS alone clears the others",
       [](TComm& c) {
         // Going back to RTS/CTS alone must give exactly the opened defaults, so each call
         // replaces the whole set.
         c.SetFlowControls({Flow::cfcDtrDsr, Flow::cfcRtsCts, Flow::cfcXonXoff});
         c.SetFlowControls({Flow::cfcRtsCts});
       },
       {}},
      {"ReceiveNotifySize", [](TComm& c) { c.SetReceiveNotifySize(1000); }, {}},
      {"SendNotifySize", [](TComm& c) { c.SetSendNotifySize(0x12345); }, {}},
      {"EventMask",
       [](TComm& c) {
         c.SetEventMask({TCommEvents::evCts, TCommEvents::evRing});
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh line for each case keeps one case's settings from reaching the next.
    Line l;
    l.comm.Open();
    // Taken after Open, so the baseline is what Open itself applied.
    auto expected = fields(l.pair.settingsOfA());
    for (const auto& [field, value] : c.changed) expected[field] = value;
    c.set(l.comm);
    EXPECT_EQ(fields(l.pair.settingsOfA()), expected);
  }
}

TEST(TComm, BaudRateUserDefinedSelectsItself) {
  Line l;
  l.comm.SetBaudRateUserDefined(4800);
  // Once a user-defined rate is chosen, BaudRate reads -1, yet Open still gives the device the
  // user-defined value.
  EXPECT_EQ(l.comm.BaudRate(), -1);
  l.comm.Open();
  EXPECT_EQ(l.pair.settingsOfA().baudRate, 4800);
}

// Setters on a closed port leave the device at the last opened settings (9600) until the next Open
// applies all that was stored, the even parity reaching it as 2.
TEST(TComm, SettingsOfAClosedPortAreOnlyStoredUntilTheNextOpen) {
  Line l;
  l.comm.Open();
  l.comm.Close();
  l.comm.SetBaudRate(19200);
  l.comm.SetParityBits(TCommParityBits::cpbEven);
  EXPECT_EQ(l.pair.settingsOfA().baudRate, 9600);
  l.comm.Open();
  EXPECT_EQ(l.pair.settingsOfA().baudRate, 19200);
  EXPECT_EQ(l.pair.settingsOfA().parity, 2);
}

// Each case acts on a fresh closed line and must throw. The base handler comes last so the derived
// errors reach their own handlers, where the code is compared; a base-class error must have a case
// code of 0. An action that throws nothing fails through ADD_FAILURE.
TEST(TComm, RaisesItsOwnErrorsWithTheirMessages) {
  struct Case {
    const char* what;
    std::function<void(Line&)> act;
    std::string message;
    int code;  // ErrorCode of the derived errors; 0 for the base class
  } cases[] = {
      {"Write on a closed port",
       [](Line& l) {
         const std::uint8_t b = 0;
         l.comm.Write(&b, 1);
       },
       "通信が開始されていない。", 0},
      {"Read on a closed port",
       [](Line& l) {
         std::uint8_t b;
         l.comm.Read(&b, 1);
       },
       "通信が開始されていない。", 0},
      {"SendBreak on a closed port", [](Line& l) { l.comm.SendBreak(); }, "通信が開始されていない。", 0},
      {"Write of one byte more than the output queue",
       [](Line& l) {
         l.comm.Open();
         // One byte more than the output queue, so the length check fires before anything is
         // written.
         std::vector<std::uint8_t> b(4097);
         l.comm.Write(b.data(), b.size());
       },
       "送信データ長が長すぎる。", 0},
      {"Open of a port that does not exist",
       [](Line& l) {
         // The in-memory factory has no port 7; the message puts the errno after the prefix and
         // the device's own text after a newline.
         l.comm.SetPort(7);
         l.comm.Open();
       },
       "オープンエラー ErrorCode = " + std::to_string(EINVAL) + "\nCOM7: no such port", EINVAL},
      {"Open of a port that refuses",
       [](Line& l) {
         l.pair.setOpenRefused(true);
         l.comm.Open();
       },
       "オープンエラー ErrorCode = " + std::to_string(EBUSY) + "\nin-memory line: Device or resource busy",
       EBUSY},
      {"Write the device rejects",
       [](Line& l) {
         l.comm.Open();
         l.pair.setWritesRefused(true);
         // SendString goes through the same write path as Write, so the refusal surfaces as a
         // read/write error with EIO.
         l.comm.SendString("x");
       },
       "入出力エラー ErrorCode = " + std::to_string(EIO), EIO},
      {"Break the device rejects",
       [](Line& l) {
         l.comm.Open();
         l.pair.setBreakRefused(true);
         l.comm.SendBreak();
       },
       "入出力エラー ErrorCode = " + std::to_string(EIO), EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Line l;
    try {
      c.act(l);
      ADD_FAILURE() << "no error";
    } catch (const ECommOpenError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.ErrorCode, c.code);
    } catch (const ECommReadWriteError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.ErrorCode, c.code);
    } catch (const ECommError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(c.code, 0);
    }
  }
}

// For each queue size, a write of exactly that many bytes reaches the device unchanged and one
// byte more throws. Trying 19 as well as 4096 shows the limit follows SetOutQueueSize.
TEST(TComm, AcceptsAWriteOfExactlyTheOutputQueueSize) {
  for (std::uint16_t size : {std::uint16_t{4096}, std::uint16_t{19}}) {
    SCOPED_TRACE(size);
    Line l;
    l.comm.SetOutQueueSize(size);
    l.comm.Open();
    std::vector<std::uint8_t> b(size, 0x5A);
    l.comm.Write(b.data(), b.size());
    EXPECT_EQ(l.pair.writtenByA(), b);
    b.push_back(0);
    EXPECT_THROW(l.comm.Write(b.data(), b.size()), ECommError);
  }
}

// A closed port reports no DSR whatever the line says; an open one reports the line, and a device
// that cannot tell (nullopt) counts as connected.
TEST(TComm, ReportsDsrOnlyForAnOpenPortAndTakesAPortWithoutDsrAsConnected) {
  struct Case {
    std::optional<bool> line;
    bool open, expected;
  } cases[] = {{true, false, false}, {true, true, true}, {false, true, false}, {std::nullopt, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.line) + (c.open ? " open" : " closed"));
    Line l;
    l.pair.setDsrSeenByA(c.line);
    if (c.open) l.comm.Open();
    EXPECT_EQ(l.comm.DsrState(), c.expected);
  }
}

// The second Open returns without making a port, so the earlier SetPort(2) is only stored and the
// write still reaches the first pair.
TEST(TComm, OpenOnAnOpenPortChangesNothing) {
  Line l;
  l.comm.Open();
  l.comm.SetPort(2);
  l.comm.Open();
  EXPECT_TRUE(l.comm.IsOpen());
  EXPECT_EQ(l.ports.created, 1) << "the port of the first open stays in effect";
  const std::uint8_t b = 0x42;
  l.comm.Write(&b, 1);
  EXPECT_EQ(l.pair.writtenByA(), std::vector<std::uint8_t>{0x42});
}

// Two writes made before the loop runs must become one notification carrying all five bytes. The
// handler's buffer is five bytes longer and prefilled with 0xEE, so Read must return only what is
// waiting and leave the tail untouched.
TEST(TComm, NotifiesOncePerArrivalWithTheBytesWaitingAndReadsThem) {
  Line l;
  std::vector<std::uint16_t> sizes;
  std::vector<std::uint8_t> got;
  l.comm.OnCommReceive = [&](TComm& c, std::uint16_t size) {
    sizes.push_back(size);
    std::vector<std::uint8_t> b(size + 5u, 0xEE);
    EXPECT_EQ(c.Read(b.data(), b.size()), size) << "Read returns what was there";
    EXPECT_EQ(b.back(), 0xEE) << "the rest of the buffer is left alone";
    got.insert(got.end(), b.begin(), b.begin() + size);
  };
  l.comm.Open();
  const std::uint8_t first[] = {1, 2, 3}, second[] = {4, 5};
  l.camera->write(first, 3);
  l.camera->write(second, 2);
  // Only here are the queued arrivals delivered, so both writes are waiting by then.
  l.loop.runPending();
  EXPECT_EQ(sizes, std::vector<std::uint16_t>{5});
  EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

// The arrival is queued on the loop before Close; running the loop afterwards must deliver
// nothing, and the line must show DTR dropped and no DSR.
TEST(TComm, CloseStopsNotificationsBeforeThePortGoesAndDropsDtr) {
  Line l;
  int notified = 0;
  l.comm.OnCommReceive = [&](TComm&, std::uint16_t) { ++notified; };
  l.comm.Open();
  const std::uint8_t b[] = {1, 2};
  l.camera->write(b, 2);  // announced, not yet delivered
  l.comm.Close();
  l.loop.runPending();
  EXPECT_EQ(notified, 0);
  EXPECT_FALSE(l.pair.dtrOfA());
  EXPECT_FALSE(l.comm.DsrState());
  l.comm.Close();  // closing twice does nothing
  EXPECT_FALSE(l.comm.IsOpen());
}

// A device whose driver still delivers whatever it holds while it closes,
// as a watcher thread racing the close would.
class LateNotifyingDevice : public SerialDevice {
 public:
  // open returns the assigned value, so it always reports success.
  bool open() override { return open_ = true; }
  void close() override {
    // Both callbacks fire while the device still counts as open, as a close racing a watcher
    // thread would do.
    if (onReadyRead_) onReadyRead_();
    if (onError_) onError_("closed under the watcher");
    open_ = false;
  }
  bool isOpen() const override { return open_; }
  void applySettings(const LineSettings&) override {}
  void purge() override {}
  bool write(const std::uint8_t*, std::size_t) override { return true; }
  // Three bytes always look available, so a receive handler wrongly called here would get a
  // nonzero size.
  std::size_t bytesAvailable() const override { return 3; }
  std::size_t read(std::uint8_t*, std::size_t) override { return 0; }
  std::optional<bool> dsr() const override { return true; }
  void setDtr(bool) override {}
  bool setBreak(bool) override { return true; }
  void setReadyRead(std::function<void()> cb) override { onReadyRead_ = std::move(cb); }
  void setOnError(std::function<void(const std::string&)> cb) override { onError_ = std::move(cb); }

 private:
  bool open_ = false;
  std::function<void()> onReadyRead_;
  std::function<void(const std::string&)> onError_;
};

// TComm here has no event loop, so anything raised during close could only reach the handlers at
// once; a count of zero shows neither callback fired from close reaches the user.
TEST(TComm, NothingIsNotifiedWhileThePortCloses) {
  struct Factory : SerialDeviceFactory {
    std::unique_ptr<SerialDevice> create(int) override { return std::make_unique<LateNotifyingDevice>(); }
  } factory;
  TComm comm{factory};
  int notified = 0;
  comm.OnCommReceive = [&](TComm&, std::uint16_t) { ++notified; };
  comm.OnCommLost = [&](TComm&, const std::string&) { ++notified; };
  comm.Open();
  comm.Close();
  EXPECT_EQ(notified, 0);
}

// The handler checks that the port is already closed when the loss is reported, and the reason is
// passed through unchanged, once.
TEST(TComm, APortThatFailsWhileOpenIsClosedAndReported) {
  Line l;
  std::vector<std::string> lost;
  l.comm.OnCommLost = [&](TComm& c, const std::string& why) {
    EXPECT_FALSE(c.IsOpen());
    lost.push_back(why);
  };
  l.comm.Open();
  l.pair.breakLink("adapter unplugged");
  l.loop.runPending();
  EXPECT_EQ(lost, std::vector<std::string>{"adapter unplugged"});
  EXPECT_FALSE(l.comm.IsOpen());
}

// A device that reports its own failure and looks at itself afterwards, as
// a toolkit object does when its signal handler returns.
class SelfReportingDevice : public LateNotifyingDevice {
 public:
  explicit SelfReportingDevice(std::vector<std::string>& log) : log_(log) {}
  ~SelfReportingDevice() override { log_.push_back("destroyed"); }
  // Close does nothing, so only the error report drives what TComm does.
  void close() override {}
  void setOnError(std::function<void(const std::string&)> cb) override { onError_ = std::move(cb); }
  void fail() {
    // Calls a copy, so the callback stays alive even if TComm replaces or drops the stored one
    // while it runs.
    auto cb = onError_;
    cb("gone");
    // Touches the device after the callback returns, so the device must still exist here.
    log_.push_back("handler returned");
  }

 private:
  std::vector<std::string>& log_;
  std::function<void(const std::string&)> onError_;
};

// The expected log shows OnCommLost running inside the error callback with the port already
// closed, and the device destroyed only when the loop runs, after fail has returned.
TEST(TComm, AFailedDeviceOutlivesItsOwnFailureNotification) {
  std::vector<std::string> log;
  struct Factory : SerialDeviceFactory {
    std::vector<std::string>& log;
    SelfReportingDevice* made = nullptr;
    explicit Factory(std::vector<std::string>& l) : log(l) {}
    std::unique_ptr<SerialDevice> create(int) override {
      auto d = std::make_unique<SelfReportingDevice>(log);
      made = d.get();
      return d;
    }
  } factory{log};
  ManualEventLoop loop;
  TComm comm{factory, &loop};
  comm.OnCommLost = [&](TComm& c, const std::string&) {
    log.push_back(c.IsOpen() ? "lost, open" : "lost, closed");
  };
  comm.Open();
  factory.made->fail();
  loop.runPending();
  EXPECT_EQ(log, (std::vector<std::string>{"lost, closed", "handler returned", "destroyed"}));
}

// SendBreak raises the break and returns at once; a loop timer drops it after exactly kBreakMs,
// still set one millisecond earlier.
TEST(TComm, HoldsABreakForHalfASecondWithoutWaiting) {
  Line l;
  l.comm.Open();
  l.comm.SendBreak();
  EXPECT_TRUE(l.pair.breakOfA());
  l.loop.advance(TComm::kBreakMs - 1);
  EXPECT_TRUE(l.pair.breakOfA());
  l.loop.advance(1);
  EXPECT_FALSE(l.pair.breakOfA());

  // A second break while one is held lasts 500 ms from the second.
  l.comm.SendBreak();
  l.loop.advance(300);
  // The second break, sent 300 ms into the first, restarts the count: at 600 ms it is 300 ms old
  // and held, and at 800 ms it is 500 ms old and dropped.
  l.comm.SendBreak();
  l.loop.advance(300);
  EXPECT_TRUE(l.pair.breakOfA());
  l.loop.advance(200);
  EXPECT_FALSE(l.pair.breakOfA());

  // Closing during a break ends it with the port; the timer finds nothing.
  l.comm.SendBreak();
  l.comm.Close();
  l.loop.advance(1000);
  // The break's timer must not outlive the port: after Close, no timer remains on the loop.
  EXPECT_EQ(l.loop.activeTimers(), 0);
}

// The loop only drives the pair; TComm gets none, so it cannot schedule the end and the break is
// over when SendBreak returns.
TEST(TComm, WithoutAnEventLoopABreakIsClearedAtOnce) {
  ManualEventLoop loop;
  MemorySerialPair pair{loop};
  MemoryPortFactory ports{pair};
  TComm comm{ports};
  comm.Open();
  comm.SendBreak();
  EXPECT_FALSE(pair.breakOfA());
}

}  // namespace
}  // namespace z3u70
