#include "controls/function_controls.h"

namespace z3u70 {

FunctionControls::FunctionControls(ControlModel& controls, Link& link, SharedValues& shared, EventLoop& loop,
                                   Dialogs& dialogs)
    : c_(controls), link_(link), shared_(shared), loop_(loop), dialogs_(dialogs) {}

}  // namespace z3u70
