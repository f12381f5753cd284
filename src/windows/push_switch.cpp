/*
 * Wires the four buttons to the stored SW_push callback: each click passes its switch's code, and
 * one shared key handler maps keys to codes.
 */
#include "windows/push_switch.h"

#include <cstring>

namespace z3u70 {

TFSZ3K7::TFSZ3K7(ControlModel& c, std::function<void(std::uint8_t)> SW_push) : SW_push_(std::move(SW_push)) {
  c["push_up"].onClick = [this] { push_upClick(); };
  c["push_down"].onClick = [this] { push_downClick(); };
  c["push_left"].onClick = [this] { push_leftClick(); };
  c["push_right"].onClick = [this] { push_rightClick(); };
  for (const char* n : {"push_up", "push_down", "push_left", "push_right"})
    c[n].onKeyPress = [this](char& key) { push_upKeyPress(key); };
}

void TFSZ3K7::push_upKeyPress(char& key) {
  static const struct {
    const char* keys;
    Code code;
  } map[] = {{"8Ii", Up}, {"2Kk", Down}, {"6Ll", Enter}, {"4Jj", Pre}};
  // A key already used up (0) is passed over; otherwise strchr would match the terminating null of
  // "8Ii" and send Up.
  if (key == 0) return;
  for (const auto& m : map)
    if (std::strchr(m.keys, key)) {
      SW_push_(m.code);
      key = 0;
      return;
    }
}

}  // namespace z3u70
