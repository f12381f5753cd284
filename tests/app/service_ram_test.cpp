// The "Debug" page's RAM dump, RAM byte write and area sampler: runs carried
// on by the camera's answers, what they show, and how they end.
#include "app/debug_page.h"
#include "link/hex.h"

namespace z3u70::testing {
namespace {

// Plays the camera for a dump: answers each RAM read with the two bytes
// byteAt(address), byteAt(address + 1). Returns the addresses read.
std::vector<unsigned> answerDump(DebugPageSetup& page, std::uint8_t (*byteAt)(unsigned), int limit = 200) {
  std::vector<unsigned> read;
  for (int i = 0; i < limit; ++i) {
    const auto frames = page.sent();
    if (frames.empty()) break;
    const Frame& p = frames.back();
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(p[0], 0x31);
    EXPECT_EQ(p[1], 0x0D);
    EXPECT_EQ(p[4], 0x01);
    const unsigned a = static_cast<unsigned>(p[2]) << 8 | p[3];
    read.push_back(a);
    page.h.reply({0xA0, 0x0D, p[2], p[3], byteAt(a), byteAt(a + 1)});
  }
  return read;
}

std::uint8_t lowByte(unsigned a) {
  return static_cast<std::uint8_t>(a);
}
std::uint8_t stale(unsigned) {
  return 0xEE;
}

std::vector<unsigned> pairsFrom(unsigned start, int n) {
  std::vector<unsigned> out;
  for (int i = 0; i < n; ++i) out.push_back(start + 2u * static_cast<unsigned>(i));
  return out;
}

// The dump shows only the bytes read, never what an earlier, longer dump
// left in the buffer; each line has its address beside it.
TEST(DebugPageRam, ADumpShowsTheBytesItReadAndNothingElse) {
  const struct {
    const char* count;
    int answers;
    std::vector<std::string> lines, addresses;
  } rows[] = {
      {"10", 8, {"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "}, {"EE00"}},
      {"18",
       12,
       {"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", "10 11 12 13 14 15 16 17 "},
       {"EE00", "EE10"}},
      {"11", 9, {"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", "10 "}, {"EE00", "EE10"}},
      {"00", 1, {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.count);
    DebugPageSetup page;
    page.type("RamCount", "20");  // an earlier dump fills the buffer
    answerDump(page, stale);
    page.type("RamCount", row.count);
    EXPECT_EQ(answerDump(page, lowByte), pairsFrom(0xEE00, row.answers));
    EXPECT_EQ(page.h["Memo1"].lines(), row.lines);
    EXPECT_EQ(page.h["RdAdr"].lines(), row.addresses);
    EXPECT_EQ(page.h.w().service.running(), ServicePage::Run::None);
  }
}

TEST(DebugPageRam, TheStartIsAlignedAndMustLieInTheCamerasRam) {
  const struct {
    const char* typed;
    const char* shown;
    std::vector<unsigned> read;
    const char* says;
  } rows[] = {
      {"EE05", "EE00", pairsFrom(0xEE00, 8), ""},
      {"fff9", "FFF0", pairsFrom(0xFFF0, 8), ""},
      {"ED00",
       "ED00",
       {},
       "RAM dumps start at EE00..FFF0, not ED00: nothing read"},  // the address is listed all the same
      {"EEG0", "EEG0", {}, "RAM address \"EEG0\" is not hexadecimal: nothing read"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    DebugPageSetup page;
    page.type("ramAdr", row.typed);
    EXPECT_EQ(page.h["ramAdr"].text(), row.shown);
    EXPECT_EQ(answerDump(page, lowByte), row.read);
    EXPECT_EQ(page.said(), row.says);
    if (row.read.empty() && row.typed[2] != 'G')
      EXPECT_EQ(page.h["RdAdr"].lines(), std::vector<std::string>{"ED00"});
  }
}

TEST_F(DebugPage, WithRepeatTheDumpRunsUntilTheBoxIsCleared) {
  h["RamRepeat"].userSetChecked(true);
  type("ramAdr", "EE08");
  std::vector<unsigned> rounds;
  for (int i = 0; i < 3; ++i)
    for (unsigned a : pairsFrom(0xEE00, 8)) rounds.push_back(a);
  EXPECT_EQ(answerDump(*this, lowByte, 24), rounds);  // three rounds, and the fourth has begun
  EXPECT_EQ(h.w().service.running(), ServicePage::Run::Dump);
  EXPECT_NE(h.w().pendingWork().find("repeats"), std::string::npos) << h.w().pendingWork();
  h["RamRepeat"].userSetChecked(false);
  EXPECT_EQ(answerDump(*this, lowByte).size(), 8u);  // the round under way ends the run
  EXPECT_EQ(h.w().service.running(), ServicePage::Run::None);
  EXPECT_TRUE(h.w().settled());
}

TEST_F(DebugPage, AreaSamplingReadsTheFortyEightAreasIntoSixLines) {
  type("RamCount", "40");
  type("ramAdr", "EE00");
  answerDump(*this, lowByte);  // an earlier dump's lines and addresses
  ASSERT_EQ(h["RdAdr"].lines().size(), 4u);
  h["samp"].userClick();
  for (unsigned k = 0; k < 48; ++k) {
    EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x35, static_cast<std::uint8_t>(k)})});
    h.reply({0xA0, 0x35, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k), 0x10});
  }
  EXPECT_TRUE(sent().empty());
  const auto lines = h["Memo1"].lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.front(), "0010 0110 0210 0310 0410 0510 0610 0710 ");
  EXPECT_EQ(lines.back(), "2810 2910 2A10 2B10 2C10 2D10 2E10 2F10 ");
  // Beside each line the number of its first area, none of the dump's addresses.
  EXPECT_EQ(h["RdAdr"].lines(), (std::vector<std::string>{"0", "8", "16", "24", "32", "40"}));
  EXPECT_EQ(h.w().service.running(), ServicePage::Run::None);
}

// A run whose answer does not come stops where it is; the status bar says
// where, so that the adjuster does not take the last display for the result.
TEST(DebugPageRam, ARunThatLosesAnAnswerSaysWhereItStopped) {
  const struct {
    const char* what;
    const char* start;  // the control that starts the run
    int answered;
    const char* then;  // what ends the wait: silence, the adjuster's Cancel, another page
    const char* says;
  } rows[] = {
      {"dump", "ramAdr", 3, "silence", "The RAM dump stopped at EE06: the camera did not answer"},
      {"sampling", "samp", 17, "silence", "Area sampling stopped at area 17: the camera did not answer"},
      {"dump cancelled", "ramAdr", 1, "Cancel", "The RAM dump stopped at EE02: cancelled"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DebugPageSetup page;
    if (std::string(row.start) == "samp")
      page.h["samp"].userClick();
    else
      page.type("ramAdr", "EE01");
    for (int i = 0; i < row.answered; ++i) {
      const auto frames = page.sent();
      ASSERT_EQ(frames.size(), 1u);
      page.h.reply({0xA0, frames[0][1], frames[0][2], frames[0][3], 0x00, 0x00});
    }
    const std::string then = row.then;
    if (then == "Cancel") page.h["CancelPush"].userClick();
    if (then == "silence") page.h.loop.advance(kGiveUpMs);
    EXPECT_EQ(page.said(), row.says);
    EXPECT_EQ(page.h.w().service.running(), ServicePage::Run::None);
  }
}

// The answers go to the run that asked for them, whichever page is shown:
// another page read on the way does not break the run.
TEST(DebugPageRam, ARunGoesOnWhileAnotherPageIsShownAndRead) {
  DebugPageSetup page;
  page.h["samp"].userClick();
  auto frames = page.sent();
  ASSERT_EQ(frames.size(), 1u);
  page.h["PageControl1"].userSelectPage(tables::Easy);
  // The camera answers in order: the area, then the page's first read.
  page.h.reply({0xA0, frames[0][1], frames[0][2], 0x01, 0x00});
  for (int guard = 0;
       guard < 200 && (page.h.w().service.running() != ServicePage::Run::None || page.h.w().reader.reading());
       ++guard) {
    frames = page.sent();
    ASSERT_FALSE(frames.empty());
    for (const auto& f : frames) page.h.reply({0xA0, f[1], f[2], f[3], 0x01, 0x00});
  }
  EXPECT_EQ(page.h.w().service.running(), ServicePage::Run::None);
  EXPECT_EQ(page.said(), "");
  EXPECT_EQ(page.h["Memo1"].lines().size(), 6u) << "all 48 areas, eight a line";
}

TEST_F(DebugPage, ARefusedReadStopsTheRunWithAnError) {
  type("ramAdr", "EE0F");
  sent();
  h.reply({0xA1, 0x0D, 0xEE, 0x00});
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, " Error ");
  EXPECT_EQ(h.dialogs.messages[0].caption, "ERR");
  EXPECT_EQ(said(), "The RAM dump stopped at EE00: the camera refused the read");
  EXPECT_TRUE(sent().empty());
}

TEST(DebugPageRam, ARamByteIsWrittenToTheCamerasRamOnly) {
  const struct {
    const char* address;
    const char* byte;
    Frame write;
    const char* says;
  } rows[] = {
      {"EE10", "5A", pl({0x21, 0x0D, 0xEE, 0x10, 0x5A}), "RAM EE10 set to 5A"},
      {"FFFF", "00", pl({0x21, 0x0D, 0xFF, 0xFF, 0x00}), "RAM FFFF set to 00"},
      {"EDFF", "5A", {}, "RAM writes go to EE00..FFFF, not EDFF: nothing written"},
      {"EE1O", "5A", {}, "RAM address \"EE1O\" is not hexadecimal: nothing written"},
      {"EE10", "5G", {}, "RAM byte \"5G\" is not hexadecimal: nothing written"},
      {"EE10", "5", {}, "The RAM byte takes two hex digits: nothing written"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.address) + " " + row.byte);
    DebugPageSetup page;
    page.type("ramAdrwr", row.address);
    page.type("ram_send_buff", row.byte);
    page.h["btn_ram_w"].userClick();
    EXPECT_EQ(page.sent(), row.write.empty() ? std::vector<Frame>{} : std::vector<Frame>{row.write});
    EXPECT_EQ(page.said(), row.says);
  }
}

// The raw command's answer is decoded on this page like any other: a
// register read shows in DspData; RAM bytes outside a dump show nowhere.
TEST_F(DebugPage, TheRawCommandsAnswerIsDecodedOnThePage) {
  h["DspAdr"].userSelect(0x40);
  h.reply({0xA0, 0x0A, 0x40, 0x00, 0x01});
  sent();
  type("RamCount", "20");
  answerDump(*this, lowByte);
  const auto dump = h["Memo1"].lines();

  type("SendBuffer", "31 0A 40");
  h["RamSend"].userClick();
  h.reply({0xA0, 0x0A, 0x40, 0xBE, 0xEF});
  EXPECT_EQ(h["DspData"].text(), "BEEF");
  type("SendBuffer", "310DEE1001");
  h["RamSend"].userClick();
  h.reply({0xA0, 0x0D, 0xEE, 0x10, 0x77, 0x77});
  EXPECT_EQ(h["Memo1"].lines(), dump);
  EXPECT_EQ(sent().size(), 2u) << "the two raw commands, nothing after them";
}

}  // namespace
}  // namespace z3u70::testing
