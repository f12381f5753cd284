#include "cli/station_record.h"

#include <cstdio>

#include "cli/control_text.h"

namespace z3u70::cli {

namespace {

std::string orNull(const std::optional<std::string>& s) {
  return s ? jsonString(*s) : std::string("null");
}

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
  auto path = [](const RecordedFile* f) { return f ? jsonString(f->path) : std::string("null"); };
  auto sha = [](const RecordedFile* f) { return f ? orNull(f->sha256) : std::string("null"); };
  std::string line = "{";
  line += "\"time\":" + jsonString(r.time);
  line += ",\"version\":" + jsonString(r.version);
  line += ",\"command\":" + jsonString(r.command);
  line += ",\"port\":" + orNull(r.port);
  line += ",\"id\":" + (r.id ? std::to_string(*r.id) : std::string("null"));
  line += ",\"title\":" + orNull(r.title);
  line += ",\"file\":" + path(a) + ",\"sha256\":" + sha(a);
  line += ",\"file_b\":" + path(b) + ",\"sha256_b\":" + sha(b);
  line += ",\"words_read\":" + std::to_string(r.wordsRead);
  line += ",\"words_written\":" + std::to_string(r.wordsWritten);
  line += ",\"words_verified\":" + std::to_string(r.wordsVerified);
  line += ",\"words_differing\":" + std::to_string(r.wordsDiffering);
  line += ",\"result\":" + jsonString(r.result);
  line += ",\"exit\":" + std::to_string(r.exit);
  line += ",\"seconds\":" + secondsText(r.elapsedMs);
  return line + "}\n";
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
