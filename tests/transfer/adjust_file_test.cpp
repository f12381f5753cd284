// The adjustment data file's writer and its two readers, byte for byte.
#include "transfer/adjust_file.h"

#include <gtest/gtest.h>

namespace z3u70::adjust {
namespace {

// Every EEPROM word set to the same value, so a record's data digits are predictable from any
// address.
std::array<std::uint16_t, kEepromWords> allWords(std::uint16_t w) {
  std::array<std::uint16_t, kEepromWords> words{};
  words.fill(w);
  return words;
}

// Appends the CR LF that ends each record in a written file.
std::string line(std::string digits) {
  return digits + "\r\n";
}

// The 15 bytes a reader gives, from their leading bytes.
RecordBytes rec(std::initializer_list<std::uint8_t> lead) {
  // Bytes past the given leading ones stay zero, which is what a reader leaves in a record's
  // unread tail.
  RecordBytes r{};
  std::size_t i = 0;
  for (auto b : lead) r[i++] = b;
  return r;
}

TEST(AdjustFileWriter, ACameraOfWords1234GivesTheRecordsAsWritten) {
  auto words = allWords(0x1234);
  words[1023] = 0xBEEF;  // never written
  const std::string file = writeAdjustFile(words);
  // 1023 data records (words 0 to 1022) plus one F1 end record, each 30 digits and CR LF: 1024 ×
  // 32 = 32768 bytes.
  ASSERT_EQ(file.size(), 32768u);
  EXPECT_EQ(file.substr(0, 32), "210C00001234" + std::string(18, '0') + "\r\n");
  // Record 1022 starts at byte 1022 × 32 and carries address 03FE.
  EXPECT_EQ(file.substr(1022 * 32, 12), "210C03FE1234");
  // The last 32 bytes are the end record: F1, then zeros to 30 digits, then CR LF.
  EXPECT_EQ(file.substr(1023 * 32), "F1" + std::string(28, '0') + "\r\n");
  EXPECT_EQ(file.find("210C03FF"), std::string::npos) << "word 1023 has no record";
  EXPECT_EQ(file.find("BEEF"), std::string::npos);
}

TEST(AdjustFileWriter, DigitsAreUpperCaseAndEveryRecordHas32Bytes) {
  std::array<std::uint16_t, kEepromWords> words{};
  // XOR with the address puts hex letters into every record, so the upper-case check is not
  // vacuous.
  for (std::size_t a = 0; a < words.size(); ++a) words[a] = static_cast<std::uint16_t>(0xABCD ^ a);
  const std::string file = writeAdjustFile(words);
  for (std::size_t at = 0; at < file.size(); at += 32) {
    ASSERT_EQ(file.substr(at + 30, 2), "\r\n") << at;
    for (std::size_t i = at; i < at + 30; ++i)
      ASSERT_TRUE(std::isdigit(file[i]) || std::isupper(file[i])) << i;
  }
  // Word 5 is 0xABCD ^ 5 = 0xABC8.
  EXPECT_EQ(file.substr(5 * 32, 12), "210C0005ABC8");
}

TEST(SingleReader, AWrittenFileGivesEveryWriteThenTheReset) {
  std::array<std::uint16_t, kEepromWords> words{};
  // At most 1022 × 7 = 7154, which still fits in 16 bits.
  for (std::size_t a = 0; a < words.size(); ++a) words[a] = static_cast<std::uint16_t>(a * 7);
  AdjustFileReader r(writeAdjustFile(words));
  RecordBytes b;
  for (unsigned a = 0; a < kFileWords; ++a) {
    ASSERT_TRUE(r.make_frec(b)) << a;
    const unsigned w = a * 7;
    ASSERT_EQ(b, rec({0x21, 0x0C, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a),
                      static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)}))
        << a;
    // Each call consumes exactly one 32-byte record.
    ASSERT_EQ(r.position(), (a + 1) * 32);
  }
  // After the 1023 data records comes the reset record, still returned as a read.
  ASSERT_TRUE(r.make_frec(b));
  EXPECT_EQ(b, rec({0xF1}));
  EXPECT_EQ(r.position(), 32768u);
  EXPECT_TRUE(r.isOpen());
  // One call past the last record fails and closes the reader.
  EXPECT_FALSE(r.make_frec(b)) << "the end of the file";
  EXPECT_FALSE(r.isOpen());
}

// Odd lines through the single reader: what each call returns and decodes.
TEST(SingleReader, OddLines) {
  const struct {
    const char* what;
    std::string file;
    bool read;
    RecordBytes bytes;
    std::string line;
  } rows[] = {
      {"lower case", line("210c01ab12cd000000000000000000"), true, rec({0x21, 0x0C, 0x01, 0xAB, 0x12, 0xCD}),
       "210c01ab12cd000000000000000000\r"},
      {"an empty line ends the transfer", "\n" + line("210C00000001000000000000000000"), false, rec({}), ""},
      {"a Ctrl-Z is no digit",
       line("210C\x1A"
            "0000001000000000000000000"),
       true, rec({0x21, 0x0C}),
       "210C\x1A"
       "0000001000000000000000000\r"},
      {"short digits: the rest of the payload is cleared", line("210C0001"), true,
       rec({0x21, 0x0C, 0x00, 0x01}), "210C0001\r"},
      {"an odd digit fills the high nibble", line("210C0"), true, rec({0x21, 0x0C, 0x00}), "210C0\r"},
      {"digits past the 15th byte are not read", line("0102030405060708090A0B0C0D0E0F10"), true,
       rec({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), "0102030405060708090A0B0C0D0E0F10\r"},
      {"a last line without LF loses its last byte", "210C00020003", true,
       rec({0x21, 0x0C, 0x00, 0x02, 0x00}), "210C0002000"},
      {"a single byte without LF is no line", "2", false, rec({}), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    AdjustFileReader r(row.file);
    RecordBytes b;
    // The 0xEE fill shows which bytes a call clears or overwrites, compared with what it leaves
    // alone.
    b.fill(0xEE);  // leftovers of an earlier command
    ASSERT_EQ(r.make_frec(b), row.read);
    if (row.read) EXPECT_EQ(b, row.bytes);
    // The line as read keeps its CR but not its LF.
    EXPECT_EQ(r.line(), row.line);
  }
}

TEST(BlockReader, FillsTheByteViewLowByteFirstFromDataRecordsOnly) {
  // Two entries per word: word a's low byte goes to index 2a and its high byte to 2a + 1.
  std::array<std::int32_t, 2 * kEepromWords> image{};
  image.fill(-7);  // entries a file does not list keep what they held
  const std::string file = line("210C00011234000000000000000000") +  // word 1
                           line("210c03ffabcd000000000000000000") +  // lower case, word 1023
                           "\n" +                                    // an empty line is skipped
                           line("310C00025555000000000000000000") +  // not a write
                           line("2F0C00035555000000000000000000") +  // not the digits 21
                           line("210C04005555000000000000000000") +  // no place in the block
                           line("210C00XX5555000000000000000000") +  // no address
                           line(
                               "2\x1A"
                               "0C00046666000000000000000000") +  // Ctrl-Z inside a line: a character
                           line("F10000000000000000000000000000") +
                           line("210C00057777000000000000000000") +  // after the end record: still read
                           "\x1A" + line("210C00068888000000000000000000") +  // Ctrl-Z starts a line: the end
                           line("210C00079999000000000000000000");
  AdjustFileReader r(file);
  ASSERT_TRUE(r.make_allrec(image));
  EXPECT_FALSE(r.isOpen());
  // Word 1 = 0x1234 lands at indexes 2 and 3.
  EXPECT_EQ(image[2], 0x34);
  EXPECT_EQ(image[3], 0x12);
  EXPECT_EQ(image[2046], 0xCD);
  EXPECT_EQ(image[2047], 0xAB);
  // Words 2, 3, 4, 6 and 7 come from rejected lines or from lines after the Ctrl-Z end, so their
  // entries keep -7.
  for (int a : {2, 3, 4, 6, 7}) EXPECT_EQ(image[static_cast<std::size_t>(2 * a)], -7) << a;
  // Word 5 follows the F1 record and is still taken: 0x7777 at indexes 10 and 11.
  EXPECT_EQ(image[10], 0x77);
  EXPECT_EQ(image[11], 0x77);
  // Word 0 is listed nowhere in the file.
  EXPECT_EQ(image[0], -7);
}

TEST(BlockReader, ALastLineWithoutLineFeedIsDropped) {
  std::array<std::int32_t, 2 * kEepromWords> image{};
  AdjustFileReader r(line("210C00011111000000000000000000") + "210C00022222000000000000000000");
  // The return value is not checked here; only the image matters.
  r.make_allrec(image);
  EXPECT_EQ(image[2], 0x11);
  // The unterminated second line, word 2, leaves index 4 at its zero start.
  EXPECT_EQ(image[4], 0);
}

}  // namespace
}  // namespace z3u70::adjust
