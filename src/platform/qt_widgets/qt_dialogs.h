#pragma once
// Message boxes, file dialogs and the cursor on Qt widgets.
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>

#include "platform/dialogs.h"

namespace z3u70 {

// "Text (*.dat)|*.dat|All (*.*)|*.*" (description|patterns pairs, patterns
// separated by ';') as a QFileDialog filter: "Text (*.dat);;All (*.*)".
std::string qtFileFilter(const std::string& pairs);

class QtDialogs : public Dialogs {
 public:
  // Boxes and dialogs are centred on this window once it exists.
  void setWindow(QWidget* window) { window_ = window; }
  // Caption of the standard exception display.
  void setApplicationTitle(std::string title) { title_ = std::move(title); }

  Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons) override;
  // A box that is not modal: the window stays usable while it is shown.
  void notice(const std::string& key, const std::string& text, const std::string& caption) override;
  void closeNotice(const std::string& key) override;
  // The box shown for that key, while it is open (for tests).
  QMessageBox* noticeBox(const std::string& key) const;
  void showError(const std::string& message) override;
  std::optional<std::string> openFile(const std::string& filter) override;
  std::optional<std::string> saveFile(const std::string& filter) override;

 private:
  QPointer<QWidget> window_;
  std::string title_ = "Z3U70";
  std::map<std::string, QPointer<QMessageBox>> notices_;
};

class QtCursor : public CursorService {
 public:
  void setWindow(QWidget* window) { window_ = window; }
  ~QtCursor() override;
  void setShape(CursorShape shape) override;
  void nudgePointer() override;
  CursorShape shape() const { return hourglass_ ? CursorShape::Hourglass : CursorShape::Normal; }

 private:
  QPointer<QWidget> window_;
  bool hourglass_ = false;
};

}  // namespace z3u70
