#include "status/status_decoder.h"

namespace z3u70 {

StatusDecoder::StatusDecoder(ControlModel& controls, Link& link, SharedValues& shared, Dialogs& dialogs)
    : c_(controls), link_(link), shared_(shared), dialogs_(dialogs) {
  link_.hooks.Trans_end_common = [this] { Trans_end_common(); };
  link_.hooks.pageDecoder = [this](int page) { pageDecoder(page); };
  link_.hooks.Trans_cstm_hidden = [this] { Trans_cstm_hidden(); };
}

void StatusDecoder::Trans_end_common() {}
void StatusDecoder::pageDecoder(int) {}
void StatusDecoder::Trans_cstm_hidden() {}

}  // namespace z3u70
