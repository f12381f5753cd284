#pragma once
// TFZ3K7: the main window model. It owns everything for the whole run: the
// controls (built from the page table), the serial component Comm1, the link
// and every subsystem's handlers. The Qt window is only a view of it.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "aflog/af_log.h"
#include "app/action_words.h"
#include "app/camera_finder.h"
#include "app/link_presenter.h"
#include "app/page_reader.h"
#include "app/service_page.h"
#include "controls/function_controls.h"
#include "defect/adjust_info.h"
#include "defect/defect_page.h"
#include "defect/kizu_page.h"
#include "link/comm.h"
#include "link/link.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_device.h"
#include "status/chains.h"
#include "status/status_decoder.h"
#include "transfer/ccd_timing_panel.h"
#include "transfer/copy_page.h"
#include "ui/control_model.h"
#include "ui/shared_values.h"
#include "windows/push_switch.h"

namespace z3u70 {

struct Platform {
  EventLoop& loop;
  SerialDeviceFactory& ports;
  Dialogs& dialogs;
  CursorService& cursor;
};

// Who may open a page: anyone from the start, the adjuster after the
// service code, or nobody (the page exists but is never shown).
enum class PageAccess { Open, ServiceCode, Never };
PageAccess pageAccess(int page);

class TFZ3K7 {
 public:
  explicit TFZ3K7(Platform platform);
  ~TFZ3K7();
  TFZ3K7(const TFZ3K7&) = delete;
  TFZ3K7& operator=(const TFZ3K7&) = delete;

  // The window's caption.
  static constexpr const char* kCaption = "Z3U70";

  Platform platform;
  ControlModel controls;
  SharedValues shared;
  TComm Comm1;
  Link link;
  PageReader reader;
  LinkPresenter presenter;
  ActionWords actionWords;
  Chains chains;
  StatusDecoder status;
  FunctionControls functions;
  ServicePage service;
  CcdTimingPanel timing;
  AfLog afLog;
  // The push-switch window and the Adjust Parameter window, created after
  // the main window in this order; they live as long as it does.
  TFSZ3K7 FSZ3K7;
  TKizuInfo KizuInfo;
  CopyPage copyPage;
  DefectPage defect;
  KizuPage kizu;
  // Camera -> Find cameras...; last, so that a scan it runs ends first.
  CameraFinder finder;

  // Window creation: hides the service pages, opens the link and reads the
  // page shown.
  void FormCreate();
  // Opens COM1 at 9600 baud and reads the page shown.
  void Trans_Create();
  // Decodes one answer: the common decoder, the decoder of the page that
  // sent the command, the checks after every answer, the defect marker.
  void Trans_end(const Request& request, const proto::AnswerBytes& body);
  // Cancel: the link is freed; what was awaited ends, saying where.
  void CancelPushClick();
  // The window is destroyed other than by Exit: only the port is closed.
  void FormDestroy();
  // Exit (menu and button): queued page requests dropped, port closed,
  // window closed.
  void ExitClick();
  // Camera reset (menu and button), only while the link is free.
  void Reset1Click();
  // What follows a reset sent (by the button, or the block transfer's own).
  void cameraWasReset();
  // Menu Option -> SW: shows the push-switch window.
  void SW1Click();
  // A key of the push-switch window: its code n goes to the camera.
  void SW_push(std::uint8_t n);
  // "Set" of the COMM group: the camera's communication ID.
  void IDsetClick();
  // "COMM Mode" of the COMM group: 1:1 or 1:N.
  void CommModeClick();
  // The camera reported its communication settings (R4 ID, R5 mode).
  void CommIDSet();
  // Double click on the title panel: where the service code is entered.
  void Panel1DblClick();
  // Shows the tab of a page the window never shows (the "AF" page), for a
  // front end's option (z3u70-adjust --af-page, z3u70 --af-page). The page
  // then reads and decodes like any other, and its tab stays for the run.
  void showHiddenPage(int page);
  // Every change of the service code edit.
  void pwlChange();

  // True when nothing started is still on its way: no page read running or
  // queued, no block in flight, no reply outstanding, no value or chain step
  // waiting on a timer. A front end that acts for a script waits for this.
  bool settled() const;
  // What keeps the link from settling, in the adjuster's words; empty when
  // it has settled.
  std::string pendingWork() const;

  // Non-matching service-code entries since the edit was last shown.
  int PwlMissCount = 0;

  // The view closes the window (and so ends the program) when this runs.
  std::function<void()> onCloseWindow;
  // The view shows the push-switch window (not modal) when this runs.
  std::function<void()> onShowSwitchWindow;
  // Option -> Port...: the view lets the adjuster choose the camera's port,
  // then calls Reconnect1Click.
  std::function<void()> onShowPortDialog;
  // Option -> Monitor: the view shows the protocol monitor.
  std::function<void()> onShowMonitor;
  // Camera -> Reconnect: the port is opened again and the page shown read.
  // A port that cannot be opened is waited for (see waitForPort).
  void Reconnect1Click();
  // A port that cannot be opened at start or on Reconnect is tried again
  // each second, as a lost one is, with a notice saying so and how to
  // choose another (kChoosePort). A front end that cannot wait (the command
  // line) clears it: the open error is then shown as it is.
  bool waitForPort = true;
  // Whether the page shown is read once the port opens. A front end that
  // first looks for the cameras on the line (z3u70 scan) clears it: no ID
  // may be known to answer yet.
  bool readOnOpen = true;
  static constexpr const char* kChoosePort = "Option -> Port...";
  // The view moves the keyboard focus to the named control.
  std::function<void(const std::string& name)> onFocusControl;
  bool closing() const { return closing_; }
  bool destroyed() const { return destroyed_; }

  // Window-creation steps of subsystems built later; each does nothing
  // until its subsystem sets it.
  struct CreationSteps {
    std::function<void()> clearDebugWriteFlags;  // the Debug page's write-suppression flags
    std::function<void()> resetCcdTimingValue;   // the CCD timing page's stored value = 1
    std::function<void()> clearAfSampling;       // the AF log's sampling state
  } creationSteps;

  // Shortcut for handlers and tests.
  Control& operator[](const std::string& name) const { return controls[name]; }

 private:
  void bindHandlers();
  void closeWindow();
  // Lets go what still runs (a drive), puts it on the line, closes the port.
  void closePort();
  // The port could not be opened: wait for it, saying so.
  void awaitPort(const std::string& why);
  bool closing_ = false;
  bool destroyed_ = false;
  std::set<int> shownHiddenPages_;
};

}  // namespace z3u70
