// The defect table of the simulated camera: fifteen rows stored in EEPROM
// (two words a row from 0xC0, the cursor code in the top four bits of the
// last word), a working copy that the defect page edits and loads in six
// chunks, and a search that walks the sensor's defective pixels.
#include "sim/camera_state.h"

namespace z3u70::sim {

namespace {
using namespace proto;

// Row r's H word is at 0xC0 + 2r and its V word at 0xC1 + 2r, so the fifteenth row (r = 14) has
// its V word at 0xDD.
constexpr unsigned kRowsAt = 0xC0;
constexpr unsigned kCursorWord = 0xDD;  // row O's V word; bits 15..12 = cursor code

// Packs a row into four bytes, the way the EEPROM words and the work table hold it: the two high
// bits of H, the low byte of H, then bit 8 of V with on, fix and rev in bits 1 to 3, then the low
// byte of V. For example, h 0x2A5, v 0x1F0 and on gives 02 A5 03 F0.
std::array<std::uint8_t, 4> packRow(const DefectEntry& e) {
  return {static_cast<std::uint8_t>(e.h >> 8 & 0x03), static_cast<std::uint8_t>(e.h & 0xFF),
          static_cast<std::uint8_t>((e.v >> 8 & 0x01) | (e.on ? 0x02 : 0) | (e.fix ? 0x04 : 0) |
                                    (e.rev ? 0x08 : 0)),
          static_cast<std::uint8_t>(e.v & 0xFF)};
}
}  // namespace

void CameraState::loadDefectsFromEeprom() {
  for (unsigned r = 0; r < defects.size(); ++r) {
    const std::uint16_t hw = eeprom[kRowsAt + 2 * r], vw = eeprom[kRowsAt + 2 * r + 1];
    // Bits 9, 10 and 11 of the V word are on, fix and rev, the same flags that packRow puts in
    // bits 1 to 3 of its high byte; the cursor bits 15..12 are left out.
    defects[r] = {static_cast<std::uint16_t>(hw & 0x3FF), static_cast<std::uint16_t>(vw & 0x1FF),
                  (vw & 0x0200) != 0, (vw & 0x0400) != 0, (vw & 0x0800) != 0};
  }
}

void CameraState::storeDefectsToEeprom() {
  // packRow leaves bits 15..12 of every V word zero, so the cursor code saved here is ORed back
  // into word 0xDD after the rows are written.
  const std::uint16_t cursorBits = eeprom[kCursorWord] & 0xF000;
  for (unsigned r = 0; r < defects.size(); ++r) {
    const auto b = packRow(defects[r]);
    eeprom[kRowsAt + 2 * r] = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    eeprom[kRowsAt + 2 * r + 1] = static_cast<std::uint16_t>(b[2] << 8 | b[3]);
  }
  eeprom[kCursorWord] = static_cast<std::uint16_t>(eeprom[kCursorWord] | cursorBits);
}

Body CameraState::defectService(const Payload& p, bool write) {
  // The reply echoes the request's bytes 1 and 2; any pairing of item and direction not handled
  // below ends refused.
  Body b{};
  b[0] = kAccepted;
  b[1] = p[1];
  b[2] = p[2];
  const unsigned address = p[3] << 8 | p[4];
  if (!write && p[2] == kDefectRowRead) {  // one stored row: its two words from the address asked for
    // Both words must lie inside the EEPROM; the comma expression sets the refusal and returns the
    // body in one statement.
    if (address + 1 >= eeprom.size()) return b[0] = kRefused, b;
    b[3] = p[3];
    b[4] = p[4];
    b[5] = hi(eeprom[address]);
    b[6] = lo(eeprom[address]);
    b[7] = hi(eeprom[address + 1]);
    b[8] = lo(eeprom[address + 1]);
    return b;
  }
  if (!write && p[2] == kDefectDetect) {  // the first defect on an even and on an odd line
    const Pixel* even = nullptr;
    const Pixel* odd = nullptr;
    // Scans in the list's order. A missing even or odd defect leaves its four bytes zero, and
    // bytes 7 and 8 stay zero in every case.
    for (const auto& px : sensorDefects) {
      if (px.y % 2 == 0 && !even) even = &px;
      if (px.y % 2 == 1 && !odd) odd = &px;
    }
    if (even) b[3] = hi(even->x), b[4] = lo(even->x), b[5] = hi(even->y), b[6] = lo(even->y);
    if (odd) b[9] = hi(odd->x), b[10] = lo(odd->x), b[11] = hi(odd->y), b[12] = lo(odd->y);
    return b;
  }
  if (write && p[2] == kDefectRowWrite) {  // row write; the cursor code keeps its own bits
    if (address + 1 >= eeprom.size()) return b[0] = kRefused, b;
    eeprom[address] = static_cast<std::uint16_t>(p[5] << 8 | p[6]);
    auto v = static_cast<std::uint16_t>(p[7] << 8 | p[8]);
    // Writing the word that holds the cursor code replaces only its low twelve bits.
    if (address + 1 == kCursorWord)
      v = static_cast<std::uint16_t>((v & 0x0FFF) | (eeprom[kCursorWord] & 0xF000));
    eeprom[address + 1] = v;
    std::copy(p.begin() + 3, p.begin() + 9, b.begin() + 3);
    return b;
  }
  if (write && p[2] == kDefectCursorWrite) {
    // Only the low nibble of byte 3 counts: 0x15 stores code 5 in bits 15..12 and echoes 5.
    eeprom[kCursorWord] = static_cast<std::uint16_t>((eeprom[kCursorWord] & 0x0FFF) | (p[3] & 0x0F) << 12);
    b[3] = p[3] & 0x0F;
    return b;
  }
  b[0] = kRefused;
  return b;
}

Body CameraState::defectWork(const Payload& p, bool write) {
  Body b{};
  b[0] = kAccepted;
  b[1] = p[1];
  b[2] = p[2];
  const std::uint8_t item = p[2];
  if (!write) {
    // Six chunks of ten bytes.
    if (item < kDefectFirstChunk || item > kDefectFirstChunk + 5) return b[0] = kRefused, b;
    // Reads come from the working copy, not the EEPROM, so they show edits that have not been
    // saved yet.
    std::array<std::uint8_t, 60> table{};
    for (std::size_t r = 0; r < defects.size(); ++r) {
      const auto row = packRow(defects[r]);
      std::copy(row.begin(), row.end(), table.begin() + static_cast<std::ptrdiff_t>(4 * r));
    }
    // Chunk k is bytes 10k to 10k+9 of the 60-byte table of four-byte rows. For example, chunk k =
    // 2 holds rows 5 and 6 and the first two bytes of row 7, counting from 0.
    const std::size_t k = item - unsigned{kDefectFirstChunk};
    std::copy(table.begin() + static_cast<std::ptrdiff_t>(10 * k),
              table.begin() + static_cast<std::ptrdiff_t>(10 * k + 10), b.begin() + 3);
    return b;
  }
  const std::uint8_t r = p[3];
  switch (item) {
    case kDefectCursorDisplay:
      cursorDisplay = p[3];
      b[3] = cursorDisplay;
      return b;
    case kDefectCursorPosition:  // the selected row takes the position
      // The cursor moves even when byte 3 names no row; only a row in range takes the new H and V,
      // cut to ten and nine bits.
      cursor = {static_cast<std::uint16_t>(p[4] << 8 | p[5]), static_cast<std::uint16_t>(p[6] << 8 | p[7])};
      if (r < defects.size()) {
        defects[r].h = cursor.x & 0x3FF;
        defects[r].v = cursor.y & 0x1FF;
      }
      std::copy(p.begin() + 3, p.begin() + 8, b.begin() + 3);
      return b;
    case kDefectRowOn:
    case kDefectRowFix:
    case kDefectRowRev: {
      // Unlike the cursor position, a flag for a row out of range is refused.
      if (r >= defects.size()) return b[0] = kRefused, b;
      bool& flag = item == kDefectRowOn    ? defects[r].on
                   : item == kDefectRowFix ? defects[r].fix
                                           : defects[r].rev;
      flag = p[4] != 0;
      b[3] = r;
      b[4] = flag ? 1 : 0;
      return b;
    }
    // Copies the working rows into EEPROM; until this is done, the EEPROM keeps the old table.
    case kDefectSave: storeDefectsToEeprom(); return b;
    case kDefectSearchStart:
    case kDefectSearchNext:
    case kDefectSearchRetry: {
      // Start, or any search item while the index is negative, begins at the first sensor defect.
      // Next moves one on, and Retry reports the same pixel again.
      if (item == kDefectSearchStart || searchIndex < 0)
        searchIndex = 0;
      else if (item == kDefectSearchNext)
        ++searchIndex;
      // Past the end, the index stays at the list's size, so later Next or Retry requests keep
      // answering not found until Start.
      if (searchIndex >= static_cast<int>(sensorDefects.size())) {
        searchIndex = static_cast<int>(sensorDefects.size());
        b[3] = 1;  // not found
        return b;
      }
      const Pixel px = sensorDefects[static_cast<std::size_t>(searchIndex)];
      cursor = px;
      int row = -1;
      // The pixel goes to a row that already holds it, or else to the first empty row (off and at
      // 0,0); when there is neither, byte 4 stays 0.
      for (std::size_t i = 0; i < defects.size() && row < 0; ++i)
        if (defects[i].h == px.x && defects[i].v == px.y) row = static_cast<int>(i);
      for (std::size_t i = 0; i < defects.size() && row < 0; ++i)
        if (!defects[i].on && defects[i].h == 0 && defects[i].v == 0) row = static_cast<int>(i);
      b[3] = 0;
      b[5] = hi(px.x);
      b[6] = lo(px.x);
      b[7] = hi(px.y);
      b[8] = lo(px.y);
      if (row >= 0) {
        auto& e = defects[static_cast<std::size_t>(row)];
        e.h = px.x;
        e.v = px.y;
        e.on = true;
        // Byte 4 is the row number plus one, so 0 means no row; the chosen row is switched on.
        b[4] = static_cast<std::uint8_t>(row + 1);
        b[9] = e.fix ? 1 : 0;
        b[10] = e.rev ? 1 : 0;
      }
      return b;
    }
  }
  b[0] = kRefused;
  return b;
}

}  // namespace z3u70::sim
