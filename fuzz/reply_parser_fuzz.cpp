// Any bytes on the line into the reply parser: it must never read or write
// outside its frame, and everything it calls a frame must be one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/codec.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using z3u70::ReplyParser;
  ReplyParser parser;
  for (std::size_t i = 0; i < size; ++i) {
    const auto result = parser.feed(data[i]);
    check(parser.length() >= 0 && parser.length() <= static_cast<int>(z3u70::kReplyFrameSize));
    if (result == ReplyParser::Result::Frame) {
      const auto& f = parser.frame();
      check(f[0] == z3u70::STX);
      check(f[16] == z3u70::ETX && parser.replyEnd() == z3u70::ETX);
      check(z3u70::frameCrc(f.data() + 1, 16) == parser.replyCrc());
      check(parser.state() == ReplyParser::State::Idle);
      // The frame is exactly the last 19 bytes seen.
      check(i + 1 >= 19);
      const std::uint8_t* line = data + i + 1 - 19;
      for (std::size_t k = 0; k < 17; ++k) check(line[k] == f[k]);
      check((line[17] << 8 | line[18]) == parser.replyCrc());
    }
    if (result == ReplyParser::Result::MissingEtx) check(parser.state() == ReplyParser::State::Idle);
  }

  // Whatever came before, a reset parser reads a well-formed reply.
  std::array<std::uint8_t, z3u70::kReplyBodySize> body{};
  for (std::size_t k = 0; k < body.size() && k < size; ++k) body[k] = data[k];
  const auto reply = z3u70::makeReplyFrame(body);
  parser.reset();
  int frames = 0;
  for (auto b : reply) frames += parser.feed(b) == ReplyParser::Result::Frame;
  check(frames == 1);
  for (std::size_t k = 0; k < body.size(); ++k) check(parser.R(static_cast<int>(k)) == body[k]);
  return 0;
}
