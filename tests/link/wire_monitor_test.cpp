// The protocol monitor's history: what it records, its bound, and the wire
// log it saves.
#include "link/wire_monitor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "link/link_fixture.h"
#include "link/wire_log.h"

namespace z3u70::testing {
namespace {

TEST(WireMonitor, KeepsTheNewestFramesWithinItsBoundAndOnlyWhileAttached) {
  LinkHarness h;
  WireMonitor m(5);
  h.answerNext(2);  // before the monitor opens: not recorded
  m.attach(h.link());
  h.answerNext(4);  // each answer brings the next read: 8 frames
  ASSERT_EQ(m.entries().size(), 5u);
  EXPECT_EQ(m.dropped(), 3u);
  const auto& last = m.entries().back();
  EXPECT_TRUE(last.outgoing);
  EXPECT_EQ(WireMonitor::meaning(last), "read: status block, item 06");
  EXPECT_EQ(WireMonitor::directionText(m.entries()[3]), "from camera");
  EXPECT_EQ(WireMonitor::meaning(m.entries()[3]), "answer: status block, item 05");
  EXPECT_EQ(WireMonitor::hex(last).substr(0, 8), "02 31 60");

  m.setPaused(true);
  h.answerNext(1);
  EXPECT_EQ(m.dropped(), 3u) << "paused: nothing recorded";
  m.setPaused(false);
  m.detach();
  h.answerNext(1);
  EXPECT_EQ(m.dropped(), 3u) << "closed: nothing recorded";
}

TEST(WireMonitor, SavesAWireLogOfAllFramesOrOfOneGroup) {
  LinkHarness h;
  WireMonitor m;
  m.attach(h.link());
  h.drain();  // the Easy read after its first command: 12 commands, 13 answers
  const std::string path = ::testing::TempDir() + "monitor.log";
  for (auto [group, frames] : {std::pair<std::optional<std::uint8_t>, int>{std::nullopt, 25}, {0x0C, 2}}) {
    std::string why;
    ASSERT_TRUE(m.saveAs(path, group, why)) << why;
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
      if (auto r = parseWireLine(line)) {
        ++n;
        EXPECT_FALSE(r->broken) << line;
      }
    EXPECT_EQ(n, frames);
  }
  std::string why;
  EXPECT_FALSE(m.saveAs(::testing::TempDir() + "no/such/dir/monitor.log", std::nullopt, why));
  EXPECT_FALSE(why.empty());
  std::remove(path.c_str());
}

}  // namespace
}  // namespace z3u70::testing

namespace z3u70::testing {
namespace {

// What the link made of each answer is shown beside it, and saved with it.
TEST(WireMonitor, NamesTheAnswersTheLinkDidNotTakeForACommand) {
  LinkHarness h;
  h.drain();
  WireMonitor m;
  m.attach(h.link());
  h.replyBody({0xA0, 0x5C, 0x00});  // nobody asked
  h.link().send({0x31, 0x1A, 0x01});
  h.loop.advance(kResendMs);  // sent again
  h.replyBody({0xA0, 0x1A, 0x01});
  h.replyBody({0xA0, 0x1A, 0x01});  // the second answer to it
  std::vector<std::string> seen;
  for (const auto& e : m.entries())
    if (!e.outgoing) seen.push_back(WireMonitor::meaning(e));
  const std::vector<std::string> expected = {
      "answer: motion detection, item 00 (stray: no command awaits it; not decoded)",
      "answer: AGC, sensitivity, freeze, item 01",
      "answer: AGC, sensitivity, freeze, item 01 (a second answer to a command sent again; not decoded)",
  };
  EXPECT_EQ(seen, expected);

  const std::string path = ::testing::TempDir() + "roles.log";
  std::string why;
  ASSERT_TRUE(m.saveAs(path, std::nullopt, why)) << why;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("# stray answer: no command awaits it; not decoded"), std::string::npos) << text;
  EXPECT_NE(text.find("# duplicate answer: the camera sent it again; not decoded"), std::string::npos)
      << text;
}

// An EEPROM or RAM word is named by the address the adjuster typed, not
// by its high byte as an item; other groups keep their item.
TEST(WireMonitor, NamesEepromAndRamWordsByTheirAddress) {
  LinkHarness h;
  h.drain();
  WireMonitor m;
  m.attach(h.link());
  h.link().send({0x31, 0x0C, 0x01, 0x51});
  h.replyBody({0xA0, 0x0C, 0x01, 0x51, 0x12, 0x34});
  h.link().send({0x21, 0x0D, 0xEE, 0x30});
  h.replyBody({0xA0, 0x0D, 0xEE, 0x30});
  h.link().send({0x21, 0x0F, 0x03, 0xFF});
  h.replyBody({0xA0, 0x0F, 0x03, 0xFF});
  h.link().send({0x31, 0x1A, 0x01});
  std::vector<std::string> seen;
  for (const auto& e : m.entries()) seen.push_back(WireMonitor::meaning(e));
  const std::vector<std::string> expected = {
      "read: EEPROM word 0151",
      "answer: EEPROM word 0151",
      "write: RAM EE30",
      "answer: RAM EE30",
      "write: EEPROM word and RAM copy 03FF",
      "answer: EEPROM word and RAM copy 03FF",
      "read: AGC, sensitivity, freeze, item 01",
  };
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace z3u70::testing
