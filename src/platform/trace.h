#pragma once
// What the tool did, for whoever reads it later: resends, give-ups,
// answers nobody waited for, ports lost and found, the start and end of
// each run. The logic says it here without knowing where it goes; a front
// end installs a sink (the Qt logging categories, a trace file), tests a
// recording one. Nothing is composed when no sink listens at that level:
//
//   trace::info(trace::Area::Link, [&] { return "sent again: " + r.text(); });
//
// Messages are plain English for engineers, never translated.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace z3u70::trace {

enum class Area { Link, Port, Transfer, Ui };
enum class Level { Debug, Info, Warning };

// "link", "port", "transfer", "ui"; "debug", "info", "warning".
const char* areaName(Area area);
const char* levelName(Level level);

class Sink {
 public:
  virtual ~Sink() = default;
  // Whether a message of this area and level is wanted (asked before it is
  // composed, so it must be cheap).
  virtual bool enabled(Area area, Level level) const = 0;
  virtual void write(Area area, Level level, std::string_view text) = 0;
};

// The sink in force; nullptr when nobody listens.
Sink* sink();

// Installs a sink while it lives; the one before comes back after.
class ScopedSink {
 public:
  explicit ScopedSink(Sink& s);
  ~ScopedSink();
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

 private:
  Sink* previous_;
};

inline bool on(Area area, Level level) {
  const Sink* s = sink();
  return s && s->enabled(area, level);
}

// `what` is the text itself or something that returns it when called.
template <class What>
void say(Area area, Level level, What&& what) {
  if (!on(area, level)) return;
  if constexpr (std::is_invocable_v<What>) {
    const std::string text = what();
    sink()->write(area, level, text);
  } else {
    sink()->write(area, level, std::string_view(what));
  }
}
template <class What>
void debug(Area area, What&& what) {
  say(area, Level::Debug, std::forward<What>(what));
}
template <class What>
void info(Area area, What&& what) {
  say(area, Level::Info, std::forward<What>(what));
}
template <class What>
void warning(Area area, What&& what) {
  say(area, Level::Warning, std::forward<What>(what));
}

}  // namespace z3u70::trace
