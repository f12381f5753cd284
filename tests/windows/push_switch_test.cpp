// The push-switch window "Z3K7-SW": its buttons and keys send the camera's
// switch codes while the link is free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace z3u70::testing {
namespace {

// The tool after its start-up read.
struct Started {
  Harness h;
  Started() {
    // The return of sent() is discarded; each test then expects sentPayloads() to hold only the
    // frames its own actions caused.
    h.finishSequence();
    h.sent();
  }
};

TEST(PushSwitchWindow, EachButtonSendsItsSwitchsCode) {
  const struct {
    const char* button;
    const char* caption;
    std::uint8_t code;
  } rows[] = {
      {"push_up", "Up", 3}, {"push_down", "Down", 2}, {"push_left", "Enter", 1}, {"push_right", "Pre", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.caption);
    // A fresh Started per row keeps exactly one frame in the sent list.
    Started s;
    EXPECT_EQ(s.h[r.button].caption(), r.caption);
    s.h[r.button].userClick();
    EXPECT_EQ(s.h.sentPayloads(), std::vector<Frame>{pl({0x21, 0x32, r.code})});
  }
}

TEST(PushSwitchWindow, KeysTypedOnAFocusedButtonPressTheirSwitch) {
  const struct {
    std::string keys;
    std::uint8_t code;
  } rows[] = {{"8Ii", 3}, {"2Kk", 2}, {"6Ll", 1}, {"4Jj", 0}};
  // Every button gets every key, so the key alone picks the switch.
  for (const char* button : {"push_up", "push_down", "push_left", "push_right"})
    for (const auto& r : rows)
      for (char key : r.keys) {
        SCOPED_TRACE(std::string(button) + " '" + key + "'");
        Started s;
        // A return of 0 means the button swallowed the key.
        EXPECT_EQ(s.h[button].userKeyPress(key), 0) << "the key is used up";
        EXPECT_EQ(s.h.sentPayloads(), std::vector<Frame>{pl({0x21, 0x32, r.code})});
      }
  Started s;
  // Of "x5 k\r" only 'k' is a switch key, giving code 2.
  for (char key : std::string("x5 k\r")) s.h["push_up"].userKeyPress(key);
  EXPECT_EQ(s.h.sentPayloads(), std::vector<Frame>{pl({0x21, 0x32, 2})})
      << "\"k\" on the Up button is Down; other characters do nothing";
  EXPECT_EQ(s.h["push_up"].userKeyPress('x'), 'x') << "and are left to the button";
}

TEST(PushSwitchWindow, APressWhileAPageIsReadSendsNothing) {
  Started s;
  // While the page read runs, neither a click nor a key press sends a frame.
  s.h["ReLoad"].userClick();  // Camera -> Load: the page is read again
  s.h["push_up"].userClick();
  s.h["push_down"].userKeyPress('k');
  const auto sent = s.h.sentPayloads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], pl({0x31, 0x60, 0x00})) << "only the read's first step";
  // The ignored presses also raise no message dialog.
  EXPECT_TRUE(s.h.dialogs.messages.empty());
}

}  // namespace
}  // namespace z3u70::testing
