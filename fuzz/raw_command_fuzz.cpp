// Any text as the raw command typed on the "Debug" page: the bytes it reads
// as are the ones "Send" puts on the line, in one whole, valid command
// frame, and their hexadecimal typed back gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "fuzz_window.h"
#include "link/codec.h"
#include "link/hex.h"
#include "ui/tables.h"

using namespace z3u70;
using z3u70::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto bytes = rawCommandBytes(text);
  std::string typed;
  for (auto b : bytes) typed += hex_byte(b) + " ";
  check(rawCommandBytes(typed) == bytes, "the bytes typed back read the same");
  check(rawCommandBytes(hex_bytes(bytes.data(), bytes.size())) == bytes, "so do their digits without blanks");

  fuzz::FuzzWindow f(fuzz::FuzzWindow::Camera::InHand);
  f.start();
  f.act([&] { f["PageControl1"].userSelectPage(tables::Debug); });
  // The page's read, answered plainly.
  for (int guard = 0; guard < 64 && f.w().reader.reading(); ++guard)
    f.reply({0xA0, f.w().link.P(1), f.w().link.P(2), f.w().link.P(3)});
  f.sent();
  Control& edit = f["SendBuffer"];
  f.act([&] { edit.userSetText(text); });
  const auto expected = rawCommandBytes(edit.text());
  f.act([&] { f["RamSend"].userClick(); });
  const auto line = f.sent();
  check(line.size() == kCommandFrameSize, "Send puts one command frame on the line");
  check(line[0] == STX && line[16] == ETX && frameCrc(line.data() + 1, 16) == (line[17] << 8 | line[18]),
        "the frame is whole and valid");
  for (std::size_t i = 0; i < kPayloadSize; ++i)
    check(line[1 + i] == expected[i], "it carries the bytes typed");
  return 0;
}
