// Any replies into the main window model, on any page, with any command in
// flight: the page's read sequence, what a user's action on one of its
// controls sends, or a raw command. The input plays the camera and the
// adjuster in turn: replies (any body, or one that echoes the command's
// group and item), raw bytes, time passing, clicks, values typed or chosen,
// buttons pressed and let go, page changes and a port that is unplugged and
// comes back. The model must not crash, leak or run for ever; it writes to
// the camera only what a user's input asked for (asked_writes.h), whatever
// the camera sends (stray, late, doubled, refused or no answers); and when
// the time is up every operation must have let the link go.
//
// The window is built and started once per process and put back as it was
// before every input (snapshot_heap.h). The replay build runs every input a
// second time on a window built afresh, on the ordinary heap, and stops
// unless both end alike: an input owes nothing to the one before it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "asked_writes.h"
#include "fuzz_input.h"
#include "fuzz_window.h"
#include "snapshot_heap.h"

namespace {

using z3u70::Control;
using z3u70::Kind;
using z3u70::TFZ3K7;
using z3u70::fuzz::AskedWrites;
using z3u70::fuzz::check;
using z3u70::fuzz::FuzzWindow;
using z3u70::fuzz::Input;
namespace snapshot_heap = z3u70::fuzz::snapshot_heap;

constexpr int kPages = 8;
// What one record of the input does (its first byte, modulo this).
constexpr int kRecordKinds = 10;
// Far longer than the longest the tool goes on by itself without an answer.
constexpr std::int64_t kSilentCameraMs = std::int64_t{8} * 60 * 60 * 1000;

// The controls an adjuster acts on, found once for a window, by the tab
// sheet they lie on (or none: the window's own controls, menu items,
// Cancel, Reset, the small windows'). A control on another tab is out of
// the adjuster's reach until that tab is shown (which starts its page's read).
class Reach {
 public:
  explicit Reach(TFZ3K7& w) : tabs_(w["PageControl1"]), sheets_(tabs_.pages()), bySheet_(sheets_.size() + 1) {
    int order = 0;
    for (Control* c : w.controls.all()) {
      const Place p{c, order++};
      auto& on = bySheet_[sheetIndex(c)];
      const Kind k = c->kind();
      if ((k == Kind::Button || k == Kind::CheckBox || k == Kind::RadioButton || k == Kind::SpinButton ||
           k == Kind::MenuItem) &&
          c->children().empty())
        on.clicks.push_back(p);
      if (k == Kind::Edit || k == Kind::TrackBar || k == Kind::ComboBox || k == Kind::RadioGroup ||
          k == Kind::UpDown)
        on.values.push_back(p);
      if (c->onMouseDown || c->onMouseUp) on.presses.push_back(p);
    }
  }
  // Those the adjuster can reach now, in the model's order.
  std::vector<Control*> clickable() const { return reachable(&Lists::clicks); }
  std::vector<Control*> settable() const { return reachable(&Lists::values); }
  std::vector<Control*> pressable() const { return reachable(&Lists::presses); }

 private:
  struct Place {
    Control* control;
    int order;
  };
  struct Lists {
    std::vector<Place> clicks, values, presses;
  };
  // The first tab sheet above the control (its index), or none (the last list).
  std::size_t sheetIndex(const Control* c) const {
    for (; c; c = c->parent())
      if (c->kind() == Kind::TabSheet)
        for (std::size_t i = 0; i < sheets_.size(); ++i)
          if (sheets_[i] == c) return i;
    return sheets_.size();
  }
  std::vector<Control*> reachable(std::vector<Place> Lists::*kind) const {
    const auto active = static_cast<std::size_t>(tabs_.activePage());
    const auto& window = bySheet_.back().*kind;
    const auto& page = active < sheets_.size() ? bySheet_[active].*kind : window;
    std::vector<Control*> out;
    // Both lists in the model's order, merged.
    std::size_t i = 0, j = &page == &window ? page.size() : 0;
    while (i < window.size() || j < page.size()) {
      const bool fromWindow = j == page.size() || (i < window.size() && window[i].order < page[j].order);
      Control* c = fromWindow ? window[i++].control : page[j++].control;
      if (c->reachable()) out.push_back(c);
    }
    return out;
  }
  const Control& tabs_;
  const std::vector<Control*> sheets_;
  std::vector<Lists> bySheet_;
};

// The window an input runs on, watched from its creation.
struct Target {
  FuzzWindow f{FuzzWindow::Camera::InHand};
  AskedWrites asked{f.w(), f.windowLoop};
  Reach reach{f.w()};
  Target() { f.start(); }
};

Control* pick(const std::vector<Control*>& controls, std::uint8_t which) {
  return controls.empty() ? nullptr : controls[which % controls.size()];
}

// A value as the adjuster gives it: hexadecimal digits typed (decimal
// entries take the decimal ones), a bar's position, an item, an arrow.
void setValue(Target& t, Input& in) {
  Control* c = pick(t.reach.settable(), in.byte());
  if (!c) return;
  switch (c->kind()) {
    case Kind::Edit: {
      const int most = c->maxLength() > 0 ? c->maxLength() : 8;
      std::string text;
      for (auto b : in.bytes(in.byte() % (most + 1))) text += "0123456789ABCDEF"[b & 0x0F];
      t.f.act([&] { c->userSetText(text); });
      break;
    }
    case Kind::TrackBar: {
      const unsigned high = in.byte();
      const unsigned v = high << 8 | in.byte();
      const long span = static_cast<long>(c->max()) - c->min() + 1;
      const int p = span > 0 ? static_cast<int>(c->min() + static_cast<long>(v) % span) : c->min();
      t.f.act([&] { c->userSetPosition(p); });
      break;
    }
    case Kind::UpDown: {
      const int direction = in.byte() & 1 ? 1 : -1;
      t.f.act([&] { c->userStep(direction); });
      break;
    }
    default: {
      const auto n = c->items().size();
      const int index = n ? static_cast<int>(in.byte() % n) : -1;
      t.f.act([&] { c->userSelect(index); });
      break;
    }
  }
}

// A button held down (a manual drive runs while it is) or let go, or a
// click on a picture.
void press(Target& t, Input& in) {
  Control* c = pick(t.reach.pressable(), in.byte());
  if (!c) return;
  switch (in.byte() % 3) {
    case 0: t.f.act([&] { c->userMouseDown(); }); break;
    case 1: t.f.act([&] { c->userMouseUp(); }); break;
    default: {
      const int x = in.byte() * 4, y = in.byte() * 2;
      t.f.act([&] { c->userMouseUpAt(x, y); });
      break;
    }
  }
}

// One record of the input: what the camera or the adjuster does next.
void record(Target& t, Input& in) {
  FuzzWindow& f = t.f;
  switch (in.byte() % kRecordKinds) {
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
    case 4:
      if (Control* c = pick(t.reach.clickable(), in.byte())) f.act([c] { c->userClick(); });
      break;
    case 5: {
      const int other = in.byte() % kPages;
      f.act([&] { f["PageControl1"].userSelectPage(other); });
      break;
    }
    case 6: {
      // A raw command, sent as the "Debug" page's Send sends it.
      const std::initializer_list<std::uint8_t> p = {in.byte(), in.byte(), in.byte(), in.byte()};
      f.act([&] {
        const auto acting = f.w().controls.userAction(f["RamSend"]);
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
    case 8: setValue(t, in); break;
    case 9: press(t, in); break;
  }
}

void play(Target& t, Input& in) {
  FuzzWindow& f = t.f;
  const int page = in.byte() % kPages;
  f.act([&] { f["PageControl1"].userSelectPage(page); });
  for (int records = 0; !in.empty() && records < 256; ++records) record(t, in);
  // A camera that says nothing more: supervision, the chains' own bounds
  // and the reconnect timer must bring everything to rest. The clock goes
  // from one timer to the next: once none runs, nothing will change. The
  // longest rest is a scan's: each camera it found is read, and a silent
  // line makes each of its reads wait until the link gives up (about a
  // minute a camera, some hours were every ID found).
  f.mendLine();
  const std::int64_t end = f.loop.nowMs() + kSilentCameraMs;
  for (std::int64_t next;
       !f.w().settled() && !f.w().closing() && (next = f.loop.nextDueMs()) >= 0 && next <= end;)
    f.advance(next - f.loop.nowMs());
  if (!f.w().settled() && !f.w().closing())
    std::fprintf(stderr, "still waiting: %s\n", f.w().pendingWork().c_str());
  check(f.w().settled() || f.w().closing(), "a silent camera leaves nothing waiting for ever");
  check(f.w().link.gateOpen() || f.w().closing(), "no operation holds the link once nothing is awaited");
}

// The window every input runs on, built in the snapshot heap and taken as
// it stands once started.
Target* kept = nullptr;

Target& keptTarget() {
  if (!kept) {
    {
      snapshot_heap::Scope heap;
      kept = new Target;
    }
    snapshot_heap::take();
  }
  return *kept;
}

#ifdef Z3U70_FUZZ_REPLAY
void sameAsOnAFreshWindow(const std::vector<std::string>& seen, const std::uint8_t* data, std::size_t size) {
  Target fresh;
  Input in(data, size);
  play(fresh, in);
  const auto expected = fresh.f.describe();
  if (seen == expected) return;
  for (std::size_t i = 0; i < seen.size() || i < expected.size(); ++i) {
    const std::string a = i < seen.size() ? seen[i] : "(nothing)";
    const std::string b = i < expected.size() ? expected[i] : "(nothing)";
    if (a == b) continue;
    std::fprintf(stderr, "put back: %s\nfresh:    %s\n", a.c_str(), b.c_str());
    break;
  }
  check(false, "an input ends on the window put back as on a window built afresh");
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Target& t = keptTarget();
  snapshot_heap::restore();
  {
    snapshot_heap::Scope heap;
    Input in(data, size);
    play(t, in);
  }
#ifdef Z3U70_FUZZ_REPLAY
  sameAsOnAFreshWindow(t.f.describe(), data, size);
#endif
  return 0;
}
