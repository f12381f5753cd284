/*
 * Converts between the title edit's UTF-8 text, the camera's single-byte characters and their
 * 16-bit display codes. titleCharacters splits the text, titleByteOf maps a character to a byte
 * and OsdCharTable a byte to a code; osdCodeByte and titleCharacterOf run that path backwards.
 * EncodeTitleChunk and DecodeTitleChunk apply these to one five-character chunk of the
 * 20-character title.
 */
#include "status/osd_text.h"

#include "status/text_format.h"

namespace z3u70 {

namespace {

constexpr std::array<std::uint16_t, 256> buildOsdCharTable() {
  std::array<std::uint16_t, 256> t{};
  // Every byte starts with no code, so only the bytes given below can be shown.
  for (auto& e : t) e = kNoOsdCode;
  t[' '] = kOsdSpace;
  for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::uint16_t>(0x0000 + i);
  for (int i = 0; i < 26; ++i) {
    t['A' + i] = static_cast<std::uint16_t>(0x000A + i);
    t['a' + i] = static_cast<std::uint16_t>(0x010A + i);
  }
  t['"'] = 0x0073;
  t['\''] = 0x0072;
  t['('] = 0x005E;
  t[')'] = 0x005F;
  t['*'] = 0x0065;
  t[','] = 0x0074;
  t['-'] = 0x0069;
  t['.'] = 0x0075;
  t['/'] = 0x0029;
  t[':'] = 0x007B;
  t[';'] = 0x007A;
  t['<'] = 0x0060;
  t['>'] = 0x0061;
  t['['] = 0x0062;
  t[']'] = 0x0063;
  t['{'] = 0x0054;
  t['}'] = 0x0055;
  t[0xA1] = 0x0056;  // half-width katakana full stop
  t[0xA2] = 0x0057;  // half-width katakana opening corner bracket
  return t;
}

// Half-width katakana: code page 932 bytes 0xA1..0xDF are U+FF61..U+FF9F.
constexpr char32_t kKatakanaFirst = 0xFF61;
constexpr std::uint8_t kKatakanaFirstByte = 0xA1;
constexpr std::uint8_t kKatakanaLastByte = 0xDF;

std::optional<char32_t> codePoint(const std::string& ch) {
  // Only a string that is exactly one whole UTF-8 sequence has a code point; an empty string or
  // trailing bytes give none.
  const std::size_t n = ch.empty() ? 0 : utf8SequenceLength(ch, 0);
  if (n == 0 || n != ch.size()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(ch[0]);
  if (n == 1) return b0;
  // 0x7F >> n keeps the lead byte's payload: for a three-byte sequence, its low four bits.
  char32_t cp = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(ch[k]) & 0x3F);
  return cp;
}

}  // namespace

const std::array<std::uint16_t, 256> OsdCharTable = buildOsdCharTable();

std::vector<std::string> titleCharacters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8SequenceLength(text, i);
    // A byte that starts no valid sequence is taken alone, so the loop always moves on.
    const std::size_t take = n == 0 ? 1 : n;
    out.push_back(text.substr(i, take));
    i += take;
  }
  return out;
}

std::optional<std::uint8_t> titleByteOf(const std::string& character) {
  const auto cp = codePoint(character);
  if (!cp) return std::nullopt;
  if (*cp < 0x80) return static_cast<std::uint8_t>(*cp);
  // The last katakana is U+FF61 + 0x3E = U+FF9F.
  const char32_t last = kKatakanaFirst + (kKatakanaLastByte - kKatakanaFirstByte);
  if (*cp >= kKatakanaFirst && *cp <= last)
    return static_cast<std::uint8_t>(kKatakanaFirstByte + (*cp - kKatakanaFirst));
  return std::nullopt;
}

std::string titleCharacterOf(std::uint8_t byte) {
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  if (byte >= kKatakanaFirstByte && byte <= kKatakanaLastByte) {
    // Byte 0xB1 gives U+FF71, encoded as EF BD B1.
    const char32_t cp = kKatakanaFirst + (byte - kKatakanaFirstByte);  // always three UTF-8 bytes
    return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
  }
  // Lead bytes of double-byte characters and unassigned bytes: no single character.
  return " ";
}

std::optional<std::uint8_t> osdCodeByte(std::uint16_t code) {
  if (code == kNoOsdCode) return std::nullopt;
  // Searching upward returns the lowest byte holding the code.
  for (int j = 0; j < 256; ++j)
    if (OsdCharTable[static_cast<std::size_t>(j)] == code) return static_cast<std::uint8_t>(j);
  return std::nullopt;
}

TitleCodes EncodeTitleChunk(const std::string& text, int chunk) {
  const auto chars = titleCharacters(text);
  TitleCodes codes{};
  for (int i = 0; i < kTitleChunkChars; ++i) {
    // Chunk 2, position 0 is character 10 of the title.
    const std::size_t q = static_cast<std::size_t>(kTitleChunkChars * chunk + i);
    std::uint16_t code = kOsdSpace;
    if (q < chars.size()) {
      // A character with no camera byte, or a byte with no code, stays a space.
      if (const auto b = titleByteOf(chars[q]); b && OsdCharTable[*b] != kNoOsdCode) code = OsdCharTable[*b];
    }
    codes[static_cast<std::size_t>(i)] = code;
  }
  return codes;
}

std::string DecodeTitleChunk(const std::string& text, int chunk, const TitleCodes& codes) {
  if (chunk < 0 || chunk >= kTitleChunks) return text;  // a chunk number the title does not have
  auto chars = titleCharacters(text);
  // Shorter text is padded with spaces; longer text is cut to 20 characters.
  chars.resize(kTitleLength, " ");
  for (int i = 0; i < kTitleChunkChars; ++i) {
    const auto b = osdCodeByte(codes[static_cast<std::size_t>(i)]);
    // A code no byte holds becomes a space.
    chars[static_cast<std::size_t>(kTitleChunkChars * chunk + i)] = b ? titleCharacterOf(*b) : " ";
  }
  std::string out;
  for (const auto& ch : chars) out += ch;
  return out;
}

}  // namespace z3u70
