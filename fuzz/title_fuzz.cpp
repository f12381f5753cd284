// Any text as the title edit's, and any display codes as the camera's
// answer: nothing of the text is lost in its characters, every code sent is
// one the camera has, a character that has a code comes back as itself,
// and the title is twenty characters whatever the camera reports.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "status/osd_text.h"

using namespace z3u70;
using z3u70::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string text = in.text();
  const auto chars = titleCharacters(text);
  std::string joined;
  for (const auto& c : chars) joined += c;
  check(joined == text, "the characters make up the text");

  std::string shown = text;
  for (int chunk = 0; chunk < kTitleChunks; ++chunk) {
    const TitleCodes codes = EncodeTitleChunk(text, chunk);
    for (auto code : codes) check(osdCodeByte(code).has_value(), "every code sent is one the camera shows");
    shown = DecodeTitleChunk(shown, chunk, codes);
  }
  const auto back = titleCharacters(shown);
  check(back.size() == static_cast<std::size_t>(kTitleLength) || chars.size() > kTitleLength,
        "the title comes back as twenty characters");
  for (std::size_t q = 0; q < back.size() && q < static_cast<std::size_t>(kTitleLength); ++q) {
    const auto b = q < chars.size() ? titleByteOf(chars[q]) : std::nullopt;
    const bool hasCode = b && OsdCharTable[*b] != kNoOsdCode;
    check(back[q] == (hasCode ? chars[q] : std::string(" ")), "a character with a code comes back as itself");
  }

  // Whatever the camera reports for a chunk.
  TitleCodes reported{};
  for (auto& c : reported) c = static_cast<std::uint16_t>(in.byte() << 8 | in.byte());
  const int chunk = static_cast<signed char>(in.byte());
  const std::string decoded = DecodeTitleChunk(text, chunk, reported);
  if (chunk < 0 || chunk >= kTitleChunks)
    check(decoded == text, "a chunk the title does not have changes nothing");
  else if (chars.size() <= static_cast<std::size_t>(kTitleLength))
    check(titleCharacters(decoded).size() == static_cast<std::size_t>(kTitleLength),
          "a reported chunk keeps the title at twenty characters");
  return 0;
}
