// Any replies into the main window model, on any page, with any command in
// flight: the page's read sequence, what a click on one of its controls
// sends, or a raw command. The input plays the camera and the adjuster in
// turn: replies (any body, or one that echoes the command's group and
// item), raw bytes, time passing, clicks, page changes and a port that is
// unplugged and comes back. The model must not crash, leak or run for ever;
// whatever the camera sends (stray, late, doubled, refused or no answers),
// no write goes out for it unless an operation a click started carries
// itself on; and when the time is up every operation must have let the link
// go.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz_input.h"
#include "fuzz_window.h"

namespace {

using z3u70::Control;
using z3u70::Kind;
using z3u70::fuzz::check;
using z3u70::fuzz::FuzzWindow;
using z3u70::fuzz::Input;

constexpr int kPages = 8;

// The controls of the page shown (and of the window around it: menu
// items, Cancel, Reset, the small windows) that a click acts on.
// A control on another tab is out of the adjuster's reach until that tab
// is shown (which starts its page's read).
bool onThePageShown(FuzzWindow& f, const Control* c) {
  const Control& tabs = f["PageControl1"];
  const auto sheets = tabs.pages();
  for (; c; c = c->parent())
    if (c->kind() == Kind::TabSheet)
      return tabs.activePage() >= 0 && static_cast<std::size_t>(tabs.activePage()) < sheets.size() &&
             sheets[static_cast<std::size_t>(tabs.activePage())] == c;
  return true;
}

std::vector<Control*> clickable(FuzzWindow& f) {
  std::vector<Control*> out;
  for (Control* c : f.w().controls.all()) {
    const Kind k = c->kind();
    if ((k == Kind::Button || k == Kind::CheckBox || k == Kind::RadioButton || k == Kind::SpinButton ||
         k == Kind::MenuItem) &&
        c->reachable() && c->children().empty() && onThePageShown(f, c))
      out.push_back(c);
  }
  return out;
}

void click(FuzzWindow& f, std::uint8_t which) {
  const auto controls = clickable(f);
  if (controls.empty()) return;
  f.act([c = controls[which % controls.size()]] { c->userClick(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  FuzzWindow f(FuzzWindow::Camera::InHand);
  // A write sent while an answer is decoded must be a step of an operation
  // a click started; never a control the answer moved. (A command held back
  // until the answer came goes out after the decoders, as its click asked.)
  bool decoding = false;
  auto decode = f.w().link.events.answer;
  f.w().link.events.answer = [&](const z3u70::Request& r, const z3u70::proto::AnswerBytes& body) {
    decoding = true;
    decode(r, body);
    decoding = false;
  };
  auto shown = f.w().link.events.sent;
  f.w().link.events.sent = [&](const z3u70::Request& r) {
    if (shown) shown(r);
    if (!decoding || r.isBlock() || r.P(0) != 0x21) return;
    const bool carriedOn =
        r.owner && (r.owner->kind == z3u70::OwnerKind::Chain || r.owner->kind == z3u70::OwnerKind::Run);
    check(carriedOn, "an answer makes the tool write only as the next step of what a click started");
  };
  f.start();
  const int page = in.byte() % kPages;
  f.act([&] { f["PageControl1"].userSelectPage(page); });
  for (int records = 0; !in.empty() && records < 256; ++records) {
    switch (in.byte() % 8) {
      case 0: f.reply(in.bytes(15)); break;
      case 1: {
        // An answer to the command in flight: its group and item echoed.
        const auto& link = f.w().link;
        std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(in.byte() & 1 ? 0xA0 : in.byte()),
                                          link.P(1), link.P(2)};
        for (auto b : in.bytes(12)) body.push_back(b);
        f.reply(body);
        break;
      }
      case 2: f.fromCamera(in.bytes(in.byte() % 40)); break;
      case 3: f.advance(in.byte() * 8); break;
      case 4: click(f, in.byte()); break;
      case 5: {
        const int other = in.byte() % kPages;
        f.act([&] { f["PageControl1"].userSelectPage(other); });
        break;
      }
      case 6: {
        const std::initializer_list<std::uint8_t> p = {in.byte(), in.byte(), in.byte(), in.byte()};
        f.act([&] {
          if (f.w().link.Trans_chk()) f.w().link.send(p);
        });
        break;
      }
      case 7:
        if (in.byte() & 1)
          f.breakLine();
        else
          f.mendLine();
        break;
    }
  }
  // A camera that says nothing more: supervision, the chains' own bounds
  // and the reconnect timer must bring everything to rest.
  f.mendLine();
  for (int i = 0; i < 200 && !f.w().settled(); ++i) f.advance(500);
  if (!f.w().settled() && !f.w().closing())
    std::fprintf(stderr, "still waiting: %s\n", f.w().pendingWork().c_str());
  check(f.w().settled() || f.w().closing(), "a silent camera leaves nothing waiting for ever");
  check(f.w().link.gateOpen() || f.w().closing(), "no operation holds the link once nothing is awaited");
  return 0;
}
