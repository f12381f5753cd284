#pragma once
// What the protocol monitor shows: every frame the link sends and takes,
// with its time, direction and meaning, kept to a bounded history so that a
// day of sampling cannot exhaust memory. It records only while attached
// (while its window is open), so a closed monitor costs nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/link.h"

namespace z3u70 {

struct MonitorEntry {
  std::int64_t timeUs = 0;  // when its first byte went or came
  std::int64_t lastUs = 0;  // and its last
  bool outgoing = false;
  std::vector<std::uint8_t> bytes;
  // What the link made of an answer: taken by its command, a stray, a
  // duplicate or a late answer.
  WireRole role = WireRole::Command;
  // The command group (P1 of a command, R1 of a reply); none for a block.
  std::optional<std::uint8_t> group() const;
};

// The command groups by name, for the monitor's filter and meaning column.
const char* commandGroupName(std::uint8_t group);
std::vector<std::uint8_t> commandGroups();

class WireMonitor {
 public:
  static constexpr std::size_t kCapacity = 100000;
  explicit WireMonitor(std::size_t capacity = kCapacity) : capacity_(capacity) {}
  ~WireMonitor();
  WireMonitor(const WireMonitor&) = delete;
  WireMonitor& operator=(const WireMonitor&) = delete;

  void attach(Link& link);
  void detach();
  bool attached() const { return link_ != nullptr; }
  // Paused: frames go by unrecorded.
  void setPaused(bool on) { paused_ = on; }
  bool paused() const { return paused_; }
  void clear();

  const std::deque<MonitorEntry>& entries() const { return entries_; }
  // Entries dropped from the front to keep the history bounded.
  std::uint64_t dropped() const { return dropped_; }
  bool full() const { return entries_.size() >= capacity_; }
  void dropOldest();
  // Adds an entry, dropping the oldest first at the bound.
  void add(MonitorEntry e);
  // When set, a recorded frame goes here instead of to add(): a view that
  // must announce the change around it calls dropOldest() and add() itself.
  std::function<void(MonitorEntry)> onFrame;

  // The columns of an entry as the monitor shows them.
  static std::string timeText(const MonitorEntry& e);  // seconds since the monitor started
  static std::string directionText(const MonitorEntry& e);
  static std::string meaning(const MonitorEntry& e);
  static std::string hex(const MonitorEntry& e);
  // A wire log of the entries (all, or only those of one group), written to
  // a temporary name and renamed into place. False and why on failure.
  bool saveAs(const std::string& path, std::optional<std::uint8_t> group, std::string& why) const;

 private:
  std::size_t capacity_;
  std::deque<MonitorEntry> entries_;
  std::uint64_t dropped_ = 0;
  bool paused_ = false;
  Link* link_ = nullptr;
  int tapId_ = 0;
};

}  // namespace z3u70
