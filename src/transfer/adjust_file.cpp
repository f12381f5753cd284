/*
 * Writes and reads the adjustment file: one text record per EEPROM word, a write command of the
 * EEPROM-word group with the word's address and value in hex and a CRLF, then a reset record. The
 * reader works through the file bytes by pos_: make_frec turns the next line back into record
 * bytes for sending one at a time, while make_allrec scans all lines into a byte image and then
 * closes the reader.
 */
#include "transfer/adjust_file.h"

#include "link/hex.h"
#include "link/protocol.h"

namespace z3u70::adjust {

namespace {
using proto::kReset;
using proto::kWrite;
constexpr char kLf = '\n';
// A record holds 15 bytes, two digits each: the nibble counter of the
// single reader runs from 2 to 32.
constexpr int kFirstNibble = 2;
constexpr int kNibbleEnd = 32;
// The block reader finds the address and data at characters 5..12.
constexpr std::size_t kDataRecordDigits = 12;
}  // namespace

// Every byte of the record is spelled as two hex digits, so a short command such as the reset
// record still carries its zero-filled tail bytes.
std::string recordText(const RecordBytes& bytes) {
  std::string r;
  r.reserve(kRecordSize);
  for (auto b : bytes) r += hex_byte(b);
  r += "\r\n";
  return r;
}

std::string writeAdjustFile(const std::array<std::uint16_t, kEepromWords>& words) {
  std::string out;
  out.reserve(kFileSize);
  // Only the first kFileWords words are written, address high byte then low, value high byte then
  // low.
  for (unsigned a = 0; a < kFileWords; ++a) {
    const unsigned w = words[a];
    out += recordText({kWrite, proto::group::EepromWord, static_cast<std::uint8_t>(a >> 8),
                       static_cast<std::uint8_t>(a & 0xFF), static_cast<std::uint8_t>(w >> 8),
                       static_cast<std::uint8_t>(w & 0xFF)});
  }
  out += recordText({kReset});
  return out;
}

AdjustFileReader::AdjustFileReader(std::string bytes) : bytes_(std::move(bytes)) {}

// Starts from a byte already read; CR bytes are kept in line_, and the result is false when the
// data runs out before an LF.
bool AdjustFileReader::readLine(std::uint8_t b) {
  while (b != kLf) {
    // The file's last byte ends a line without LF and is not part of it.
    if (pos_ >= bytes_.size()) return false;
    line_.push_back(static_cast<char>(b));
    b = readByte();
  }
  return true;
}

bool AdjustFileReader::make_frec(RecordBytes& out) {
  line_.clear();
  if (!open_) return false;
  if (pos_ >= bytes_.size()) {
    close();
    return false;
  }
  readLine(readByte());
  // An empty line yields false without closing the reader.
  if (line_.empty()) return false;
  out.fill(0);
  // An even counter writes the high nibble of byte n/2-1 and an odd one ORs in the low nibble, so
  // digits 0 and 1 fill out[0]; reading stops at the first non-hex character, such as the CR, or
  // after 30 digits.
  int n = kFirstNibble;
  for (char ch : line_) {
    if (n >= kNibbleEnd) break;
    const int v = hex_digit(ch);
    if (v < 0) break;
    if (n % 2 == 0)
      out[static_cast<std::size_t>(n / 2 - 1)] = static_cast<std::uint8_t>(v << 4);
    else
      out[static_cast<std::size_t>((n - 1) / 2 - 1)] |= static_cast<std::uint8_t>(v);
    ++n;
  }
  return true;
}

bool AdjustFileReader::make_allrec(std::array<std::int32_t, 2 * kEepromWords>& image) {
  while (open_ && pos_ < bytes_.size()) {
    line_.clear();
    const std::uint8_t first = readByte();
    // A Ctrl-Z byte at the start of a line ends the scan.
    if (first == kCtrlZ) break;
    const bool endedByLf = readLine(first);
    // Lines too short for address and data, cut off without LF, not starting with the write
    // command or holding bad hex are skipped; characters 2..3 are not checked.
    if (line_.size() < kDataRecordDigits || !endedByLf) continue;
    if (hex_pair(line_[0], line_[1]) != kWrite) continue;
    const int ah = hex_pair(line_[4], line_[5]), al = hex_pair(line_[6], line_[7]);
    const int dh = hex_pair(line_[8], line_[9]), dl = hex_pair(line_[10], line_[11]);
    if (ah < 0 || al < 0 || dh < 0 || dl < 0) continue;
    const int a = ah << 8 | al;
    // For example address 0x0151 with data 0x0100 sets image[0x2A3] to 0x01 and image[0x2A2] to
    // 0x00.
    if (a >= kEepromWords) continue;
    image[static_cast<std::size_t>(2 * a + 1)] = dh;
    image[static_cast<std::size_t>(2 * a)] = dl;
  }
  close();
  return true;
}

}  // namespace z3u70::adjust
