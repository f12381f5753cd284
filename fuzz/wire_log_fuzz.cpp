// Any text as a wire log, and any frame at any time into one: the parser
// must never read outside the line, and every line it reads (and every
// line the formatter writes) must read back the same when written again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "link/wire_log.h"

using z3u70::fuzz::check;

namespace {

void readsBackAsWritten(const z3u70::WireRecord& r, z3u70::WireSide side) {
  const std::string again =
      z3u70::formatWireLine(side, r.outgoing, r.bytes.data(), r.bytes.size(), r.firstUs, r.lastUs);
  const auto back = z3u70::parseWireLine(again);
  check(back.has_value(), "a line the formatter wrote is read");
  check(back->firstUs == r.firstUs && back->lastUs == r.lastUs, "its times read back");
  check(back->outgoing == r.outgoing && back->bytes == r.bytes, "its direction and bytes read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i <= text.size();) {
    const auto nl = text.find('\n', i);
    const auto end = nl == std::string_view::npos ? text.size() : nl;
    if (const auto r = z3u70::parseWireLine(text.substr(i, end - i)))
      readsBackAsWritten(*r, z3u70::WireSide::Tool);
    i = end + 1;
  }

  // The same bytes as two times and a frame, written by either side.
  if (size >= 17) {
    z3u70::WireRecord r;
    std::memcpy(&r.firstUs, data, 8);
    std::memcpy(&r.lastUs, data + 8, 8);
    r.outgoing = data[16] & 1;
    r.bytes.assign(data + 17, data + size);
    readsBackAsWritten(r, data[16] & 2 ? z3u70::WireSide::Camera : z3u70::WireSide::Tool);
  }
  return 0;
}
