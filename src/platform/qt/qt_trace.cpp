/*
 * Carries the tool's trace messages on four Qt logging categories, which stay off below critical
 * until something enables them. write picks the category by area and logs at the given level, and
 * enabled asks that category whether the level is on. writeTo can divert the messages into a trace
 * file. It installs a handler that writes messages of categories with the tool's prefix to the
 * file, the prefix dropped, and passes everything else to the handler installed before.
 */
#include "platform/qt/qt_trace.h"

#include <QString>
#include <cstring>

#include "platform/trace_file.h"

// Critical only: none of the tool's messages shows unless the rules or a
// trace file turn it on.
Q_LOGGING_CATEGORY(z3u70Link, "z3u70.link", QtCriticalMsg)
Q_LOGGING_CATEGORY(z3u70Port, "z3u70.port", QtCriticalMsg)
Q_LOGGING_CATEGORY(z3u70Transfer, "z3u70.transfer", QtCriticalMsg)
Q_LOGGING_CATEGORY(z3u70Ui, "z3u70.ui", QtCriticalMsg)

namespace z3u70 {

namespace {

constexpr char kPrefix[] = "z3u70.";

using Category = const QLoggingCategory& (*)();

Category categoryOf(trace::Area area) {
  switch (area) {
    case trace::Area::Link: return z3u70Link;
    case trace::Area::Port: return z3u70Port;
    case trace::Area::Transfer: return z3u70Transfer;
    case trace::Area::Ui: return z3u70Ui;
  }
  // Only an area value outside the enumeration reaches this line; it falls back to the UI
  // category.
  return z3u70Ui;
}

TraceFile* traceFile = nullptr;
QtMessageHandler before = nullptr;

const char* levelOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
  }
  return "";
}

void toTraceFile(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const char* name = context.category;
  // sizeof kPrefix is 7 for the 6 characters plus the terminating zero, so 6 characters are
  // compared and "z3u70.link" reaches the file as "link".
  if (traceFile && name && std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0) {
    traceFile->write(name + sizeof kPrefix - 1, levelOf(type), text.toStdString());
    return;
  }
  // Messages of other categories, and all messages once no file is set, go to the handler that was
  // installed before.
  if (before) before(type, context, text);
}

}  // namespace

QtTrace::QtTrace() : installed_(*this) {}

QtTrace::~QtTrace() {
  // Takes the handler and the filter rules back, so messages stop going to the file this object
  // was given.
  writeTo(nullptr);
}

bool QtTrace::enabled(trace::Area area, trace::Level level) const {
  const QLoggingCategory& c = categoryOf(area)();
  switch (level) {
    case trace::Level::Debug: return c.isDebugEnabled();
    case trace::Level::Info: return c.isInfoEnabled();
    case trace::Level::Warning: return c.isWarningEnabled();
  }
  return false;
}

void QtTrace::write(trace::Area area, trace::Level level, std::string_view text) {
  const Category c = categoryOf(area);
  const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  switch (level) {
    case trace::Level::Debug: qCDebug(c).noquote() << message; break;
    case trace::Level::Info: qCInfo(c).noquote() << message; break;
    case trace::Level::Warning: qCWarning(c).noquote() << message; break;
  }
}

void QtTrace::writeTo(TraceFile* file) {
  // The handler is installed only on the change from no file to a file; replacing one file with
  // another just swaps traceFile under the same handler.
  if (file && !traceFile) {
    // Info and above of every category of the tool; QT_LOGGING_RULES,
    // read after these, may still turn any of them off or debug on.
    QLoggingCategory::setFilterRules(QStringLiteral("z3u70.*.info=true\nz3u70.*.warning=true"));
    before = qInstallMessageHandler(toTraceFile);
  } else if (!file && traceFile) {
    qInstallMessageHandler(before);
    before = nullptr;
    // An empty rule set drops the rules this object set.
    QLoggingCategory::setFilterRules(QString());
  }
  traceFile = file;
}

}  // namespace z3u70
