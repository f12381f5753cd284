// The "CCD Defect" page's answers: the six chunks of the working table,
// each asking for the next, the search results with their row, and the
// cursor marker and the map that follow every answer.
#include "defect/defect_pages.h"
#include "link/hex.h"

namespace z3u70::testing {
namespace {

// Fixture on the opened CCD Defect page, with two helpers: one plays the camera's answer to a
// search, the other reads back one row's five controls through the harness h.
class DefectAnswers : public CcdDefectPage {
 protected:
  // Start, and the camera's result R3..R10.
  void searchResult(std::vector<std::uint8_t> result) {
    // Start is clicked and its frame is drained by sent() before the answer, so a test's later
    // sent() sees only what the answer itself causes.
    h["kizu_start"].userClick();
    sent();
    // The answer is A0 3A 30 followed by the given bytes. In the tests here those are the return
    // code, the row number (1 for A, 0 for none), X and Y as two high-first bytes each, then the
    // FIX and REV bytes. For example, 00 03 01 80 00 F0 01 00 is Success, row C, X 0180, Y 00F0,
    // FIX.
    Frame body = {0xA0, 0x3A, 0x30};
    body.insert(body.end(), result.begin(), result.end());
    h.replyBody(body);
  }
  // One row as the page shows it: its ON, FIX and REV boxes and its X and Y texts.
  struct Row {
    bool on, fix, rev;
    std::string x, y;
  };
  Row row(char letter) {
    // The row's controls use the lower-case letter, e.g. 'C' - 'A' + 'a' gives 'c' for c_fix and
    // c_x, while the ON box keeps the capital, as in Defect_C.
    const std::string l(1, static_cast<char>(letter - 'A' + 'a'));
    return {h[std::string("Defect_") + letter].checked(), h[l + "_fix"].checked(), h[l + "_rev"].checked(),
            h[l + "_x"].text(), h[l + "_y"].text()};
  }
  // Each field is checked on its own with the letter streamed in, so a failure names both the row
  // and the field.
  void expectRow(char letter, Row want) {
    const Row got = row(letter);
    EXPECT_EQ(got.on, want.on) << letter;
    EXPECT_EQ(got.fix, want.fix) << letter;
    EXPECT_EQ(got.rev, want.rev) << letter;
    EXPECT_EQ(got.x, want.x) << letter;
    EXPECT_EQ(got.y, want.y) << letter;
  }
};

TEST_F(DefectAnswers, ChunkZeroFillsRowsAAndBAndCsPositionThenAsksForTheNext) {
  h["kizu_load"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x3A, 0x40})});
  // The ten bytes after A0 3A 40 are rows of four bytes. A is H 0123 with 03 45: bit 1 of the
  // third byte is ON and bit 0 is the ninth bit of V, so V is 0145. B is H 0010 with 04 20, so FIX
  // and V 0020. The last two bytes give C only its H, 02FF.
  h.reply({0xA0, 0x3A, 0x40, 0x01, 0x23, 0x03, 0x45, 0x00, 0x10, 0x04, 0x20, 0x02, 0xFF});
  expectRow('A', {true, false, false, "0123", "0145"});
  expectRow('B', {false, true, false, "0010", "0020"});
  // C's Y stays empty because its V word only comes in the next chunk.
  expectRow('C', {false, false, false, "02FF", ""});
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x3A, 0x41})}) << "the flags' changes send nothing";
}

TEST_F(DefectAnswers, TheSixChunksFillTheFifteenRowsAndTheLastFreesTheLink) {
  // Row r at (0x100 + r, 0x80 + r); ON on even rows, FIX on rows 1 and 14, REV on row 7.
  std::vector<std::uint8_t> table;
  // Worked values: for r = 7 the V word is 0x87 | 0x800 = 0x887, sent as 08 87; for r = 14 it is
  // 0x8E | 0x200 | 0x400 = 0x68E.
  for (int r = 0; r < 15; ++r) {
    const unsigned v = (0x80u + static_cast<unsigned>(r)) | (r % 2 == 0 ? 0x200u : 0) |
                       (r == 1 || r == 14 ? 0x400u : 0) | (r == 7 ? 0x800u : 0);
    // Each row adds its H word, then its V word, high byte first: four bytes a row, sixty in all.
    for (unsigned w : {0x100u + static_cast<unsigned>(r), v}) {
      table.push_back(static_cast<std::uint8_t>(w >> 8));
      table.push_back(static_cast<std::uint8_t>(w));
    }
  }
  std::vector<std::vector<std::uint8_t>> chunks;
  // The sixty bytes split into six 10-byte chunks, so rows straddle chunks. Chunk 0 ends with C's
  // H word, and chunk 1 starts with C's V word, then holds D and E.
  for (int k = 0; k < 6; ++k) chunks.emplace_back(table.begin() + 10 * k, table.begin() + 10 * k + 10);
  h["kizu_load"].userClick();
  for (int k = 0; k < 6; ++k) {
    // Each chunk's read (0x40 + k) must be the only frame sent before that chunk's answer; ASSERT
    // stops the loop at the first mismatch.
    ASSERT_EQ(sent(), std::vector<Frame>{pl({0x31, 0x3A, static_cast<std::uint8_t>(0x40 + k)})});
    EXPECT_FALSE(h.w().link.gateOpen()) << "held throughout";
    Frame body = {0xA0, 0x3A, static_cast<std::uint8_t>(0x40 + k)};
    body.insert(body.end(), chunks[static_cast<std::size_t>(k)].begin(),
                chunks[static_cast<std::size_t>(k)].end());
    h.replyBody(body);
  }
  // After chunk 5 no further read follows, and the link is opened again.
  EXPECT_TRUE(sent().empty()) << "nothing after chunk 5";
  EXPECT_TRUE(h.w().link.gateOpen());
  // hex_word gives four hex digits. For example, row 14 reads X 010E, Y 008E with ON and FIX.
  for (int r = 0; r < 15; ++r)
    expectRow(static_cast<char>('A' + r),
              {r % 2 == 0, r == 1 || r == 14, r == 7, hex_word(0x100u + r), hex_word(0x80u + r)});
  // Next goes out only because the link is free once more.
  h["kizu_next"].userClick();
  EXPECT_EQ(sent(), std::vector<Frame>{pl({0x21, 0x3A, 0x31})}) << "commands are accepted again";
}

TEST_F(DefectAnswers, ASearchResultGoesIntoItsRowAndMovesTheMarker) {
  searchResult({0x00, 0x03, 0x01, 0x80, 0x00, 0xF0, 0x01, 0x00});
  EXPECT_EQ(h["kizu_rtn"].itemIndex(), 0) << "Success";
  EXPECT_EQ(h["Kizu_abc"].itemIndex(), 2) << "C";
  EXPECT_EQ(h["kizu_rtn_x"].text(), "0180");
  EXPECT_EQ(h["kizu_rtn_y"].text(), "00F0");
  EXPECT_TRUE(h["kizu_rtn_fix"].checked());
  EXPECT_FALSE(h["kizu_rtn_rev"].checked());
  // The cursor fields take the result's position as well as row C.
  EXPECT_EQ(h["kizu_ax"].text(), "0180");
  EXPECT_EQ(h["kizu_ay"].text(), "00F0");
  expectRow('C', {true, true, false, "0180", "00F0"});
  EXPECT_TRUE(sent().empty()) << "choosing the row and its flags sends nothing";
  EXPECT_TRUE(h.w().link.gateOpen());
  // Where the marker stands: the position scaled from the sensor (767 x 256)
  // to the picture.
  EXPECT_EQ(h["Shape2"].left(), 0x180 * h["Shape1"].width() / 767);
  // 0xF0 is 240, so the top is 240/256 of the height, rounded down.
  EXPECT_EQ(h["Shape2"].top(), 0xF0 * h["Shape1"].height() / 256);
}

TEST_F(DefectAnswers, AResultInNoRowChangesNoRowAndOneBeyondTheFieldIsShownWhole) {
  // This first result puts row A at 0011, 0022 and carries no FIX or REV bytes; the later cases
  // must not touch row A.
  searchResult({0x00, 0x01, 0x00, 0x11, 0x00, 0x22});
  sent();
  const struct {
    const char* what;
    std::vector<std::uint8_t> result;
    int row;
    const char* x;
    const char* y;
  } rows[] = {
      {"no row", {0x01, 0x00, 0x01, 0x80, 0x00, 0xF0, 0x01, 0x01}, -1, "0180", "00F0"},
      {"X beyond 3FF", {0x00, 0x02, 0x12, 0x34, 0x02, 0x01, 0x00, 0x00}, 1, "1234", "0201"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Each searchResult clicks Start again, which clears the rows' flags but keeps their
    // positions.
    searchResult(r.result);
    // Row byte 0 gives no selection (-1); row byte 2 selects B (index 1).
    EXPECT_EQ(h["Kizu_abc"].itemIndex(), r.row);
    EXPECT_EQ(h["kizu_rtn_x"].text(), r.x);
    EXPECT_EQ(h["kizu_rtn_y"].text(), r.y);
    EXPECT_EQ(h["kizu_ax"].text(), r.x);
    EXPECT_EQ(h["kizu_ay"].text(), r.y);
    // The result's FIX and REV boxes follow bytes 6 and 7 of the result, with any nonzero byte
    // meaning checked.
    EXPECT_EQ(h["kizu_rtn_fix"].checked(), r.result[6] != 0);
    EXPECT_EQ(h["kizu_rtn_rev"].checked(), r.result[7] != 0);
    EXPECT_TRUE(sent().empty());
  }
  // Row A's ON was cleared by the later Starts, while its position is still the first result's.
  expectRow('A', {false, false, false, "0011", "0022"});  // the first result's row, left as it was
  // X 1234 lies above 3FF, yet row B and the fields show it as sent, without clipping.
  expectRow('B', {true, false, false, "1234", "0201"});
}

TEST_F(DefectAnswers, AnAnswerTheCameraRefusedChangesNothing) {
  searchResult({0x00, 0x01, 0x00, 0x11, 0x00, 0x22});
  h["kizu_next"].userClick();
  sent();
  // A1 in place of A0 is a refusal. The bytes after the command, which would read as row 2 at X
  // 0180, are not applied.
  h.reply({0xA1, 0x3A, 0x31, 0x00, 0x02, 0x01, 0x80});
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, " Error ");
  EXPECT_EQ(h.dialogs.messages[0].caption, "ERR");
  // The selection stays at row A from the first result, and row B keeps its empty fields.
  EXPECT_EQ(h["Kizu_abc"].itemIndex(), 0);
  expectRow('B', {false, false, false, "", ""});
}

}  // namespace
}  // namespace z3u70::testing
