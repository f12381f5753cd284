// The station record's line: JSON a strict reader takes, every key there
// whatever the run had, and times as ISO 8601 in UTC.
#include "cli/station_record.h"

#include <gtest/gtest.h>

#include "support/json_reader.h"

namespace z3u70::cli {
namespace {

using testing::JsonReader;
using testing::JsonValue;

// Each row tests one rule of utcTimeText: the epoch, a leap day, 999 ms being cut to the second
// below rather than rounded, a time before the epoch, and the first second past a signed 32-bit
// count of seconds since 1970.
TEST(StationRecord, TimesAreUtcToTheSecond) {
  using namespace std::chrono;
  const struct {
    sys_time<milliseconds> t;
    const char* text;
  } rows[] = {
      {sys_days{1970y / 1 / 1}, "1970-01-01T00:00:00Z"},
      {sys_days{2024y / 2 / 29} + 23h + 59min + 59s, "2024-02-29T23:59:59Z"},
      {sys_days{2000y / 3 / 1} + 8h + 5min + 7s + 999ms, "2000-03-01T08:05:07Z"},  // not rounded up
      {sys_days{1970y / 1 / 1} - 1s, "1969-12-31T23:59:59Z"},
      {sys_days{2038y / 1 / 19} + 3h + 14min + 8s, "2038-01-19T03:14:08Z"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(utcTimeText(time_point_cast<system_clock::duration>(row.t)), row.text);
}

// The full record carries a quote in the title and line ends in a file name and the result, which
// must all be escaped for the output to stay one line; the bare record sets only the elapsed time.
TEST(StationRecord, EveryKeyIsThereNullWhereTheRunHadNothing) {
  StationRecord full;
  full.time = "2025-03-04T08:15:42Z";
  full.version = "0.1";
  full.command = "compare a.dat b.dat";
  full.port = "/dev/ttyUSB0";
  full.id = 7;
  full.title = "LINE \"3\"";
  full.files = {{"/srv/a.dat", "ab12"}, {"/srv/b\nc.dat", std::nullopt}};
  full.wordsRead = 1024;
  full.wordsWritten = 3;
  full.wordsVerified = 1023;
  full.wordsDiffering = 1;
  full.result = "1 word differs\nsecond line";
  full.exit = 5;
  full.elapsedMs = 40731;
  StationRecord bare;  // an offline run that got nowhere
  bare.elapsedMs = 5;

  // Members are compared by position, so this array fixes both which 17 keys are present and their
  // order.
  const char* keys[] = {
      "time",           "version",         "command", "port",     "id",         "title",
      "file",           "sha256",          "file_b",  "sha256_b", "words_read", "words_written",
      "words_verified", "words_differing", "result",  "exit",     "seconds"};
  JsonReader reader;
  for (const StationRecord* r : {&full, &bare}) {
    const std::string line = stationRecordLine(*r);
    ASSERT_EQ(line.back(), '\n');
    // The only line end is the final one, so the line ends inside the file name and the result
    // must have been escaped.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    const auto v = reader.read(line);
    ASSERT_TRUE(v) << reader.error() << ": " << line;
    // Both records give all 17 members, so an unset field is written as null rather than left out.
    ASSERT_EQ(v->members.size(), std::size(keys)) << line;
    for (std::size_t k = 0; k < std::size(keys); ++k) EXPECT_EQ(v->members[k].first, keys[k]);
  }

  const auto v = reader.read(stationRecordLine(full));
  const auto text = [&](const char* key) { return v->get(key)->text; };
  EXPECT_EQ(text("port"), "/dev/ttyUSB0");
  EXPECT_EQ(v->get("id")->number, 7);
  EXPECT_EQ(text("title"), "LINE \"3\"");
  EXPECT_EQ(text("file"), "/srv/a.dat");
  EXPECT_EQ(text("sha256"), "ab12");
  EXPECT_EQ(text("file_b"), "/srv/b\nc.dat");
  // A file with no digest (std::nullopt) gives null, not an empty string.
  EXPECT_TRUE(v->get("sha256_b")->isNull());
  EXPECT_EQ(v->get("words_read")->number, 1024);
  EXPECT_EQ(v->get("words_differing")->number, 1);
  EXPECT_EQ(text("result"), "1 word differs\nsecond line");
  EXPECT_EQ(v->get("exit")->number, 5);
  // Compared as text, so 40731 ms must be written as exactly 40.731 seconds, with three decimals.
  EXPECT_EQ(text("seconds"), "40.731");

  const auto b = reader.read(stationRecordLine(bare));
  for (const char* key : {"port", "id", "title", "file", "sha256", "file_b", "sha256_b"})
    EXPECT_TRUE(b->get(key)->isNull()) << key;
  // 5 ms keeps its leading zeros: 0.005.
  EXPECT_EQ(b->get("seconds")->text, "0.005");
}

}  // namespace
}  // namespace z3u70::cli
