// Title characters: edit text <-> camera bytes <-> display codes.
#include "status/osd_text.h"

#include <gtest/gtest.h>

namespace z3u70 {
namespace {

const std::string kKatakanaFullStop = "\xEF\xBD\xA1";     // U+FF61, byte 0xA1
const std::string kKatakanaOpenBracket = "\xEF\xBD\xA2";  // U+FF62, byte 0xA2
const std::string kKatakanaA = "\xEF\xBD\xB1";            // U+FF71, byte 0xB1: no display code
constexpr TitleCodes kSpaces = {0x00FD, 0x00FD, 0x00FD, 0x00FD, 0x00FD};

TEST(TitleEncoding, ChunkCodes) {
  struct Case {
    std::string text;
    int chunk;
    TitleCodes codes;
  };
  const Case cases[] = {
      {"CAM-1", 0, {0x000C, 0x000A, 0x0016, 0x0069, 0x0001}},
      {"CAM-1", 1, kSpaces},
      {"CAM-1", 3, kSpaces},
      {"", 0, kSpaces},
      {"abcdefghijklmnopqrsz", 3, {0x0119, 0x011A, 0x011B, 0x011C, 0x0123}},
      // Characters the camera cannot show go out as spaces.
      {"A!B?C", 0, {0x000A, 0x00FD, 0x000B, 0x00FD, 0x000C}},
      {"#=_@\t", 0, kSpaces},
      {kKatakanaFullStop + kKatakanaOpenBracket + kKatakanaA + "\xC3\xA9" + "Z",
       0,
       {0x0056, 0x0057, 0x00FD, 0x00FD, 0x0023}},
      // Overlong forms are not UTF-8: each of their bytes is a character
      // without a code, never the letter they would spell.
      {std::string("\xC1\xB1") + "A", 0, {0x00FD, 0x00FD, 0x000A, 0x00FD, 0x00FD}},
      {std::string("\xE0\x81\x81") + "A", 0, {0x00FD, 0x00FD, 0x00FD, 0x000A, 0x00FD}},
      {std::string("\xF0\x8F\xBD\xA1") + "Z", 0, {0x00FD, 0x00FD, 0x00FD, 0x00FD, 0x0023}},
      // A multi-byte character counts as one position.
      {kKatakanaFullStop + "12345", 1, {0x0005, 0x00FD, 0x00FD, 0x00FD, 0x00FD}},
      {"\"'()*,-./:;<>[]{}", 0, {0x0073, 0x0072, 0x005E, 0x005F, 0x0065}},
      {"\"'()*,-./:;<>[]{}", 1, {0x0074, 0x0069, 0x0075, 0x0029, 0x007B}},
      {"\"'()*,-./:;<>[]{}", 2, {0x007A, 0x0060, 0x0061, 0x0062, 0x0063}},
      {"\"'()*,-./:;<>[]{}", 3, {0x0054, 0x0055, 0x00FD, 0x00FD, 0x00FD}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text + " chunk " + std::to_string(k.chunk));
    EXPECT_EQ(EncodeTitleChunk(k.text, k.chunk), k.codes);
  }
}

TEST(TitleDecoding, ChunkReplacesItsFiveCharactersOfThePaddedTitle) {
  struct Case {
    std::string before;
    int chunk;
    TitleCodes codes;
    std::string after;
  };
  const Case cases[] = {
      {"", 2, {0x000A, 0x000B, 0x00FD, 0x0001, 0x0029}, "          AB 1/     "},
      {"", 0, {0x010A, 0x0075, 0x0073, 0x0072, 0x0065}, "a.\"'*               "},
      {"HELLO WORLD", 1, {0x0000, 0x0001, 0x0002, 0x0003, 0x0004}, "HELLO01234D         "},
      // Codes that no character has come back as spaces.
      {"", 3, {0x0123, 0xFFFF, 0x7777, 0x0200, 0x0023}, "               z   Z"},
      {"",
       0,
       {0x0056, 0x0057, 0x00FD, 0x00FD, 0x00FD},
       kKatakanaFullStop + kKatakanaOpenBracket + "                  "},
      // Characters around the chunk stay as they were, multi-byte ones too.
      {kKatakanaA + "BCDE" + kKatakanaA,
       0,
       {0x0001, 0x0001, 0x0001, 0x0001, 0x0001},
       "11111" + kKatakanaA + "              "},
      // Longer than the title: cut to 20 characters.
      {"0123456789012345678901234", 0, kSpaces, "     567890123456789"},
      // A chunk number the title does not have changes nothing.
      {"ABC", 4, kSpaces, "ABC"},
      {"ABC", -1, kSpaces, "ABC"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE("'" + k.before + "' chunk " + std::to_string(k.chunk));
    EXPECT_EQ(DecodeTitleChunk(k.before, k.chunk, k.codes), k.after);
  }
}

TEST(TitleDecoding, EveryCharacterWithACodeComesBackAsItself) {
  for (int b = 0; b < 256; ++b) {
    if (OsdCharTable[static_cast<std::size_t>(b)] == kNoOsdCode) continue;
    SCOPED_TRACE(b);
    const std::string ch = titleCharacterOf(static_cast<std::uint8_t>(b));
    const std::string text = "ABCD" + ch;
    const auto codes = EncodeTitleChunk(text, 0);
    EXPECT_EQ(DecodeTitleChunk("", 0, codes), text + std::string(15, ' '));
  }
}

TEST(TitleDecoding, NoTwoCharactersShareACode) {
  for (int b = 0; b < 256; ++b) {
    const auto code = OsdCharTable[static_cast<std::size_t>(b)];
    if (code == kNoOsdCode) continue;
    EXPECT_EQ(osdCodeByte(code), b) << "code " << code;
  }
}

}  // namespace
}  // namespace z3u70
