#pragma once
// TFZ3K7: the main window model. It owns everything for the whole run: the
// controls (built from the page table), the serial component Comm1, the link
// and every subsystem's handlers. The Qt window is only a view of it.
#include <functional>
#include <memory>

#include "controls/function_controls.h"
#include "link/comm.h"
#include "link/link.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_device.h"
#include "status/status_decoder.h"
#include "ui/control_model.h"

namespace z3u70 {

struct Platform {
  EventLoop& loop;
  SerialDeviceFactory& ports;
  Dialogs& dialogs;
  CursorService& cursor;
};

class TFZ3K7 {
 public:
  explicit TFZ3K7(Platform platform);
  ~TFZ3K7();
  TFZ3K7(const TFZ3K7&) = delete;
  TFZ3K7& operator=(const TFZ3K7&) = delete;

  Platform platform;
  ControlModel controls;
  SharedValues shared;
  TComm Comm1;
  Link link;
  StatusDecoder status;
  FunctionControls functions;

  // Window creation: hides the service pages, opens the link and reads the
  // page shown.
  void FormCreate();
  void FormDestroy();
  void ExitClick();

  // The view closes the window (and so ends the program) when this runs.
  std::function<void()> onCloseWindow;
  bool closing() const { return closing_; }

  // Shortcut for handlers and tests.
  Control& operator[](const std::string& name) const { return controls[name]; }

 private:
  void bindHandlers();
  bool closing_ = false;
};

}  // namespace z3u70
