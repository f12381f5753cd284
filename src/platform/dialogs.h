#pragma once
// Message boxes, file dialogs and the mouse cursor, as the logic asks for them.
#include <optional>
#include <string>

namespace z3u70 {

// Button sets of the tool's message boxes; the values are those of the
// toolkit the messages were written for (MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2).
enum class Buttons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4 };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons) = 0;
  // A notice that does not wait for the user: one box per key, with an OK
  // button, which the logic closes by itself when what it tells of is over
  // (the link is back). A notice for a key already shown replaces its text
  // instead of opening a second box. Without a window of its own a front
  // end shows it as a message box that needs no answer.
  virtual void notice(const std::string& key, const std::string& text, const std::string& caption) {
    (void)key;
    messageBox(text, caption, Buttons::Ok);
  }
  virtual void closeNotice(const std::string& key) { (void)key; }
  // The message shown for an error that escaped an action (the application's
  // standard exception display).
  virtual void showError(const std::string& message) = 0;
  // File dialogs: the chosen path, or nullopt when the user cancelled.
  virtual std::optional<std::string> openFile(const std::string& filter) = 0;
  virtual std::optional<std::string> saveFile(const std::string& filter) = 0;
};

enum class CursorShape { Normal, Hourglass };

class CursorService {
 public:
  virtual ~CursorService() = default;
  virtual void setShape(CursorShape shape) = 0;
  // Moves the pointer to where it already is, when it lies inside the main
  // window's client area, so that the shape under it is refreshed at once.
  virtual void nudgePointer() = 0;
};

}  // namespace z3u70
