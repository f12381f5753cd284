#pragma once
// The trace of a run in a file a technician can send: appended to, each
// run under a header line, one line a message with the wall clock to the
// millisecond and the seconds since the run started:
//
//   # z3u70 run, trace started 2026-03-04 08:15:42 (local time; then seconds since)
//   2026-03-04 08:15:43.517 +1.002 link info: no answer to 31 60 00 within 1000 ms (try 1): sent again
//
// Opened as every log is (openLogFile): a FIFO, a device or a folder is
// refused at once, never waited on.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/regular_file.h"
#include "platform/trace.h"

namespace z3u70 {

class TraceFile {
 public:
  // nullptr, and the reason in `why`, when the file cannot be appended to.
  static std::unique_ptr<TraceFile> open(const std::string& path, std::string& why);
  // The header of this run; the time since the start counts from here.
  void start(const std::string& program);
  // One message; `area` and `level` as the category names them ("link", "info").
  void write(std::string_view area, std::string_view level, std::string_view text);

 private:
  TraceFile() = default;
  std::unique_ptr<FileOutStream> file_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// A sink that writes info and above straight into a trace file (a front
// end without logging categories of its own).
class TraceFileSink : public trace::Sink {
 public:
  explicit TraceFileSink(TraceFile& file) : file_(file) {}
  bool enabled(trace::Area, trace::Level level) const override { return level != trace::Level::Debug; }
  void write(trace::Area area, trace::Level level, std::string_view text) override {
    file_.write(trace::areaName(area), trace::levelName(level), text);
  }

 private:
  TraceFile& file_;
};

}  // namespace z3u70
