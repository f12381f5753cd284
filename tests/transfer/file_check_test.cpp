// The whole file is checked before anything is sent from it: what passes,
// and for what fails, the line and the reason.
#include <gtest/gtest.h>

#include "transfer/adjust_file.h"

namespace z3u70::adjust {
namespace {

// Builds a complete file with the tool's own writer, where word a holds a*3+1, so every word
// differs from its neighbours and a line read in the wrong place would show. Word 300, for
// example, holds 901.
std::string systemFile() {
  std::array<std::uint16_t, kEepromWords> words{};
  for (std::size_t a = 0; a < words.size(); ++a) words[a] = static_cast<std::uint16_t>(a * 3 + 1);
  return writeAdjustFile(words);
}

// The system's file with line n (1-based) replaced.
std::string withLine(int n, const std::string& text) {
  // Every line of that file is 32 characters: 30 digits plus CR LF. Line n therefore starts at
  // offset (n-1)*32.
  std::string f = systemFile();
  // Exactly 32 characters are replaced, whatever the length of text. A shorter text shortens the
  // file there, which the "short line" and "empty line" rows rely on.
  f.replace(static_cast<std::size_t>(n - 1) * 32, 32, text);
  return f;
}

// The words come back in address order, 0 through 1022, and word 1023 reads as false because no
// file carries it.
TEST(FileCheck, ASystemFileGivesItsWordsInOrder) {
  const CheckedFile f = checkAdjustFile(systemFile());
  // gtest builds the streamed message only when the assertion fails, so problem is dereferenced
  // only when there is one.
  ASSERT_TRUE(f.ok()) << f.problem->reason;
  // 1023 word lines; the end record adds a 1024th line but no word.
  ASSERT_EQ(f.order.size(), 1023u);
  EXPECT_EQ(f.order.front(), 0);
  EXPECT_EQ(f.order.back(), 1022);
  EXPECT_EQ(f.words[300], 901);
  EXPECT_FALSE(f.words[1023]);
}

// Each row is a variant that must still pass: case, padding, Ctrl-Z, LF-only line ends, trailing
// blanks and trailing blank lines.
TEST(FileCheck, WhatOlderToolsAndEditorsLeaveIsRead) {
  const struct {
    const char* what;
    std::string file;
  } rows[] = {
      {"lower case", withLine(2, "210c0001abcd000000000000000000\r\n")},
      {"an ID in the last field", withLine(2, "210C000100040000000000000000FF\r\n")},
      {"a Ctrl-Z after the end record", systemFile() + "\x1A"},
      {"a Ctrl-Z and whatever follows it", systemFile() + "\x1A garbage\r\n"},
      {"a few words only", "210C01230001000000000000000000\r\nF10000000000000000000000000000\r\n"},
      {"no words at all", "F10000000000000000000000000000\r\n"},
      {"LF alone on one line", withLine(517, "210C02040000000000000000000000\n")},
      {"blanks before the line end", withLine(517, "210C02040000000000000000000000 \t\r\n")},
      {"an empty line after the end record", systemFile() + "\r\n"},
      {"blank lines after the end record", systemFile() + "\n  \r\n\t"},
  };
  for (const auto& row : rows) {
    const CheckedFile f = checkAdjustFile(row.file);
    // Same rule as above: the message, and so problem, is read only if the file was refused.
    EXPECT_TRUE(f.ok()) << row.what << ": line " << f.problem->line << ": " << f.problem->reason;
  }
}

TEST(FileCheck, MalformedTruncatedOrForeignFilesAreRefusedAtTheirLine) {
  std::string cut = systemFile();
  cut.resize(516 * 32 + 17);
  const struct {
    const char* what;
    std::string file;
    int line;
    const char* reason;  // a part of it
  } rows[] = {
      {"short line", withLine(517, "210C02040000000000000000000\r\n"), 517, "27 characters"},
      {"not hex", withLine(517, "210C0204G000000000000000000000\r\n"), 517, "character 9 ('G')"},
      {"blanks before the digits", withLine(517, " 210C0204000000000000000000000\r\n"), 517, "character 1"},
      {"empty line", withLine(517, "\r\n"), 517, "empty line"},
      {"another area", withLine(517, "210D02040000000000000000000000\r\n"), 517, "21 0D"},
      {"a read", withLine(517, "310C02040000000000000000000000\r\n"), 517, "31 0C"},
      {"beyond the EEPROM", withLine(517, "210C04000000000000000000000000\r\n"), 517, "0400"},
      {"junk after the data", withLine(517, "210C02040000000100000000000000\r\n"), 517, "not 01"},
      {"a word twice", withLine(517, "210C00070000000000000000000000\r\n"), 517, "first on line 8"},
      {"cut in a line", cut, 517, "cut short"},
      {"cut after a line", systemFile().substr(0, 516 * 32), 517, "without its end record"},
      {"Ctrl-Z before the end", systemFile().substr(0, 516 * 32) + "\x1A", 517, "Ctrl-Z"},
      {"junk in the end record", withLine(1024, "F10100000000000000000000000000\r\n"), 1024, "00 after F1"},
      {"a record after the end record", systemFile() + "\r\n210C00000000000000000000000000\r\n", 1026,
       "goes on after"},
      {"junk after the end record", systemFile() + "x", 1025, "goes on after"},
      {"empty file", "", 1, "empty"},
      {"another kind of file", "<html>\r\n", 1, "30 hexadecimal digits"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const CheckedFile f = checkAdjustFile(row.file);
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(f.problem->line, row.line);
    // Only a substring is required, so the rest of the wording may change without breaking the
    // test.
    EXPECT_NE(f.problem->reason.find(row.reason), std::string::npos) << f.problem->reason;
  }
}

}  // namespace
}  // namespace z3u70::adjust
