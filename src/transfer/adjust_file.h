#pragma once
// The adjustment data file (.dat): the camera's EEPROM words kept as the
// list of commands that write them, closed by the camera reset, so that a
// file can be replayed line by line without being understood.
//
//   record, 32 bytes:  15 fields of two hex digits, then CR LF
//     data record      21 0C ah al dh dl 00 00 00 00 00 00 00 00 00   EEPROM word a = d
//     end record       F1 00 00 00 00 00 00 00 00 00 00 00 00 00 00   camera reset
//   file as written:   words 0..1022 ascending, then the end record:
//                      1024 records, 32768 bytes, no header
//
// The last field stands where a command frame carries the camera ID: 00 is
// written there and nobody reads it. Word 1023 is read from the camera but
// never written to a file.
//
// Pure functions over bytes; no I/O.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z3u70::adjust {

inline constexpr int kEepromWords = 1024;
inline constexpr int kFileWords = 1023;  // words 0..1022 have records; 1023 never
inline constexpr std::size_t kRecordSize = 32;
inline constexpr std::size_t kFileSize = kRecordSize * (kFileWords + 1);
inline constexpr std::uint8_t kCtrlZ = 0x1A;  // a line starting with it ends the block reader

// The 15 bytes a record stands for: payload P0..P13 and the ID field.
using RecordBytes = std::array<std::uint8_t, 15>;

// The whole file for EEPROM words 0..1022 (entry 1023 is not used).
std::string writeAdjustFile(const std::array<std::uint16_t, kEepromWords>& words);

// One 32-byte record as text.
std::string recordText(const RecordBytes& bytes);

// The read state of one open file and its two readers. The file is taken
// whole when it is opened; position and line follow the readers' own rules,
// byte by byte, so that odd files behave exactly as the readers say.
class AdjustFileReader {
 public:
  explicit AdjustFileReader(std::string bytes);

  bool isOpen() const { return open_; }
  void close() { open_ = false; }
  std::size_t size() const { return bytes_.size(); }
  // Bytes consumed so far.
  std::size_t position() const { return pos_; }
  // The text of the line read last (a CR before its LF included).
  const std::string& line() const { return line_; }

  // The next line decoded into the 15 bytes, ready to be sent whole. False
  // at the end of the file (which closes it) or for an empty line. Digits
  // fill the bytes two at a time from P0; the first character that is not a
  // hex digit ends decoding, and bytes it did not reach are 0, so that no
  // leftover of an earlier command goes out.
  bool make_frec(RecordBytes& out);

  // Reads the rest of the file into the block's byte view: for every data
  // record ended by its LF, entry 2a = low byte and 2a+1 = high byte of word
  // a. Other lines are skipped, and so is a data record whose address is not
  // 0..1023 or whose data is not hex (the block has no place for it). A
  // Ctrl-Z at the start of a line ends the file. Closes the file.
  bool make_allrec(std::array<std::int32_t, 2 * kEepromWords>& image);

 private:
  // One byte, advancing the position.
  std::uint8_t readByte() { return static_cast<std::uint8_t>(bytes_[pos_++]); }
  // The rest of a line whose first byte is `first`; true when its LF ended it.
  bool readLine(std::uint8_t first);

  std::string bytes_;
  std::size_t pos_ = 0;
  std::string line_;
  bool open_ = true;
};

// ---- the whole file, checked before anything is sent from it --------------

// A word of the EEPROM as one side of a comparison knows it (unset: not
// known, e.g. a file without a record for it).
using Words = std::array<std::optional<std::uint16_t>, kEepromWords>;

struct FileProblem {
  int line = 0;  // 1-based
  std::string reason;
};

struct CheckedFile {
  // The data records' addresses in file order, and their words.
  std::vector<std::uint16_t> order;
  Words words{};
  std::optional<FileProblem> problem;
  bool ok() const { return !problem; }
};

// Every record up to the end record must be 30 hex digits (either case),
// ended by CR LF or LF alone, blanks before the line end allowed: data
// records 21 0C with an address 0..3FF, each address once, and 00 after the
// data word (the ID field excepted); then the end record F1 with 00 after
// it. Nothing may follow the end record but blank lines and a Ctrl-Z (after
// which anything goes, as DOS editors leave it). What is accepted sends
// exactly the frames of the file as the tool writes it.
CheckedFile checkAdjustFile(std::string_view bytes);

}  // namespace z3u70::adjust
