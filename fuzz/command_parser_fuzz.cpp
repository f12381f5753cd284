// Any bytes on the line into the simulated camera's command parser: command
// and block frames it accepts must be whole and valid, and it must never
// read or write outside its buffers.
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
  using z3u70::CommandParser;
  CommandParser parser;
  for (std::size_t i = 0; i < size; ++i) {
    const auto result = parser.feed(data[i]);
    if (result == CommandParser::Result::None) continue;
    const auto& f = parser.frame();
    check(!parser.inFrame());
    check(!f.empty() && (f[0] == z3u70::STX || f[0] == z3u70::SOH));
    const std::size_t expected =
        f[0] == z3u70::STX ? z3u70::kCommandFrameSize : 2 + z3u70::blockDataLength(f[1]) + 3;
    check(f.size() == expected);
    const bool valid = f[expected - 3] == z3u70::ETX && z3u70::frameCrc(f.data() + 1, expected - 3) ==
                                                            (f[expected - 2] << 8 | f[expected - 1]);
    check(valid == (result != CommandParser::Result::Invalid));
    if (result == CommandParser::Result::Command) check(f[0] == z3u70::STX);
    if (result == CommandParser::Result::Block) check(f[0] == z3u70::SOH);
  }

  // A frame the tool builds is taken as one, once the parser is between frames.
  parser.reset();
  std::uint8_t p0 = size > 0 ? data[0] : 0x31, p1 = size > 1 ? data[1] : 0x60;
  const auto cmd = z3u70::makeCommandFrame({p0, p1}, size > 2 ? data[2] : 1);
  int commands = 0;
  for (auto b : cmd) commands += parser.feed(b) == CommandParser::Result::Command;
  check(commands == 1);
  return 0;
}
