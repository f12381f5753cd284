#pragma once
// The wire log: one text line per frame that crossed the camera line, written
// by whichever side watches the line (the tool through Link::wireTap, the
// simulated camera on its own end). One format, one formatter, one parser, so
// that monitors, logs and the benchmark read the same thing.
//
//   <first> <last> <dir> <kind> <decoded> | <hex bytes>
//
//   first, last  monotonic time of the frame's first and last byte, seconds
//                with six decimals
//   dir          "in" or "out", as the logging side sees it
//   kind         cmd, reply, block, ack, nak, noise
//   decoded      cmd: "read"/"write"/"reset"/"op=XX", then g=XX i=XX id=XX
//                reply: R0=XX g=XX i=XX;  block: type=XX len=N
//                followed by "crc-error" or "no-etx" when the frame is broken
//
// Lines starting with '#' are remarks (a reply the camera dropped on purpose,
// a device attached) and carry no frame.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace z3u70 {

// Which end of the line writes the log: it decides whether a 19-byte STX
// frame going out is a command (tool) or a reply (camera).
enum class WireSide { Tool, Camera };

enum class WireKind { Command, Reply, Block, Ack, Nak, Noise };

struct WireRecord {
  std::int64_t firstUs = 0;
  std::int64_t lastUs = 0;
  bool outgoing = false;
  WireKind kind = WireKind::Noise;
  bool broken = false;  // bad CRC, missing ETX or cut short
  std::vector<std::uint8_t> bytes;
};

WireKind classifyWireBytes(WireSide side, bool outgoing, const std::uint8_t* bytes, std::size_t count);
std::string formatWireLine(WireSide side, bool outgoing, const std::uint8_t* bytes, std::size_t count,
                           std::int64_t firstUs, std::int64_t lastUs);
// nullopt for a remark, an empty line or a line in another format; then
// `why`, when given, says what is wrong with the line (empty for a remark
// or an empty line), such as a time beyond the 64-bit range.
std::optional<WireRecord> parseWireLine(std::string_view line, std::string* why = nullptr);

// Writes lines to a stream and flushes each, so that another process can
// follow the file while it grows.
class WireLog {
 public:
  WireLog(std::ostream& out, WireSide side) : out_(out), side_(side) {}
  void frame(bool outgoing, const std::uint8_t* bytes, std::size_t count, std::int64_t firstUs,
             std::int64_t lastUs);
  void remark(std::string_view text);

 private:
  std::ostream& out_;
  WireSide side_;
};

}  // namespace z3u70
