#pragma once
// The station record: one JSON line a run of backup, restore, verify,
// compare or defects write appends to the file --report names, so that a
// factory keeps what each station did to each camera, and with which file.
//
//   {"time":"2025-03-04T08:15:42Z","version":"0.1","command":"backup /srv/cam.dat",
//    "port":"/dev/ttyUSB0","id":1,"title":"LINE 3",
//    "file":"/srv/cam.dat","sha256":"9f86...","file_b":null,"sha256_b":null,
//    "words_read":1024,"words_written":0,"words_verified":0,"words_differing":0,
//    "result":"Camera->PC: 1023 words saved in cam.dat.","exit":0,"seconds":40.731}
//
// (one line in the file). Every key is always there, null where the run has
// no value for it, so that the lines load as one table.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace z3u70::cli {

// A file the run read or wrote, and the SHA-256 of its bytes as read or
// written (none when it could not be read, or nothing was written).
struct RecordedFile {
  std::string path;
  std::optional<std::string> sha256;
};

struct StationRecord {
  std::string time;     // when the run started, UTC (utcTimeText)
  std::string version;  // the tool's
  std::string command;  // the command as given: "restore other.dat --no-verify"
  // The port and camera ID of a run that talks to the camera, and the
  // camera's title when the run read it.
  std::optional<std::string> port;
  std::optional<int> id;
  std::optional<std::string> title;
  // The file, and a compare's second file.
  std::vector<RecordedFile> files;
  // EEPROM words the camera answered a read of, took, that were compared,
  // and that were found to differ.
  int wordsRead = 0, wordsWritten = 0, wordsVerified = 0, wordsDiffering = 0;
  std::string result;  // what the run printed as its outcome
  int exit = 0;
  std::int64_t elapsedMs = 0;
};

// The record as one line of JSON, with its line end.
std::string stationRecordLine(const StationRecord& r);

// "2025-03-04T08:15:42Z": the time in UTC to the second, ISO 8601.
std::string utcTimeText(std::chrono::system_clock::time_point t);

}  // namespace z3u70::cli
