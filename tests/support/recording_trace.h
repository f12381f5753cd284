#pragma once
// A trace sink for tests: installed while it lives, it keeps every message
// at or above its level with the time on the loop's clock when it came.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_loop.h"
#include "platform/trace.h"

namespace z3u70::testing {

class RecordingTrace : public trace::Sink {
 public:
  struct Entry {
    trace::Area area;
    trace::Level level;
    std::string text;
    std::int64_t atMs;
  };

  explicit RecordingTrace(EventLoop& loop, trace::Level least = trace::Level::Debug)
      : loop_(loop), least_(least), installed_(*this) {}

  bool enabled(trace::Area, trace::Level level) const override { return level >= least_; }
  void write(trace::Area area, trace::Level level, std::string_view text) override {
    entries.push_back({area, level, std::string(text), loop_.nowMs()});
  }

  // The messages that contain `part`, in order.
  std::vector<Entry> with(const std::string& part) const {
    std::vector<Entry> out;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(out),
                 [&](const Entry& e) { return e.text.find(part) != std::string::npos; });
    return out;
  }
  // Every message, one a line ("link info: ..."), for a failure's output.
  std::string dump() const {
    std::string out;
    for (const auto& e : entries)
      out += std::string(trace::areaName(e.area)) + " " + trace::levelName(e.level) + " @" +
             std::to_string(e.atMs) + ": " + e.text + "\n";
    return out;
  }

  std::vector<Entry> entries;

 private:
  EventLoop& loop_;
  trace::Level least_;
  trace::ScopedSink installed_;
};

}  // namespace z3u70::testing
