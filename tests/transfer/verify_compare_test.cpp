// Verify reads the camera and compares it with a file; Compare Files puts
// two files side by side. Neither writes anything.
#include <gtest/gtest.h>

#include "copy_rig.h"
#include "transfer/copy_page.h"

namespace z3u70::testing {
namespace {

TEST(Verify, FindsAPlantedDifferenceAndWritesNothing) {
  CopyRig rig;
  const std::string path = rig.file("cam.dat", rig.h.cam().adjustFileText());
  // Two words are planted, high bit flipped in 300 and zero in 700. Word 1023 is also changed to
  // show it is never compared.
  rig.h.cam().eeprom[300] ^= 0x8000;
  rig.h.cam().eeprom[700] = 0;
  rig.h.cam().eeprom[1023] ^= 1;  // no file has word 1023: never a difference
  // was300 undoes the flip to get the file's value. was700 comes from a default CameraState, which
  // the test takes as the rig camera's starting words.
  const unsigned was300 = rig.h.cam().eeprom[300] ^ 0x8000, was700 = sim::CameraState().eeprom[700];
  rig.mark();
  rig.h.dialogs.openAnswers.push_back(path);
  rig.click("VerifyFile");

  // Every command must be a read (0x31); verify writes nothing.
  for (const auto& r : rig.since()) ASSERT_EQ(r.p[0], 0x31) << "reads only";
  // 1023 reads: word 1023 is never asked for.
  EXPECT_EQ(rig.since().size(), 1023u);
  const CopyOutcome& o = rig.h.w().copyPage.outcome();
  EXPECT_EQ(o.kind, CopyOutcome::Kind::Differs);
  // Only 300 and 700 differ; the change to 1023 is not counted.
  ASSERT_EQ(o.differences.size(), 2u);
  EXPECT_EQ(o.differences[0].address, 300);
  char first[128];
  std::snprintf(first, sizeof first,
                "Verify: 2 words differ between camera and cam.dat, the first word 300 (012C): camera %04X, "
                "cam.dat %04X.",
                rig.h.cam().eeprom[300], was300);
  EXPECT_EQ(rig.result(), first);
  const auto lines = rig["CompareList"].lines();
  // A header plus one row per difference. Row 2 is word 700, shown as 02BC, with the camera's
  // zero.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "word  camera  cam.dat");
  char second[32];
  std::snprintf(second, sizeof second, "02BC  0000  %04X", was700);
  EXPECT_EQ(lines[2], second);
  EXPECT_EQ(rig["Label35"].caption(), "Verify");
}

TEST(Verify, ACameraThatHoldsTheFilePasses) {
  CopyRig rig;
  rig.h.dialogs.openAnswers.push_back(rig.file("cam.dat", rig.h.cam().adjustFileText()));
  rig.click("VerifyFile");
  EXPECT_EQ(rig.h.w().copyPage.outcome().kind, CopyOutcome::Kind::Complete);
  EXPECT_EQ(rig.result(), "Verify: the camera holds the 1023 words of cam.dat.");
  EXPECT_TRUE(rig["CompareList"].lines().empty());
}

// Comparing two files sends nothing to the camera. Each row also checks the summary and the first
// rows of the list.
TEST(CompareFiles, ListsEveryWordThatDiffersWithBothValues) {
  CopyRig rig;
  std::array<std::uint16_t, 1024> words{};
  words.fill(0x1111);
  const std::string a = rig.file("a.dat", adjust::writeAdjustFile(words));
  words[5] = 0x2222;
  words[1022] = 0x3333;
  const std::string b = rig.file("b.dat", adjust::writeAdjustFile(words));
  // few.dat holds only word 5, equal to a.dat's. The other 1022 words are missing, so all of them
  // differ, shown as "----" in the list and "none" in the summary.
  const std::string few =
      rig.file("few.dat", "210C00051111000000000000000000\r\nF10000000000000000000000000000\r\n");
  const struct {
    std::string a, b;
    std::vector<std::string> lines;
    const char* says;
  } rows[] = {
      {a, a, {}, "a.dat and a.dat hold the same 1023 words."},
      {a,
       b,
       {"word  a.dat  b.dat", "0005  1111  2222", "03FE  1111  3333"},
       "2 words differ between a.dat and b.dat, the first word 5 (0005): a.dat 1111, b.dat 2222."},
      {few,
       a,
       {"word  few.dat  a.dat", "0000  ----  1111"},
       "1022 words differ between few.dat and a.dat, the first word 0 (0000): few.dat none, a.dat 1111."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.says);
    rig.mark();
    rig.h.dialogs.openAnswers.push_back(row.a);
    rig.h.dialogs.openAnswers.push_back(row.b);
    rig.click("CompareFiles");
    EXPECT_TRUE(rig.since().empty());
    EXPECT_EQ(rig.result(), row.says);
    auto lines = rig["CompareList"].lines();
    // The list is cut to the rows given, so for few.dat only its first difference row is checked.
    if (lines.size() > row.lines.size()) lines.resize(row.lines.size());
    EXPECT_EQ(lines, row.lines);
  }
}

}  // namespace
}  // namespace z3u70::testing
