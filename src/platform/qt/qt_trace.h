#pragma once
// The logic's trace through Qt's logging categories z3u70.link, z3u70.port,
// z3u70.transfer and z3u70.ui, so that QT_LOGGING_RULES switches them
// ("z3u70.link.debug=true"). Off by default: a run without --trace prints
// nothing of them unless the rules say so. With a trace file, info and
// above of the four go into it (the rules still override), and only there.
#include <QLoggingCategory>

#include "platform/trace.h"

Q_DECLARE_LOGGING_CATEGORY(z3u70Link)
Q_DECLARE_LOGGING_CATEGORY(z3u70Port)
Q_DECLARE_LOGGING_CATEGORY(z3u70Transfer)
Q_DECLARE_LOGGING_CATEGORY(z3u70Ui)

namespace z3u70 {

class TraceFile;

// While it lives, the logic's trace goes to the categories.
class QtTrace : public trace::Sink {
 public:
  QtTrace();
  ~QtTrace() override;
  QtTrace(const QtTrace&) = delete;
  QtTrace& operator=(const QtTrace&) = delete;

  bool enabled(trace::Area area, trace::Level level) const override;
  void write(trace::Area area, trace::Level level, std::string_view text) override;

  // The categories' messages into `file` from now on (nullptr: where Qt
  // sends them by default again).
  void writeTo(TraceFile* file);

 private:
  trace::ScopedSink installed_;
};

}  // namespace z3u70
