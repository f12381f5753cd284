// The whole adjustment data file, checked before anything is sent from it:
// a file cut short, edited by hand or of another kind is refused with the
// line and the reason, instead of being half sent.
#include "link/hex.h"
#include "link/protocol.h"
#include "transfer/adjust_file.h"

namespace z3u70::adjust {

namespace {

using proto::kReset;
using proto::kWrite;
constexpr std::size_t kDigits = 30;  // 15 fields of two digits
constexpr int kDataEnd = 6;          // fields 0..5: code, area, address, data
constexpr int kIdField = 14;         // where a command frame carries the camera ID

std::string shown(char ch) {
  const auto u = static_cast<unsigned char>(ch);
  if (u >= 0x20 && u < 0x7F) return std::string("'") + ch + "'";
  return "byte " + hex_byte(u);
}

// A line without what ends it: LF alone or CR LF, and blanks left before
// them by an editor. Both readers stop decoding a record after its 30th
// digit, so none of these changes a byte that is sent.
std::string_view withoutLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

CheckedFile checkAdjustFile(std::string_view bytes) {
  CheckedFile f;
  std::array<int, kEepromWords> listedOn{};  // the line of each word's record, 0: none yet
  auto refuse = [&f](int line, std::string why) {
    f.problem = FileProblem{line, std::move(why)};
    return f;
  };
  if (bytes.empty()) return refuse(1, "the file is empty");
  std::size_t at = 0;
  for (int line = 1;; ++line) {
    if (at >= bytes.size())
      return refuse(line, "the file ends without its end record (F1): it was cut short");
    if (bytes[at] == static_cast<char>(kCtrlZ))
      return refuse(line, "the file ends (Ctrl-Z) before its end record");
    const auto lf = bytes.find('\n', at);
    if (lf == std::string_view::npos) return refuse(line, "the line has no line end: the file was cut short");
    std::string_view text = withoutLineEnd(bytes.substr(at, lf - at));
    at = lf + 1;
    if (text.empty()) return refuse(line, "an empty line");
    if (text.size() != kDigits)
      return refuse(line, "a record is 30 hexadecimal digits, this line has " + std::to_string(text.size()) +
                              " characters");
    RecordBytes r{};
    for (std::size_t i = 0; i < kDigits; ++i)
      if (hex_digit(text[i]) < 0)
        return refuse(line, "character " + std::to_string(i + 1) + " (" + shown(text[i]) +
                                ") is not a hexadecimal digit");
    for (std::size_t k = 0; k < r.size(); ++k)
      r[k] = static_cast<std::uint8_t>(hex_pair(text[2 * k], text[2 * k + 1]));

    if (r[0] == kReset) {
      for (int k = 1; k < kIdField; ++k)
        if (r[static_cast<std::size_t>(k)] != 0)
          return refuse(line, "the end record F1 must have 00 after F1");
      // Blank lines after it are harmless (the single transfer stops at the
      // reset, the block skips them); a record would be written by the
      // block but not by the single transfer.
      for (int after = line + 1; at < bytes.size() && bytes[at] != static_cast<char>(kCtrlZ); ++after) {
        const auto end = bytes.find('\n', at);
        const auto rest = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!withoutLineEnd(rest).empty()) return refuse(after, "the file goes on after its end record");
        at = end == std::string_view::npos ? bytes.size() : end + 1;
      }
      return f;
    }
    if (r[0] != kWrite || r[1] != proto::group::EepromWord)
      return refuse(line, "not an EEPROM word write (21 0C) nor the end record (F1), but " + hex_byte(r[0]) +
                              " " + hex_byte(r[1]));
    const int a = r[2] << 8 | r[3];
    if (a >= kEepromWords)
      return refuse(line, "address " + hex_word(static_cast<unsigned>(a)) +
                              " lies beyond the EEPROM's words 0000..03FF");
    for (int k = kDataEnd; k < kIdField; ++k)
      if (r[static_cast<std::size_t>(k)] != 0)
        return refuse(line, "a data record has 00 after its data word, not " +
                                hex_byte(r[static_cast<std::size_t>(k)]));
    auto& first = listedOn[static_cast<std::size_t>(a)];
    if (first != 0)
      return refuse(line, "word " + hex_word(static_cast<unsigned>(a)) +
                              " is listed a second time (first on line " + std::to_string(first) + ")");
    first = line;
    f.order.push_back(static_cast<std::uint16_t>(a));
    f.words[static_cast<std::size_t>(a)] = static_cast<std::uint16_t>(r[4] << 8 | r[5]);
  }
}

}  // namespace z3u70::adjust
