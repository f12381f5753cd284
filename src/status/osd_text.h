#pragma once
// The camera's title characters and their on-screen-display codes.
//
// The title edit holds UTF-8 text; the camera knows single bytes: ASCII and
// the half-width katakana of code page 932 (U+FF61..U+FF9F <-> 0xA1..0xDF).
// Every conversion between the two, and between bytes and display codes,
// happens here.
//
// The 20-character title travels in four chunks of five characters, each
// character as a 16-bit display code (high byte first on the line).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace z3u70 {

inline constexpr std::uint16_t kNoOsdCode = 0xFFFF;
inline constexpr std::uint16_t kOsdSpace = 0x00FD;
inline constexpr int kTitleLength = 20;
inline constexpr int kTitleChunkChars = 5;
inline constexpr int kTitleChunks = kTitleLength / kTitleChunkChars;

// Display code of each title byte; kNoOsdCode where the camera has none.
extern const std::array<std::uint16_t, 256> OsdCharTable;

using TitleCodes = std::array<std::uint16_t, kTitleChunkChars>;

// The title's characters, each as its own UTF-8 string. A byte that is not
// valid UTF-8 stays as a character of its own, so nothing is lost.
std::vector<std::string> titleCharacters(const std::string& text);
// The camera byte of one character (as titleCharacters gives it), if it has one.
std::optional<std::uint8_t> titleByteOf(const std::string& character);
// The edit's text for one camera byte.
std::string titleCharacterOf(std::uint8_t byte);

// The byte a display code stands for: the lowest byte with that code.
std::optional<std::uint8_t> osdCodeByte(std::uint16_t code);

// Codes of characters 5*chunk+1 .. 5*chunk+5 of the title; a character with
// no code, and every position past the end of the text, is sent as a space.
TitleCodes EncodeTitleChunk(const std::string& text, int chunk);

// The title text after the camera reported one chunk: the text is padded
// with spaces to 20 characters and the chunk's five characters replaced.
// A code no byte holds is shown as a space; a chunk number outside 0..3
// leaves the text as it is.
std::string DecodeTitleChunk(const std::string& text, int chunk, const TitleCodes& codes);

}  // namespace z3u70
