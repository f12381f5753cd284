/*
 * Writes the trace as text lines. open() appends to a log file, start() writes the run's header
 * and sets the zero for elapsed times, and each write() adds one flushed line stamped with local
 * wall-clock time and the seconds since start().
 */
#include "platform/trace_file.h"

#include <cstdio>
#include <ctime>

namespace z3u70 {

namespace {

std::string localTime(std::chrono::system_clock::time_point when, bool millis) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  char text[64] = "";
#ifdef _WIN32
  localtime_s(&parts, &seconds);
#else
  localtime_r(&seconds, &parts);
#endif
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  std::string out = text;
  if (millis) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    char frac[8];
    // Keeps the three digits in 0..999 when the remainder comes out negative, for a time before
    // 1970.
    std::snprintf(frac, sizeof frac, ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));
    out += frac;
  }
  return out;
}

}  // namespace

std::unique_ptr<TraceFile> TraceFile::open(const std::string& path, std::string& why) {
  // Uses new rather than make_unique, as the constructor is private.
  std::unique_ptr<TraceFile> t(new TraceFile);
  t->file_ = openLogFile(path, OpenFor::Appending, why);
  if (!t->file_) return nullptr;
  return t;
}

void TraceFile::start(const std::string& program) {
  // Until start() is called, elapsed times count from the object's construction.
  started_ = std::chrono::steady_clock::now();
  *file_ << "# " << program << " run, trace started " << localTime(std::chrono::system_clock::now(), false)
         << " (local time; then seconds since)\n"
         << std::flush;
}

void TraceFile::write(std::string_view area, std::string_view level, std::string_view text) {
  const auto since =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_)
          .count();
  char elapsed[32];
  // 1002 ms since the start gives "+1.002", and 61005 ms gives "+61.005".
  std::snprintf(elapsed, sizeof elapsed, "+%lld.%03lld", static_cast<long long>(since / 1000),
                static_cast<long long>(since % 1000));
  // A message of several lines stays one record: its line breaks are shown.
  std::string flat;
  flat.reserve(text.size());
  // Line feeds become a backslash followed by n, and carriage returns are dropped, so "a\r\nb" is
  // written as a\nb on one line.
  for (const char ch : text) {
    if (ch == '\n')
      flat += "\\n";
    else if (ch != '\r')
      flat += ch;
  }
  *file_ << localTime(std::chrono::system_clock::now(), true) << ' ' << elapsed << ' ' << area << ' ' << level
         << ": " << flat << '\n'
         << std::flush;
}

}  // namespace z3u70
