// The service commands of z3u70 against the simulated camera: each works the
// "Debug" page (or the hidden CCD timing panel) and changes and shows what
// the camera holds.
#include "cli/cli_session.h"
#include "link/hex.h"

namespace z3u70::cli {
namespace {

// Builds an expected dump line. The start address comes as a hex word followed by one space, and
// each byte adds a space of its own, so two spaces stand before the first byte. Then come count
// RAM bytes from start.
std::string dumpLine(const sim::CameraState& cam, unsigned start, unsigned count) {
  std::string line = hex_word(start) + " ";
  for (unsigned i = 0; i < count; ++i) line += " " + hex_byte(cam.ram[start + i]);
  return line + "\n";
}

TEST_F(CliSession, EepromWordsAreReadAndWrittenThroughTheDebugPage) {
  auto& cam = camera->camera().state();
  cam.eeprom[0x152] = 0x1234;
  // Three steps in one run: a read of 0x151, a write of 0100 there, and a read of two words from
  // 151. This shows that addresses are taken with or without 0x.
  const Outcome r = run({"--service", "eeprom", "read", "0x151", "eeprom", "write", "0x151=0100", "--ram",
                         "eeprom", "read", "151", "2"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The first read shows the word before the write. The last read's second word is the 0x1234
  // placed at 0x152 above.
  EXPECT_EQ(r.out, "0151=0000\n0151=0100\n0151=0100\n0152=1234\n");
  EXPECT_EQ(cam.eeprom[0x151], 0x0100);
  // Only the write given --ram sends this command, and it is sent once.
  EXPECT_EQ(camera->camera().count(0x21, 0x0F), 1) << "--ram writes the RAM copy too";
}

TEST_F(CliSession, ARamDumpPrintsSixteenBytesALineAfterTheirAddress) {
  const auto& cam = camera->camera().state();
  Outcome r = run({"--service", "ram", "dump", "0xEE00", "0x20"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // 0x20 bytes from EE00 fill two lines, EE00 and EE10.
  EXPECT_EQ(r.out, dumpLine(cam, 0xEE00, 16) + dumpLine(cam, 0xEE10, 16));
  // Taken down to a line's start; a short last line holds only what was read.
  r = run({"--service", "ram", "dump", "EF07", "11"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // EF07 is taken down to EF00 and the count 11 (hex, so 17 bytes) runs from there: one full line
  // and a single byte at EF10.
  EXPECT_EQ(r.out, dumpLine(cam, 0xEF00, 16) + dumpLine(cam, 0xEF10, 1));
}

TEST_F(CliSession, AreaSamplesComeAsSixLinesOfEight) {
  Outcome r = run({"--service", "area-sample"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  std::istringstream lines(r.out);
  int n = 0;
  for (std::string line; std::getline(lines, line); ++n) {
    // Each line is eight four-digit hex values separated by single spaces: 8 * 4 + 7 = 39 = 8 * 5
    // - 1. The loop checks each value at steps of 5.
    EXPECT_EQ(line.size(), 8u * 5 - 1) << line;
    for (std::size_t i = 0; i < line.size(); i += 5) EXPECT_GE(hex_value(line.substr(i, 4)), 0) << line;
  }
  EXPECT_EQ(n, 6);
  // Six lines of eight values, each value one camera read: 48.
  EXPECT_EQ(camera->camera().count(0x31, 0x35), 48);
  r = run({"--service", "--json", "area-sample"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The JSON form holds the same 48 values, hence 47 commas.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), ','), 47) << r.out;
}

TEST_F(CliSession, RegistersRamAndSaveChangeTheCamera) {
  auto& cam = camera->camera().state();
  // EEPROM word 0x200 + REG is where this test finds the stored copy of a DSP register.
  const std::uint16_t stored = cam.eeprom[0x200 + 0x50];
  const Outcome r = run({"--service", "dsp", "write", "50=BEEF", "--no-eeprom", "dsp", "read", "50", "ram",
                         "write", "EE10=5a", "dsp", "write", "51=0042"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // Each step prints its value in upper-case hex, so "5a" comes back as 5A.
  EXPECT_EQ(r.out, "50=BEEF\n50=BEEF\nEE10=5A\n51=0042\n");
  EXPECT_EQ(cam.dsp[0x50], 0xBEEF);
  // --no-eeprom keeps the first write out of the stored copy. The later write of register 51, made
  // without it, reaches eeprom[0x251].
  EXPECT_EQ(cam.eeprom[0x200 + 0x50], stored) << "--no-eeprom";
  EXPECT_EQ(cam.eeprom[0x200 + 0x51], 0x0042);
  EXPECT_EQ(cam.ram[0xEE10], 0x5A);
  ASSERT_EQ(run({"--service", "save"}).code, kExitOk);
  // save sends this command exactly once.
  EXPECT_EQ(camera->camera().count(0x21, 0x1E), 1);
}

TEST_F(CliSession, TheHiddenTimingPanelIsWorkedBehindTheServiceCode) {
  Outcome r = run({"--service", "set", "rg_width=3", "shd_delay=A", "shp_delay=5", "rg_delay=F", "click",
                   "CSpinButton5:up", "CanAdjust"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The four timing fields, set in the order rg_width, shd_delay, shp_delay, rg_delay, come out as
  // the nibbles 3, A, 5, F of the word.
  EXPECT_EQ(camera->camera().state().timingWord, 0x3A5F);
  EXPECT_EQ(camera->camera().state().pwmRef, 0x50);
  EXPECT_EQ(camera->camera().count(0x21, 0x41, 0x01), 1);
  // Without --service the same timing control is refused as a usage error.
  r = run({"set", "rg_delay=1"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_TRUE(has(r.err, "add --service")) << r.err;
}

TEST_F(CliSession, ServiceCommandsRefuseWhatThePageCouldNotDo) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"eeprom", "read", "400"}, "ADDR is a hexadecimal number up to 03FF"},
      {{"eeprom", "read", "3FF", "2"}, "COUNT"},
      {{"eeprom", "read", "A", "0"}, "COUNT (to the last word, 03FF) is a hexadecimal number from 0001"},
      {{"ram", "dump", "EE00", "0"}, "COUNT is a hexadecimal number from 0001"},
      {{"eeprom", "write", "0x151=10000"}, "VALUE is a hexadecimal number up to FFFF"},
      {{"eeprom", "write", "0x151"}, "ADDRESS=VALUE"},
      {{"eeprom", "read", "15G"}, "not '15G'"},
      {{"dsp", "read", "F7"}, "REG is a hexadecimal number up to 00F6"},
      {{"dsp", "read", "40", "--no-eeprom"}, "--no-eeprom goes with dsp write"},
      {{"ram", "dump", "ED00", "10"}, "EE00..FFF0"},
      {{"ram", "dump", "FFF0", "20"}, "COUNT"},
      {{"ram", "write", "ED00=00"}, "EE00..FFFF"},
      {{"ram", "peek", "EE00"}, "usage: ram dump"},
  };
  // Each row runs with --service put first, so the refusal comes from the argument and not from
  // the missing code.
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    std::vector<std::string> args = {"--service"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const Outcome r = run(args);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
  }
  // The camera is not replaced between rows, so this one check covers every row.
  EXPECT_TRUE(camera->camera().received().empty()) << "refused before anything is sent";
  // Without --service even a valid read is refused.
  const Outcome r = run({"eeprom", "read", "151"});
  EXPECT_TRUE(has(r.err, "add --service")) << r.err;
}

}  // namespace
}  // namespace z3u70::cli
