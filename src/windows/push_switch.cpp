#include "windows/push_switch.h"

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
  switch (key) {
    case '8':
    case 'I':
    case 'i': push_upClick(); break;
    case '2':
    case 'K':
    case 'k': push_downClick(); break;
    case '6':
    case 'L':
    case 'l': push_leftClick(); break;
    case '4':
    case 'J':
    case 'j': push_rightClick(); break;
    default: return;
  }
  key = 0;
}

}  // namespace z3u70
