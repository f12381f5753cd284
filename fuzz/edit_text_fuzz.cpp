// Any text typed into any edit of any page, against the simulated camera:
// the hexadecimal and decimal entries of every page read it, and what they
// make of it must never crash the tool, run for ever or put a broken frame
// on the line. The hexadecimal reader itself must agree with what an
// adjuster means by a hex number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/control_text.h"
#include "fuzz_input.h"
#include "fuzz_window.h"
#include "link/hex.h"

using namespace z3u70;
using z3u70::fuzz::check;

namespace {

// Hexadecimal text as an adjuster reads it: -1 at anything else, the empty
// text 0, and the value's low 32 bits.
long meant(const std::string& text) {
  std::uint32_t v = 0;
  for (char ch : text) {
    const char u = ch >= 'a' && ch <= 'f' ? static_cast<char>(ch - 'a' + 'A') : ch;
    if (u >= '0' && u <= '9')
      v = v << 4 | static_cast<std::uint32_t>(u - '0');
    else if (u >= 'A' && u <= 'F')
      v = v << 4 | static_cast<std::uint32_t>(u - 'A' + 10);
    else
      return -1;
  }
  return static_cast<long>(v);
}

std::vector<Control*> edits(TFZ3K7& w) {
  std::vector<Control*> out;
  for (Control* c : w.controls.all())
    if (c->kind() == Kind::Edit) out.push_back(c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::FuzzWindow f(fuzz::FuzzWindow::Camera::Simulated);
  f.start();
  const auto all = edits(f.w());
  for (int entries = 0; !in.empty() && entries < 16; ++entries) {
    Control& edit = *all[in.byte() % all.size()];
    const std::string text = in.text();
    check(hex_value(text) == meant(text), "hex_value reads hexadecimal as meant");
    if (text.size() >= 2) check(hex_pair(text[0], text[1]) == meant(text.substr(0, 2)), "hex_pair too");

    const int page = cli::pageOf(edit);
    if (page >= 0) {
      f.act([&] { f["PageControl1"].userSelectPage(page); });
      f.settle();
    }
    f.act([&] { edit.userSetText(text); });
    f.settle();
  }
  return 0;
}
