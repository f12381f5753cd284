#pragma once
// The main window after start-up with the Easy read cancelled, so that the
// link is free for the function controls.
#include <string>
#include <vector>

#include "support/harness.h"

namespace z3u70::testing {

// Makes a control reachable for a user action: its page shown, it and its
// containers visible and enabled (service pages and hidden controls alike).
inline void reveal(Harness& h, const std::string& name) {
  for (Control* c = &h[name]; c; c = c->parent()) {
    c->setVisible(true);
    c->setEnabled(true);
    if (c->kind() == Kind::TabSheet) c->setTabVisible(true);
  }
}

struct FreeLink {
  Harness h;
  FreeLink() {
    h["CancelPush"].userClick();
    // The cancelled read's answer could still come for a moment: a read
    // like it waits that long.
    h.loop.advance(Link::kMinWaitMs);
    h.sent();
  }
  // Reads the Easy page again: the gate stays closed until it is answered.
  void startRead() { h["ReLoad"].userClick(); }
  // Answers every step of the running read with a refusal, which no decoder
  // takes a value from (the "Easy" page says " Error " for each); returns the
  // frames sent meanwhile.
  std::vector<Frame> answerRead() {
    std::vector<Frame> sent;
    for (int guard = 0; h.w().reader.reading() && guard < 20; ++guard) {
      Frame step;
      for (auto& f : h.sent()) {
        sent.push_back(f);
        if (f[1] == 0x31 && (f[2] == 0x60 || f[2] == 0x0C)) step = f;  // the read's own step
      }
      if (step.empty()) break;
      h.reply({0xA1, step[2], step[3]});
    }
    for (auto& f : h.sent()) sent.push_back(f);
    return sent;
  }
  void reveal(const std::string& name) { testing::reveal(h, name); }
};

}  // namespace z3u70::testing
