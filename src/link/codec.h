#pragma once
// Frames on the camera line and the CRC that protects them.
//
//   command (19 bytes):  STX | P0 .. P13 | ID | ETX | CRC hi | CRC lo
//   reply   (19 bytes):  STX | R0 .. R14      | ETX | CRC hi | CRC lo
//   block (2053 bytes):  SOH | type | 2048 data bytes | ETX | CRC hi | CRC lo
//
// CRC: CRC-16/ARC (poly 0x8005 reflected = 0xA001, init 0, no final XOR,
// reflected in and out), computed in the augmented form: each byte is shifted
// into a 32-bit accumulator, and a finished frame CRC runs two zero bytes
// through it. It covers everything after the STX/SOH up to and including ETX.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace z3u70 {

inline constexpr std::uint8_t STX = 0x02;
inline constexpr std::uint8_t SOH = 0x01;
inline constexpr std::uint8_t ETX = 0x03;
inline constexpr std::uint8_t ACK = 0x06;
inline constexpr std::uint8_t NAK = 0x15;

inline constexpr std::size_t kCommandFrameSize = 19;
inline constexpr std::size_t kPayloadSize = 14;
inline constexpr std::size_t kReplyFrameSize = 17;  // STX, R0..R14, ETX (CRC held apart)
inline constexpr std::size_t kReplyBodySize = 15;
inline constexpr std::size_t kBlockDataSize = 2048;
inline constexpr std::size_t kBlockFrameSize = 2 + kBlockDataSize + 3;
inline constexpr std::uint8_t kBlockType = 0x75;

// Continues the accumulator x over count bytes (augmented form, no finish).
std::uint32_t crc_calc(std::uint32_t x, const std::uint8_t* bytes, std::size_t count);
// The finished CRC of a frame's covered bytes: crc_calc from 0, then two zero bytes.
std::uint16_t frameCrc(const std::uint8_t* bytes, std::size_t count);

using CommandBytes = std::array<std::uint8_t, kCommandFrameSize>;

// Fills in STX, clears payload bytes from `count` on (count 1..15; 15 clears
// none), stores the ID, ETX and the CRC. The payload P0..P(count-1) must
// already be in frame[1..count].
void sealCommandFrame(CommandBytes& frame, int count, std::uint8_t cameraId);
// A whole command frame from its payload bytes (the rest zero).
CommandBytes makeCommandFrame(std::initializer_list<std::uint8_t> payload, std::uint8_t cameraId);

// Data length carried by a block frame of the given type: 0x73 = 1024,
// 0x74 = 1536, anything else 2048.
std::size_t blockDataLength(std::uint8_t type);
// SOH, type 0x75, the low bytes of the 2048 image entries, ETX, CRC.
std::vector<std::uint8_t> makeBlockFrame(const std::int32_t* image2048);

// A reply frame from its 15 body bytes R0..R14 (the simulated camera's side).
std::array<std::uint8_t, 19> makeReplyFrame(const std::array<std::uint8_t, kReplyBodySize>& body);

// Reassembles replies byte by byte. Pure: no I/O, no messages; the caller
// reports MissingEtx.
class ReplyParser {
 public:
  enum class State { Idle = 0, Body = 1, EtxExpected = 2, CrcHighExpected = 3, CrcLowExpected = 4 };
  enum class Result {
    None,        // no complete frame yet (or a frame dropped silently for its CRC)
    Frame,       // the byte completed a frame whose CRC matches: frame() holds it
    MissingEtx,  // the 17th byte of a frame was not ETX: the frame is dropped
  };

  Result feed(std::uint8_t byte);
  void reset() { state_ = State::Idle; }

  State state() const { return state_; }
  // STX, R0..R14, ETX of the last (or current) frame.
  const std::array<std::uint8_t, kReplyFrameSize>& frame() const { return frame_; }
  std::uint8_t R(int n) const { return frame_[static_cast<std::size_t>(n) + 1]; }
  int length() const { return length_; }
  std::uint8_t replyEnd() const { return replyEnd_; }
  std::uint16_t replyCrc() const { return crc_; }
  // Frames dropped for a bad CRC since construction (for the wire log).
  int crcErrors() const { return crcErrors_; }

 private:
  State state_ = State::Idle;
  std::array<std::uint8_t, kReplyFrameSize> frame_{};
  int length_ = 0;
  std::uint8_t replyEnd_ = 0;
  std::uint16_t crc_ = 0;
  int crcErrors_ = 0;
};

// A command frame as the camera receives it, reassembled from the line: the
// mirror of ReplyParser for the simulated camera. Also takes block frames.
class CommandParser {
 public:
  enum class Result { None, Command, Block, Invalid };
  // Invalid: a frame of full length whose ETX or CRC is wrong (dropped).
  Result feed(std::uint8_t byte);
  // The frame last completed (valid or not).
  const std::vector<std::uint8_t>& frame() const { return last_; }
  bool inFrame() const { return !buf_.empty(); }
  void reset() {
    buf_.clear();
    expected_ = 0;
  }

 private:
  std::vector<std::uint8_t> buf_, last_;
  std::size_t expected_ = 0;
};

}  // namespace z3u70
