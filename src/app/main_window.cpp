#include "app/main_window.h"

#include "ui/tables.h"

namespace z3u70 {

TFZ3K7::TFZ3K7(Platform p)
    : platform(p),
      controls(tables::all()),
      Comm1(p.ports),
      link(controls, Comm1, p.loop, p.dialogs, p.cursor, shared),
      status(controls, link, shared, p.dialogs),
      functions(controls, link, shared, p.loop, p.dialogs) {
  Comm1.SetReceiveNotifySize(7168);
  Comm1.SetSendNotifySize(8192);
  Comm1.OnCommReceive = [this](TComm&, std::uint16_t size) { link.Comm1CommReceive(size); };
  Comm1.OnCommLost = [this](TComm&, const std::string& why) { link.commLost(why); };
  bindHandlers();
}

TFZ3K7::~TFZ3K7() { Comm1.Close(); }

void TFZ3K7::bindHandlers() {
  controls["CancelPush"].onClick = [this] { link.CancelPushClick(); };
  controls["PageControl1"].onChange = [this] { link.PageControl1Change(); };
  controls["ReLoad"].onClick = [this] { link.ReLoadClick(); };
  controls["Exit"].onClick = [this] { ExitClick(); };
}

void TFZ3K7::FormCreate() {
  controls["Order"].setCaption(std::to_string(link.queue().bOrder()));
  auto& pages = controls["PageControl1"];
  const auto sheets = pages.pages();
  for (int i = 0; i < static_cast<int>(sheets.size()); ++i)
    sheets[i]->setTabVisible(i == tables::Easy || i == tables::Easy2);
  controls["pwl"].setText("");
  pages.setActivePage(tables::Easy);
  link.DefectLock = 0;
  controls["Title"].setCaption(" Z3U70 Camera Adjust Tool");
  try {
    link.Trans_Create();
  } catch (const ECommError& e) {
    // The window still opens without a link; later sends report the closed port.
    platform.dialogs.showError(e.what());
    return;
  }
}

void TFZ3K7::FormDestroy() { Comm1.Close(); }

void TFZ3K7::ExitClick() {
  link.queue().clear();
  controls["Order"].setCaption("0");
  Comm1.Close();
  closing_ = true;
  if (onCloseWindow) onCloseWindow();
}

}  // namespace z3u70
