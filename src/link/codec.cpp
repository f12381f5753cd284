/*
 * Builds and parses the camera line's command, reply and block frames. Each frame is sealed by the
 * same augmented CRC over the bytes after its first byte, up to and including ETX. The builders
 * write STX or SOH, the payload, ETX and the big-endian CRC. ReplyParser and CommandParser take
 * one byte at a time, keep their partial frame between calls and report once a frame is complete.
 */
#include "link/codec.h"

#include <algorithm>

namespace z3u70 {

std::uint32_t crc_calc(std::uint32_t x, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // The byte enters above the 16-bit register and is shifted down through it bit by bit. The two
    // zero bytes in frameCrc push the last data byte all the way in.
    x += static_cast<std::uint32_t>(bytes[i]) << 16;
    for (int bit = 0; bit < 8; ++bit) {
      const bool out = x & 1u;
      x >>= 1;
      if (out) x ^= 0xA001u;
    }
  }
  return x;
}

std::uint16_t frameCrc(const std::uint8_t* bytes, std::size_t count) {
  static constexpr std::uint8_t zeros[2] = {0, 0};
  return static_cast<std::uint16_t>(crc_calc(crc_calc(0, bytes, count), zeros, 2));
}

void sealCommandFrame(CommandBytes& frame, int count, std::uint8_t cameraId) {
  frame[0] = STX;
  // A negative count clears the whole payload, and a count of 14 or 15 clears none.
  for (int i = std::max(count, 0); i < static_cast<int>(kPayloadSize); ++i)
    frame[static_cast<std::size_t>(i) + 1] = 0;
  frame[15] = cameraId;
  frame[16] = ETX;
  const std::uint16_t crc = frameCrc(frame.data() + 1, 16);
  frame[17] = static_cast<std::uint8_t>(crc >> 8);
  frame[18] = static_cast<std::uint8_t>(crc & 0xFF);
}

CommandBytes makeCommandFrame(std::initializer_list<std::uint8_t> payload, std::uint8_t cameraId) {
  CommandBytes f{};
  std::size_t i = 1;
  for (auto b : payload)
    if (i <= kPayloadSize) f[i++] = b;
  sealCommandFrame(f, static_cast<int>(payload.size()), cameraId);
  return f;
}

std::size_t blockDataLength(std::uint8_t type) {
  if (type == 0x73) return 1024;
  if (type == 0x74) return 1536;
  return 2048;
}

std::vector<std::uint8_t> makeBlockFrame(const std::int32_t* image) {
  std::vector<std::uint8_t> f(kBlockFrameSize);
  f[0] = SOH;
  f[1] = kBlockType;
  for (std::size_t i = 0; i < kBlockDataSize; ++i) f[2 + i] = static_cast<std::uint8_t>(image[i] & 0xFF);
  f[2 + kBlockDataSize] = ETX;
  const std::uint16_t crc = frameCrc(f.data() + 1, kBlockDataSize + 2);
  f[kBlockFrameSize - 2] = static_cast<std::uint8_t>(crc >> 8);
  f[kBlockFrameSize - 1] = static_cast<std::uint8_t>(crc & 0xFF);
  return f;
}

std::array<std::uint8_t, 19> makeReplyFrame(const std::array<std::uint8_t, kReplyBodySize>& body) {
  std::array<std::uint8_t, 19> f{};
  f[0] = STX;
  std::copy(body.begin(), body.end(), f.begin() + 1);
  f[16] = ETX;
  const std::uint16_t crc = frameCrc(f.data() + 1, 16);
  f[17] = static_cast<std::uint8_t>(crc >> 8);
  f[18] = static_cast<std::uint8_t>(crc & 0xFF);
  return f;
}

ReplyParser::Result ReplyParser::feed(std::uint8_t byte) {
  switch (state_) {
    case State::Idle:
      if (byte == STX) {
        frame_[0] = byte;
        length_ = 1;
        state_ = State::Body;
      }
      return Result::None;
    case State::Body:
      // Any value is data here: an STX inside the body does not restart.
      frame_[static_cast<std::size_t>(length_++)] = byte;
      // length_ reaches 16 after STX and R0..R14, so the next byte must be ETX.
      if (length_ == 16) state_ = State::EtxExpected;
      return Result::None;
    case State::EtxExpected:
      if (byte != ETX) {
        state_ = State::Idle;
        return Result::MissingEtx;
      }
      frame_[16] = byte;
      length_ = 17;
      replyEnd_ = byte;
      state_ = State::CrcHighExpected;
      return Result::None;
    case State::CrcHighExpected:
      crc_ = static_cast<std::uint16_t>(byte << 8);
      state_ = State::CrcLowExpected;
      return Result::None;
    case State::CrcLowExpected:
      crc_ = static_cast<std::uint16_t>(crc_ | byte);
      state_ = State::Idle;
      // A bad CRC drops the frame silently, counted in crcErrors_, and the parser waits for the
      // next STX.
      if (frameCrc(frame_.data() + 1, 16) == crc_) return Result::Frame;
      ++crcErrors_;
      return Result::None;
  }
  return Result::None;
}

CommandParser::Result CommandParser::feed(std::uint8_t byte) {
  if (buf_.empty()) {
    if (byte != STX && byte != SOH) return Result::None;  // noise between frames
    buf_.push_back(byte);
    expected_ = byte == STX ? kCommandFrameSize : 0;
    return Result::None;
  }
  buf_.push_back(byte);
  // The total length of a block frame is known only from its second byte, the type. For 0x73 it is
  // 2 + 1024 + 3 = 1029 bytes.
  if (expected_ == 0 && buf_.size() == 2) expected_ = 2 + blockDataLength(byte) + 3;
  if (buf_.size() < expected_) return Result::None;
  // ETX sits three bytes before the end, and the CRC runs over the etxAt bytes after the first
  // one, ETX included. For a 19-byte command frame that is bytes 1..16.
  const std::size_t etxAt = expected_ - 3;
  const bool ok =
      buf_[etxAt] == ETX && frameCrc(buf_.data() + 1, etxAt) ==
                                static_cast<std::uint16_t>(buf_[expected_ - 2] << 8 | buf_[expected_ - 1]);
  const bool block = buf_[0] == SOH;
  // The completed frame is kept whether valid or not, and after the buffer empties the next byte
  // must again be STX or SOH.
  last_.swap(buf_);
  buf_.clear();
  expected_ = 0;
  if (!ok) return Result::Invalid;
  return block ? Result::Block : Result::Command;
}

}  // namespace z3u70
