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
    h.sent();
  }
  // Reads the Easy page again: the gate stays closed until it is answered.
  void startRead() { h["ReLoad"].userClick(); }
  // Answers every step of the running read with a reply no decoder acts on;
  // returns the frames sent meanwhile.
  std::vector<Frame> answerRead() {
    std::vector<Frame> sent;
    for (int guard = 0; h.w().link.SequenceStep != 0 && guard < 20; ++guard) {
      for (auto& f : h.sent()) sent.push_back(f);
      h.reply({0xA0, 0xEE});
    }
    for (auto& f : h.sent()) sent.push_back(f);
    return sent;
  }
  void reveal(const std::string& name) { testing::reveal(h, name); }
};

}  // namespace z3u70::testing
