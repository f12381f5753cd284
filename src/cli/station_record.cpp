#include "cli/station_record.h"

#include <cstdio>

#include "cli/json_text.h"

namespace z3u70::cli {

namespace {

// Milliseconds as seconds with three decimals, written by hand: the
// program's locale may want a decimal comma, which JSON does not take.
std::string secondsText(std::int64_t ms) {
  if (ms < 0) ms = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return buf;
}

}  // namespace

std::string stationRecordLine(const StationRecord& r) {
  const RecordedFile* a = r.files.size() > 0 ? &r.files[0] : nullptr;
  const RecordedFile* b = r.files.size() > 1 ? &r.files[1] : nullptr;
  const auto orNull = [](const auto& v) { return v ? Json(*v) : Json(nullptr); };
  const auto path = [](const RecordedFile* f) { return f ? Json(f->path) : Json(nullptr); };
  const auto sha = [&](const RecordedFile* f) { return f ? orNull(f->sha256) : Json(nullptr); };
  const Json line = {{"time", r.time},
                     {"version", r.version},
                     {"command", r.command},
                     {"port", orNull(r.port)},
                     {"id", orNull(r.id)},
                     {"title", orNull(r.title)},
                     {"file", path(a)},
                     {"sha256", sha(a)},
                     {"file_b", path(b)},
                     {"sha256_b", sha(b)},
                     {"words_read", r.wordsRead},
                     {"words_written", r.wordsWritten},
                     {"words_verified", r.wordsVerified},
                     {"words_differing", r.wordsDiffering},
                     {"result", r.result},
                     {"exit", r.exit}};
  // The seconds keep their three decimals (the library writes a number in
  // its shortest form), so they are put after the rest by hand.
  std::string text = jsonText(line);
  text.pop_back();
  return text + ",\"seconds\":" + secondsText(r.elapsedMs) + "}\n";
}

std::string utcTimeText(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto secs = floor<seconds>(t);
  const auto day = floor<days>(secs);
  const year_month_day ymd{day};
  const hh_mm_ss hms{secs - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

}  // namespace z3u70::cli
