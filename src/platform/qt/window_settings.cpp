#include "platform/qt/window_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include "platform/port_names.h"
#include "platform/settings_file.h"

namespace z3u70 {

namespace {
constexpr const char* kPortKey = "port";
}  // namespace

std::string WindowSettings::defaultFile() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (folder.isEmpty()) return "";
  QString file = folder + '/';
  if (!QCoreApplication::organizationName().isEmpty()) file += QCoreApplication::organizationName() + '/';
  return (file + QCoreApplication::applicationName() + ".conf").toStdString();
#else
  return "";
#endif
}

WindowSettings::WindowSettings(const std::string& file, Note note) : file_(file), note_(std::move(note)) {
  if (file_.empty()) {
    settings_ = std::make_unique<QSettings>();
    return;
  }
  // Checked before QSettings is made, which reads the file at once.
  if (const std::string problem = settingsFileProblem(file_); !problem.empty()) {
    note_(file_ + " " + problem + ": ignored; a port chosen now is not remembered");
    return;
  }
  settings_ = std::make_unique<QSettings>(QString::fromStdString(file_), QSettings::IniFormat);
  if (settings_->status() == QSettings::AccessError)
    note_(file_ + " cannot be read: the remembered settings are ignored");
}

WindowSettings::~WindowSettings() = default;

std::optional<std::string> WindowSettings::rememberedPort() const {
  if (!settings_ || !settings_->contains(kPortKey)) return std::nullopt;
  const std::string name = settings_->value(kPortKey).toString().toStdString();
  // Checked as a typed name is: a name that was never a port (a NUL or a
  // line break in it, thousands of characters) would fail at every start.
  const PortAddress a = parsePortName(name);
  if (a.type != PortAddress::Type::None) return name;
  note_("the remembered port in " + (file_.empty() ? std::string("the settings") : file_) +
        " is ignored: " + a.problem);
  return std::nullopt;
}

void WindowSettings::rememberPort(const std::string& name) {
  if (!settings_) return;
  // Writing reads the file again: it may have been replaced since the start.
  if (const std::string problem = file_.empty() ? "" : settingsFileProblem(file_); !problem.empty()) {
    note_(file_ + " " + problem + ": the port chosen is not remembered");
    settings_.reset();
    return;
  }
  settings_->setValue(kPortKey, QString::fromStdString(name));
  settings_->sync();
}

}  // namespace z3u70
