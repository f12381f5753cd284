#pragma once
// The widget of one control, bound to it both ways: the model's changes are
// written into the widget with its signals blocked (a write from code never
// echoes back as a user action), and what the user does with the widget goes
// to the control's user actions, never to a handler directly.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/control.h"

class QLabel;

namespace z3u70 {

class MainView;

class ControlView : public QObject {
 public:
  ControlView(MainView& main, Control& control);
  ~ControlView() override;

  Control& control() const { return control_; }
  // What the parent's layout holds: the widget, or the widget with the
  // caption label beside it.
  QWidget* outer() const { return outer_; }
  // The control's own widget (button, edit, frame, slider...).
  QWidget* widget() const { return widget_; }
  // Where the children's widgets go (containers only).
  virtual QWidget* childArea() const { return nullptr; }
  // Whether the parent's grid lays this one out (overlays place themselves).
  virtual bool inGrid() const { return true; }

  // Model -> widget.
  void sync();

  // An up-down that writes this edit's text: the edit passes arrow keys and
  // typed numbers on to it.
  void setUpDown(ControlView* upDown) { upDown_ = upDown; }

  // A text of the model (caption, item, status text) as the widget shows it:
  // translated in the context of the control's page or window.
  QString shown(const std::string& text) const;

 protected:
  // Builds outer() around the main widget: a caption label on its left for
  // the kinds that have no caption of their own, and an optional trailer.
  void finish(QWidget* main, QWidget* trailer = nullptr);
  virtual void syncState() {}
  // Runs a user action (exceptions go to the standard exception display),
  // then writes the model back into the widget in case it refused or
  // corrected what the user did.
  void act(const std::function<void()>& userAction);
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleMouse(QEvent* event);
  bool handleKey(QObject* watched, QEvent* event);

  MainView& main_;
  Control& control_;
  QWidget* outer_ = nullptr;
  QWidget* widget_ = nullptr;
  QLabel* captionLabel_ = nullptr;
  ControlView* upDown_ = nullptr;
  bool mousePressed_ = false;
  // A button released under the pointer: its clicked signal completes the mouse-up.
  bool mouseClickPending_ = false;
  bool syncing_ = false;
  bool forwardingKey_ = false;
};

// The view of one control of any kind; parent is where its widget lives.
std::unique_ptr<ControlView> makeControlView(MainView& main, Control& control, QWidget* parent);

}  // namespace z3u70
