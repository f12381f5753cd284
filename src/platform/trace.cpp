/*
 * Keeps the one process-wide sink pointer that sink() reads and ScopedSink swaps, and names the
 * areas and levels.
 */
#include "platform/trace.h"

namespace z3u70::trace {

namespace {
// A function-local static, so the pointer is null until a sink is installed, whatever the order of
// start-up.
Sink*& current() {
  static Sink* s = nullptr;
  return s;
}
}  // namespace

const char* areaName(Area area) {
  switch (area) {
    case Area::Link: return "link";
    case Area::Port: return "port";
    case Area::Transfer: return "transfer";
    case Area::Ui: return "ui";
  }
  return "";
}

const char* levelName(Level level) {
  switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
  }
  return "";
}

Sink* sink() {
  return current();
}

ScopedSink::ScopedSink(Sink& s) : previous_(current()) {
  current() = &s;
}

// Nested scopes each restore the right sink only when they end in reverse order.
ScopedSink::~ScopedSink() {
  current() = previous_;
}

}  // namespace z3u70::trace
