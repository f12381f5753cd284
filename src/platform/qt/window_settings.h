#pragma once
// What the window remembers between starts: the port the adjuster chose
// last (Option -> Port...). It lives in QSettings' file of this program for
// this user; a file that is none (a FIFO, a device, a folder) is never
// opened, and a remembered port no port can have is not used. Each is said
// through the note, and the window starts as if nothing were remembered.
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace z3u70 {

class WindowSettings {
 public:
  using Note = std::function<void(const std::string&)>;

  // The file QSettings keeps this application's settings in for this user
  // (<config folder>/<organization>/<application>.conf), or "" where they
  // are no file (the Windows registry, macOS' preferences).
  static std::string defaultFile();

  // The settings in `file` (INI, as QSettings writes them there), or in the
  // platform's own store when `file` is "".
  WindowSettings(const std::string& file, Note note);
  ~WindowSettings();
  WindowSettings(const WindowSettings&) = delete;
  WindowSettings& operator=(const WindowSettings&) = delete;

  // The port chosen last, if one was and it can name a port.
  std::optional<std::string> rememberedPort() const;
  // Remembered for the next start (nothing, when the file is ignored).
  void rememberPort(const std::string& name);

 private:
  std::string file_;
  Note note_;
  std::unique_ptr<QSettings> settings_;  // none: the file is ignored
};

}  // namespace z3u70
