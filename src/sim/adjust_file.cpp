// The simulated camera's EEPROM to and from an adjustment data file: text
// records of 15 two-digit hex fields (a command payload and an ID field) and
// CR LF. A data record "21 0C ah al dh dl" writes one word; the reset record
// "F1" ends the file.
#include <cctype>
#include <vector>

#include "link/hex.h"
#include "sim/camera_state.h"

namespace z3u70::sim {

std::string CameraState::loadAdjustFile(const std::string& text) {
  std::vector<std::pair<unsigned, std::uint16_t>> words;
  std::size_t lineNo = 0;
  for (std::size_t at = 0; at < text.size();) {
    auto end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line == "\x1A") continue;
    if (line.size() < 12) return "line " + std::to_string(lineNo) + ": too short";
    std::uint8_t f[6];
    for (int k = 0; k < 6; ++k) {
      const long v = hex_value(line.substr(static_cast<std::size_t>(2 * k), 2));
      if (v < 0) return "line " + std::to_string(lineNo) + ": not hexadecimal";
      f[k] = static_cast<std::uint8_t>(v);
    }
    if (f[0] == 0xF1) break;  // the reset record closes the file
    if (f[0] != 0x21 || f[1] != 0x0C) return "line " + std::to_string(lineNo) + ": not an EEPROM word write";
    const unsigned a = f[2] << 8 | f[3];
    if (a >= eeprom.size()) return "line " + std::to_string(lineNo) + ": address beyond the EEPROM";
    words.emplace_back(a, static_cast<std::uint16_t>(f[4] << 8 | f[5]));
  }
  for (auto [a, w] : words) eeprom[a] = w;
  return {};
}

std::string CameraState::adjustFileText() const {
  std::string out;
  out.reserve(1024 * 32);
  auto record = [&](std::initializer_list<unsigned> fields) {
    std::string r(30, '0');
    std::size_t k = 0;
    for (unsigned f : fields) r.replace(2 * k++, 2, hex_byte(f));
    out += r + "\r\n";
  };
  // Word 1023 has no record: the file holds words 0..1022 and the reset.
  for (unsigned a = 0; a < 1023; ++a) {
    const unsigned w = eeprom[a];
    record({0x21, 0x0C, a >> 8, a & 0xFF, w >> 8, w & 0xFF});
  }
  record({0xF1});
  return out;
}

}  // namespace z3u70::sim
