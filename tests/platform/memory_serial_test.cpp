// The in-memory line between the tool and the simulated camera: it must
// deliver and announce bytes as a real port does, or link tests lie.
#include "platform/memory_serial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/manual_event_loop.h"

namespace z3u70 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The fixture gives the tool end A and the camera end B on one loop, opens both ends, and counts
// each end's ready-read announcements.
struct Pair {
  ManualEventLoop loop;
  MemorySerialPair pair{loop};
  std::unique_ptr<SerialDevice> tool = pair.takeA();
  std::unique_ptr<SerialDevice> camera = pair.takeB();
  int toolNotified = 0, cameraNotified = 0;
  Pair() {
    tool->open();
    camera->open();
    tool->setReadyRead([this] { ++toolNotified; });
    camera->setReadyRead([this] { ++cameraNotified; });
  }
  // Takes everything that has arrived and checks that read returns exactly the number of bytes
  // announced as available.
  Bytes readAll(SerialDevice& d) {
    Bytes b(d.bytesAvailable());
    EXPECT_EQ(d.read(b.data(), b.size()), b.size());
    return b;
  }
};

// Two writes made before the loop runs give the camera one announcement, and their bytes join in
// write order.
TEST(MemorySerialPair, DeliversBytesInOrderWithOneAnnouncementPerBatch) {
  Pair p;
  const std::uint8_t a[] = {1, 2, 3}, b[] = {4};
  ASSERT_TRUE(p.tool->write(a, 3));
  ASSERT_TRUE(p.tool->write(b, 1));
  EXPECT_EQ(p.cameraNotified, 0) << "announced on the loop, not inside write";
  p.loop.runPending();
  EXPECT_EQ(p.cameraNotified, 1);
  EXPECT_EQ(p.readAll(*p.camera), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(p.toolNotified, 0);

  // Only 2 of the 3 bytes go back. After one is read, a read asking for 5 returns the single byte
  // left, and the next read returns 0.
  p.camera->write(a, 2);
  p.loop.runPending();
  EXPECT_EQ(p.toolNotified, 1);
  Bytes part(1);
  EXPECT_EQ(p.tool->read(part.data(), 1), 1u);
  EXPECT_EQ(p.tool->bytesAvailable(), 1u);
  EXPECT_EQ(p.tool->read(part.data(), 5), 1u) << "a read takes no more than has arrived";
  EXPECT_EQ(p.tool->read(part.data(), 5), 0u);
}

// The announcement is already queued when the camera closes. It is dropped, and the closed end
// shows no bytes.
TEST(MemorySerialPair, NothingIsAnnouncedToAnEndThatClosedMeanwhile) {
  Pair p;
  const std::uint8_t a[] = {1};
  p.tool->write(a, 1);
  p.camera->close();
  p.loop.runPending();
  EXPECT_EQ(p.cameraNotified, 0);
  EXPECT_EQ(p.camera->bytesAvailable(), 0u);
  EXPECT_TRUE(p.tool->write(a, 1)) << "bytes to a closed far end are lost on the line, not refused";
}

// The pair keeps end A's bytes as one stream and also the size of each write call, so tests can
// check how a frame was split across writes. clearWrittenByA empties both.
TEST(MemorySerialPair, RecordsWhatTheToolWroteAndHowLineStateWasSet) {
  Pair p;
  const std::uint8_t a[] = {1, 2, 3};
  p.tool->write(a, 2);
  p.tool->write(a, 3);
  EXPECT_EQ(p.pair.writtenByA(), (Bytes{1, 2, 1, 2, 3}));
  EXPECT_EQ(p.pair.writeSizesByA(), (std::vector<std::size_t>{2, 3}));
  p.pair.clearWrittenByA();
  EXPECT_TRUE(p.pair.writtenByA().empty());
  EXPECT_TRUE(p.pair.writeSizesByA().empty());

  // Line state set through the tool's end can be read back from the pair.
  p.tool->setDtr(true);
  EXPECT_TRUE(p.pair.dtrOfA());
  EXPECT_TRUE(p.tool->setBreak(true));
  EXPECT_TRUE(p.pair.breakOfA());
  LineSettings s;
  s.baudRate = 19200;
  p.tool->applySettings(s);
  EXPECT_EQ(p.pair.settingsOfA().baudRate, 19200);
}

// Each case uses a fresh pair and sets the fault before taking end A. A refused open makes the
// write and the break fail as well.
TEST(MemorySerialPair, FaultSwitchesActOnTheToolsEnd) {
  struct Case {
    const char* what;
    void (*fault)(MemorySerialPair&);
    bool opens, writes, breaks;
  } cases[] = {
      {"none", [](MemorySerialPair&) {}, true, true, true},
      {"open refused", [](MemorySerialPair& p) { p.setOpenRefused(true); }, false, false, false},
      {"writes refused", [](MemorySerialPair& p) { p.setWritesRefused(true); }, true, false, true},
      {"break refused", [](MemorySerialPair& p) { p.setBreakRefused(true); }, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ManualEventLoop loop;
    MemorySerialPair pair{loop};
    c.fault(pair);
    auto tool = pair.takeA();
    EXPECT_EQ(tool->open(), c.opens);
    const std::uint8_t a[] = {1};
    EXPECT_EQ(tool->write(a, 1), c.writes);
    EXPECT_EQ(tool->setBreak(true), c.breaks);
  }
}

// breakLink queues the error on the loop rather than calling it at once. After that, writes fail,
// and closing does not let the port open again.
TEST(MemorySerialPair, ABrokenLinkReportsOnceOnTheLoopAndRefusesFurtherUse) {
  Pair p;
  std::vector<std::string> errors;
  p.tool->setOnError([&](const std::string& why) { errors.push_back(why); });
  p.pair.breakLink("unplugged");
  EXPECT_TRUE(errors.empty());
  p.loop.runPending();
  EXPECT_EQ(errors, std::vector<std::string>{"unplugged"});
  const std::uint8_t a[] = {1};
  EXPECT_FALSE(p.tool->write(a, 1));
  p.tool->close();
  EXPECT_FALSE(p.tool->open()) << "the port stays gone";
}

// A missing value means the line has no DSR. setDsrSeenByA changes only the tool's end, and the
// camera's end stays without.
TEST(MemorySerialPair, DsrIsWhatTheToolsEndIsToldItIs) {
  Pair p;
  EXPECT_EQ(p.tool->dsr(), std::nullopt) << "a line without DSR until told otherwise";
  p.pair.setDsrSeenByA(true);
  EXPECT_EQ(p.tool->dsr(), true);
  p.pair.setDsrSeenByA(false);
  EXPECT_EQ(p.tool->dsr(), false);
  EXPECT_EQ(p.camera->dsr(), std::nullopt);
}

}  // namespace
}  // namespace z3u70
