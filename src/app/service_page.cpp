#include "app/service_page.h"

#include "link/hex.h"

namespace z3u70 {

namespace {
constexpr int kWholePayload = 15;  // P0..P13 and the ID byte: nothing is cleared
}

ServicePage::ServicePage(ControlModel& controls, Link& link) : c_(controls), link_(link) {
  c_["RamSend"].onClick = [this] { RamSendClick(); };
}

void ServicePage::RamSendClick() {
  if (!link_.Trans_chk()) return;
  const auto bytes = rawCommandBytes(c_["SendBuffer"].text());
  for (int i = 0; i < kWholePayload; ++i) link_.setP(i, bytes[static_cast<std::size_t>(i)]);
  link_.StxCommand(kWholePayload);
}

}  // namespace z3u70
