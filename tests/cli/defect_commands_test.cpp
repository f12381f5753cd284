// z3u70 defects: the fifteen rows of the camera's EEPROM defect table read
// and one written, through the "Kizu" page, against the simulated camera.
#include "cli/cli_session.h"
#include "link/hex.h"

namespace z3u70::cli {
namespace {

// Builds the line "defects read" should print for row r from the simulated EEPROM. The row's two
// words sit at 0xC0 + 2r and the next address. H is the low 10 bits of the first word and V the
// low 9 bits of the second, followed by bits 0x200, 0x400 and 0x800 of the second as 1 or 0. Row C
// (r = 2) reads words 0xC4 and 0xC5.
std::string rowLine(const sim::CameraState& cam, int r) {
  const unsigned a = 0xC0u + 2u * static_cast<unsigned>(r);
  const unsigned hw = cam.eeprom[a], vw = cam.eeprom[a + 1];
  const auto bit = [vw](unsigned b) { return (vw & b) ? " 1" : " 0"; };
  return std::string(1, static_cast<char>('A' + r)) + " " + hex_word(hw & 0x3FF) + " " +
         hex_word(vw & 0x1FF) + bit(0x200) + bit(0x400) + bit(0x800) + "\n";
}

TEST_F(CliSession, DefectsReadPrintsTheFifteenStoredRows) {
  auto& cam = camera->camera().state();
  cam.eeprom[0xC4] = 0x0377;
  // With 0x0B81, V is 0x181, bits 0x200 and 0x800 are set and 0x400 is clear, giving "1 0 1". The
  // JSON below names these on, fix false and rev.
  cam.eeprom[0xC5] = 0x0B81;  // row C: REV and ON, V 0x181
  const Outcome r = run({"--service", "defects", "read"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  std::string want;
  for (int i = 0; i < 15; ++i) want += rowLine(cam, i);
  EXPECT_EQ(r.out, want);
  EXPECT_TRUE(has(r.out, "\nC 0377 0181 1 0 1\n")) << r.out;
  // One camera command with this prefix for each row, fifteen in all.
  EXPECT_EQ(camera->camera().count(0x31, 0x36, 0x12), 15);

  const Outcome j = run({"--service", "--json", "defects", "read"});
  ASSERT_EQ(j.code, kExitOk) << j.err;
  EXPECT_TRUE(
      has(j.out, "{\"row\":\"C\",\"h\":\"0377\",\"v\":\"0181\",\"on\":true,\"fix\":false,\"rev\":true}"))
      << j.out;
}

TEST_F(CliSession, DefectsWriteStoresOneRowWrittenOnceAndPrintsItAsReadBack) {
  auto& cam = camera->camera().state();
  // The row letter is taken in either case, H may carry 0x, and flag words may be in either case.
  // "b", "0x123", "45", "on", "REV" store 0x0123 and 0x45 | 0x200 | 0x800 = 0x0A45.
  const Outcome r = run({"--service", "defects", "write", "b", "0x123", "45", "on", "REV"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "B 0123 0045 1 0 1\n");
  EXPECT_EQ(cam.eeprom[0xC2], 0x0123);
  EXPECT_EQ(cam.eeprom[0xC3], 0x0A45);
  EXPECT_EQ(camera->camera().count(0x21, 0x36, 0x17), 1) << "the row goes out once, whole";

  // Flags not named are cleared; the other rows stay as they were.
  const std::uint16_t rowA = cam.eeprom[0xC0];
  // With no flags named, the second word is V alone: 0x01FF.
  ASSERT_EQ(run({"--service", "defects", "write", "B", "3FF", "1FF"}).code, kExitOk);
  EXPECT_EQ(cam.eeprom[0xC3], 0x01FF);
  EXPECT_EQ(cam.eeprom[0xC0], rowA);
  const Outcome back = run({"--service", "defects", "read"});
  EXPECT_TRUE(has(back.out, "\nB 03FF 01FF 0 0 0\n")) << back.out;
}

TEST_F(CliSession, DefectsRefusesWhatIsNoRowBeforeTheCameraIsAsked) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"--service", "defects", "write", "P", "0", "0"}, "ROW is a letter A..O"},
      {{"--service", "defects", "write", "A", "400", "0"}, "H is a hexadecimal number up to 03FF"},
      {{"--service", "defects", "write", "A", "0", "200"}, "V is a hexadecimal number up to 01FF"},
      {{"--service", "defects", "write", "A", "0G", "0"}, "not '0G'"},
      {{"--service", "defects", "write", "A", "1", "2", "on", "on"}, "each once"},
      {{"--service", "defects", "write", "A", "1", "2", "bright"}, "not 'bright'"},
      {{"--service", "defects", "write", "A", "1"}, "usage: defects"},
      {{"--service", "defects", "read", "A"}, "usage: defects"},
      {{"defects", "read"}, "add --service"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    // A fresh simulated camera for each row, so received() holds only that row's traffic and must
    // stay empty.
    camera = std::make_unique<sim::SimulatedLine>(loop, sim::SimOptions{});
    const Outcome r = run(row.args);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_TRUE(has(r.err, row.says)) << r.err;
    EXPECT_TRUE(camera->camera().received().empty());
  }
}

TEST_F(CliSession, DefectsReadSaysWhereARefusedReadStopped) {
  // The 13 reads of the "Easy" page and the 2 of the "Kizu" page come
  // first: the 20th answer is row E's.
  camera->camera().every(sim::Fault::BadStatus, 20);
  const Outcome r = run({"--service", "defects", "read"});
  EXPECT_EQ(r.code, kExitRefused);
  EXPECT_TRUE(has(r.err, "EEP READ stopped at row E: the camera refused the read")) << r.err;
  EXPECT_TRUE(r.out.empty()) << "no rows that are not the camera's";
}

}  // namespace
}  // namespace z3u70::cli
