#include "app/main_window.h"

#include "controls/command_tips.h"
#include "link/hex.h"
#include "link/protocol.h"
#include "platform/durations.h"
#include "platform/trace.h"
#include "ui/tables.h"

namespace z3u70 {

namespace {
// A wrong service code may be typed this many times (counting every
// non-empty change) before the edit hides again.
constexpr int kPwlMissesAllowed = 3;
}  // namespace

PageAccess pageAccess(int page) {
  switch (page) {
    case tables::Easy:
    case tables::Easy2: return PageAccess::Open;
    case tables::CcdDefect:
    case tables::Debug:
    case tables::Kizu:
    case tables::Copy:
    case tables::Line: return PageAccess::ServiceCode;
    default: return PageAccess::Never;
  }
}

TFZ3K7::TFZ3K7(Platform p)
    : platform(p),
      controls(withCommandTips(tables::all())),
      Comm1(p.ports, &p.loop),
      link(Comm1, p.loop),
      reader(controls, link, p.dialogs, p.cursor),
      presenter(controls, link, p.loop, p.dialogs, p.cursor, reader),
      actionWords(controls, link),
      chains(controls, link, p.loop),
      status(controls, link, chains, shared, p.dialogs),
      functions(controls, link, chains, shared, p.loop, p.dialogs),
      service(controls, link, p.dialogs),
      timing(controls, link),
      afLog(controls, link, p.dialogs),
      FSZ3K7(controls, [this](std::uint8_t code) { SW_push(code); }),
      KizuInfo(controls, shared),
      copyPage(controls, link, shared, p.loop, p.dialogs),
      defect(controls, link, shared, p.loop, p.dialogs),
      kizu(controls, link, p.dialogs),
      finder(*this) {
  Comm1.SetReceiveNotifySize(7168);
  Comm1.SetSendNotifySize(8192);
  Comm1.OnCommReceive = [this](TComm&, std::uint16_t size) { link.Comm1CommReceive(size); };
  Comm1.OnCommLost = [this](TComm&, const std::string& why) { link.commLost(why); };
  // Every command carries the ID the adjuster set, and is decoded by the
  // page it was sent from.
  link.cameraId = [this] { return static_cast<std::uint8_t>(controls["IDUpDown"].position() & 0xFF); };
  link.sendContext = [this] { return controls["PageControl1"].activePage(); };
  link.events.answer = [this](const Request& r, const proto::AnswerBytes& body) { Trans_end(r, body); };
  // A box the adjuster clicked while a read or a block held the link went
  // out as nothing: it shows the camera's value again.
  link.events.gateRefused = [this] { controls.refuseUserChange(); };
  status.CommIDSet = [this] { CommIDSet(); };
  status.setPageDecoder(tables::Debug, [this] { service.Debug_tend(); });
  status.setPageDecoder(tables::CcdDefect, [this] { defect.Trans_end_at_kizu(); });
  status.setPageDecoder(tables::Kizu, [this] { kizu.Trans_end_kizu(); });
  service.focusControl = [this](const std::string& name) {
    if (onFocusControl) onFocusControl(name);
  };
  status.MotionSet = [this] { functions.MotionSet(); };
  functions.showAdjustInfo = [this] { KizuInfo.Show(); };
  status.setPageDecoder(tables::Af, [this] { afLog.Trans_end_af_dbg(); });
  creationSteps.clearAfSampling = [this] { afLog.SamplingOn = 0; };
  status.setPageDecoder(tables::Copy, [this] { copyPage.Trans_end_copy(); });
  copyPage.cameraReset = [this] { cameraWasReset(); };
  status.recallReadsMasks = [this] { reader.Trans_init(tables::Easy2, 1); };
  copyPage.focus = [this](const std::string& name) {
    if (onFocusControl) onFocusControl(name);
  };
  bindHandlers();
}

TFZ3K7::~TFZ3K7() {
  closePort();
}

void TFZ3K7::bindHandlers() {
  controls["CancelPush"].onClick = [this] { CancelPushClick(); };
  controls["PageControl1"].onChange = [this] { reader.PageControl1Change(); };
  controls["ReLoad"].onClick = [this] { reader.ReLoadClick(); };
  controls["Reset1"].onClick = [this] { Reset1Click(); };
  controls["ResetButton"].onClick = [this] { Reset1Click(); };
  controls["Exit"].onClick = [this] { ExitClick(); };
  controls["ExitButton"].onClick = [this] { ExitClick(); };
  controls["SW1"].onClick = [this] { SW1Click(); };
  controls["Reconnect1"].onClick = [this] { Reconnect1Click(); };
  controls[CameraFinder::kMenuItem].onClick = [this] { finder.FindCameras1Click(); };
  controls["Port1"].onClick = [this] {
    if (onShowPortDialog) onShowPortDialog();
  };
  controls["Monitor1"].onClick = [this] {
    if (onShowMonitor) onShowMonitor();
  };
  controls["IDset"].onClick = [this] { IDsetClick(); };
  controls["CommMode"].onClick = [this] { CommModeClick(); };
  controls["Panel1"].onDblClick = [this] { Panel1DblClick(); };
  controls["Title"].onDblClick = [this] { Panel1DblClick(); };
  controls["pwl"].onChange = [this] { pwlChange(); };
}

void TFZ3K7::FormCreate() {
  // No page request waits yet.
  reader.queue().clear();
  controls["Order"].setCaption("0");
  // Only "Easy" and "Easy2" are shown until the service code is entered.
  auto& pages = controls["PageControl1"];
  const auto sheets = pages.pages();
  for (int i = 0; i < static_cast<int>(sheets.size()); ++i)
    sheets[i]->setTabVisible(pageAccess(i) == PageAccess::Open || shownHiddenPages_.count(i) > 0);
  // The copy page's completion mark shows only after a copy.
  if (auto* done = controls.find("complete2")) done->setVisible(false);
  // The service code starts empty.
  controls["pwl"].setText("");
  // Start on "Easy"; its read sequence follows once the link is up.
  pages.setActivePage(tables::Easy);
  // The service pages start clean.
  if (creationSteps.clearDebugWriteFlags) creationSteps.clearDebugWriteFlags();
  if (creationSteps.resetCcdTimingValue) creationSteps.resetCcdTimingValue();
  controls["Title"].setCaption(" Z3U70 Camera Adjust Tool");
  // Opens the port and starts reading the "Easy" page.
  try {
    Trans_Create();
  } catch (const ECommError& e) {
    if (!waitForPort) {
      // The window still opens without a link; later sends report the closed port.
      platform.dialogs.showError(e.what());
      return;
    }
    // The adapter may be plugged in later: the link opens it then and the
    // page shown is read.
    awaitPort(e.what());
  }
  // The lens starts in direct mode (no current-position polling).
  controls["CurrentCheck"].setChecked(false);
  // No auto-focus samples yet.
  if (creationSteps.clearAfSampling) creationSteps.clearAfSampling();
}

void TFZ3K7::Trans_Create() {
  presenter.connecting();
  try {
    link.CnctDataLink(1, 9600);
  } catch (const ECommError&) {
    presenter.showState();
    throw;
  }
  link.portOpened();
  if (readOnOpen) reader.ReLoadClick();
}

void TFZ3K7::Trans_end(const Request& request, const proto::AnswerBytes& body) {
  presenter.showAnswer(body);
  status.Trans_end_common();
  // The page that sent the command decodes its answer, whichever is shown now.
  status.pageDecoder(request.context);
  status.Trans_cstm_hidden();
  defect.placeMarker();
}

void TFZ3K7::CancelPushClick() {
  presenter.Cursor_set(0);
  // What was awaited ends as cancelled; its owners give their controls back
  // and say where they stopped. The oldest queued page is read next.
  reader.CancelPushClick();
  chains.endAll();
  controls["PageControl1"].setEnabled(true);
  reader.setPagePanelsEnabled(true);
}

void TFZ3K7::closeWindow() {
  if (closing_) return;
  closing_ = true;
  if (onCloseWindow) onCloseWindow();
}

void TFZ3K7::FormDestroy() {
  closePort();
  destroyed_ = true;
  closeWindow();
}

void TFZ3K7::ExitClick() {
  // Queued page changes are dropped before the port closes.
  reader.queue().clear();
  controls["Order"].setCaption("0");
  closePort();
  closeWindow();
}

void TFZ3K7::closePort() {
  if (Comm1.IsOpen()) {
    // Whatever the camera still runs for the tool (a drive) is let go, and
    // the stop is on the line before the port closes.
    try {
      link.letGo();
    } catch (const ECommError& e) {
      trace::warning(trace::Area::Port,
                     [&] { return std::string("could not let go before closing: ") + e.what(); });
    }
    Comm1.Drain(durations::kDrainMs);
  }
  Comm1.Close();
}

void TFZ3K7::Reset1Click() {
  if (!link.Trans_chk()) return;
  link.send({proto::kReset});  // a command without group: P0 alone
  cameraWasReset();
}

void TFZ3K7::cameraWasReset() {
  presenter.Cursor_set(0);
  // What waited for the camera's answers ends, saying the camera was reset;
  copyPage.closeTransferFile();
  kizu.cameraReset();
  chains.endAll();
  // then what is still awaited: the camera restarts and will not answer it.
  // Its answer to the reset, if any, is not awaited either.
  link.cameraReset();
  controls["PageControl1"].setEnabled(true);
}

void TFZ3K7::Reconnect1Click() {
  presenter.connecting();
  try {
    link.Reconnect();
  } catch (const ECommError& e) {
    presenter.showState();
    if (!waitForPort) throw;  // the exception display says why
    awaitPort(e.what());
    return;
  }
  reader.ReLoadClick();
}

void TFZ3K7::awaitPort(const std::string& why) {
  link.awaitPort(why);
  presenter.waitingForPort(why, kChoosePort);
}

void TFZ3K7::SW1Click() {
  if (onShowSwitchWindow) onShowSwitchWindow();
}

void TFZ3K7::SW_push(std::uint8_t n) {
  if (link.Trans_chk()) link.send({proto::kWrite, proto::group::PushSwitch, n});
}

void TFZ3K7::IDsetClick() {
  const auto id = static_cast<std::uint8_t>(controls["CommUpDown"].position());
  if (link.Trans_chk()) link.send({proto::kWrite, proto::group::Comm, 0x00, id});
}

void TFZ3K7::CommModeClick() {
  const auto mode = static_cast<std::uint8_t>(controls["CommMode"].itemIndex());
  if (link.Trans_chk()) link.send({proto::kWrite, proto::group::Comm, 0x01, mode});
}

void TFZ3K7::CommIDSet() {
  controls["CommUpDown"].setPosition(link.R(4));
  controls["CommMode"].setItemIndex(link.R(5));
}

void TFZ3K7::Panel1DblClick() {
  // The service code edit appears where nothing invites a click: a double
  // click on the title. Each showing is a fresh attempt.
  auto& pwl = controls["pwl"];
  if (pwl.visible()) return;
  PwlMissCount = 0;
  pwl.setText("");
  pwl.setVisible(true);
  if (onFocusControl) onFocusControl("pwl");
}

void TFZ3K7::showHiddenPage(int page) {
  if (pageAccess(page) != PageAccess::Never) return;
  const auto sheets = controls["PageControl1"].pages();
  if (page < 0 || page >= static_cast<int>(sheets.size())) return;
  shownHiddenPages_.insert(page);
  sheets[static_cast<std::size_t>(page)]->setTabVisible(true);
}

void TFZ3K7::pwlChange() {
  auto& pwl = controls["pwl"];
  const std::string& text = pwl.text();
  if (text == "qxtp" || text == "QXTP") {
    const auto sheets = controls["PageControl1"].pages();
    for (int i = 0; i < static_cast<int>(sheets.size()); ++i)
      if (pageAccess(i) == PageAccess::ServiceCode) sheets[static_cast<std::size_t>(i)]->setTabVisible(true);
    for (const char* n : {"CtopOK2", "ptocOk"})
      if (auto* b = controls.find(n)) b->setVisible(true);
    pwl.setVisible(false);
    return;
  }
  if (PwlMissCount < kPwlMissesAllowed) {
    if (!text.empty()) ++PwlMissCount;
  } else {
    pwl.setVisible(false);
    PwlMissCount = 0;
  }
}

}  // namespace z3u70

namespace z3u70 {

bool TFZ3K7::settled() const {
  // A defect cursor move waits on its own timer (or for the link) before
  // it goes out; a table load or an EEP READ runs until its last answer.
  return link.idle() && !reader.reading() && reader.queue().bOrder() == 0 && !functions.timersPending() &&
         !defect.cursorMovePending() && defect.loadingChunk() < 0 && !kizu.EepReadActive &&
         !copyPage.running() && !finder.running();
}

std::string TFZ3K7::pendingWork() const {
  std::string why;
  auto add = [&why](const std::string& s) { why += (why.empty() ? "" : "; ") + s; };
  const auto sheets = controls["PageControl1"].pages();
  if (reader.reading()) {
    const auto p = static_cast<std::size_t>(reader.page());
    const std::string page = p < sheets.size() ? sheets[p]->caption() : std::to_string(reader.page());
    add("the \"" + page + "\" page is being read (step " + std::to_string(reader.step()) + ")");
  }
  if (reader.queue().bOrder() > 0) add(std::to_string(reader.queue().bOrder()) + " page change(s) queued");
  for (const Request* r : link.pending())
    add(r->isBlock() ? "the adjustment block awaits its answer" : "no answer yet to " + r->text());
  for (const auto& t : functions.runningTimers()) add(t + " still has a value to send");
  if (defect.cursorMovePending()) add("the defect cursor's move is still to be sent");
  if (defect.loadingChunk() >= 0)
    add("the defect table load waits for chunk " + std::to_string(defect.loadingChunk() + 1) + " of " +
        std::to_string(DefectPage::kChunks));
  if (copyPage.running() && link.idle()) add("the transfer waits for the camera to restart");
  if (finder.running()) add("the cameras on the line are being looked for");
  if (kizu.EepReadActive) add("EEP READ waits for the row at EEPROM " + hex_word(kizu.EepReadAddress));
  if (service.running() != ServicePage::Run::None && controls["RamRepeat"].checked())
    add("the \"Debug\" page repeats its run until Repeat is cleared");
  return why;
}

}  // namespace z3u70
