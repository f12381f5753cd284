#include "link/wire_monitor.h"

#include <sstream>

#include "link/codec.h"
#include "link/hex.h"
#include "link/wire_log.h"
#include "platform/replace_file.h"

namespace z3u70 {

namespace {

struct GroupName {
  std::uint8_t group;
  const char* name;
};

// The camera's command groups as the adjuster knows them.
constexpr GroupName kGroups[] = {
    {0x0A, "DSP register"},
    {0x0B, "DSP register, no EEPROM"},
    {0x0C, "EEPROM word"},
    {0x0D, "RAM"},
    {0x0E, "OSD test value"},
    {0x0F, "EEPROM word and RAM copy"},
    {0x10, "title"},
    {0x18, "BLC"},
    {0x19, "BLC area"},
    {0x1A, "AGC, sensitivity, freeze"},
    {0x1B, "white balance"},
    {0x1C, "sync phase"},
    {0x1D, "reverse, posi/nega"},
    {0x1E, "save"},
    {0x20, "presets"},
    {0x30, "white-balance presets"},
    {0x32, "push switch"},
    {0x35, "area samples"},
    {0x36, "defect table, sensitivity"},
    {0x37, "shutter and sync use"},
    {0x38, "AF samples"},
    {0x39, "AF samples"},
    {0x3A, "defect search and cursor"},
    {0x41, "adjustment save/cancel"},
    {0x42, "CCD timing"},
    {0x43, "DC lens offset"},
    {0x45, "lens"},
    {0x46, "lens adjustment wait"},
    {0x47, "aperture"},
    {0x48, "PEAK, ALC, AES, IRIS mode"},
    {0x49, "initial mode"},
    {0x50, "BLC sensitivity"},
    {0x51, "alarm number"},
    {0x52, "lens positions"},
    {0x53, "IRIS bias"},
    {0x55, "manual lens drive"},
    {0x56, "mark"},
    {0x57, "privacy masks"},
    {0x59, "gamma"},
    {0x5A, "ZOOM+AF"},
    {0x5B, "OSD language"},
    {0x5C, "motion detection"},
    {0x5D, "power-on settings"},
    {0x5E, "EEPROM word (2)"},
    {0x5F, "communication ID"},
    {0x60, "status block"},
};

}  // namespace

std::vector<std::uint8_t> commandGroups() {
  std::vector<std::uint8_t> out;
  for (const auto& g : kGroups) out.push_back(g.group);
  return out;
}

const char* commandGroupName(std::uint8_t group) {
  for (const auto& g : kGroups)
    if (g.group == group) return g.name;
  return nullptr;
}

std::optional<std::uint8_t> MonitorEntry::group() const {
  if (bytes.size() < 3 || bytes[0] != STX) return std::nullopt;
  if (outgoing && bytes[1] == 0xF1) return std::nullopt;  // reset: no group
  return bytes[2];
}

WireMonitor::~WireMonitor() {
  detach();
}

void WireMonitor::attach(Link& link) {
  if (link_) return;
  link_ = &link;
  tapId_ = link.addWireTap([this](const WireFrame& f) {
    if (paused_) return;
    MonitorEntry e{f.firstUs, f.lastUs, f.outgoing, std::vector<std::uint8_t>(f.bytes, f.bytes + f.count)};
    if (onFrame)
      onFrame(std::move(e));
    else
      add(std::move(e));
  });
}

void WireMonitor::dropOldest() {
  if (entries_.empty()) return;
  entries_.pop_front();
  ++dropped_;
}

void WireMonitor::add(MonitorEntry e) {
  while (full()) dropOldest();
  entries_.push_back(std::move(e));
}

void WireMonitor::detach() {
  if (!link_) return;
  link_->removeWireTap(tapId_);
  link_ = nullptr;
}

void WireMonitor::clear() {
  entries_.clear();
  dropped_ = 0;
}

std::string WireMonitor::timeText(const MonitorEntry& e) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld.%03lld", static_cast<long long>(e.timeUs / 1000000),
                static_cast<long long>(e.timeUs / 1000 % 1000));
  return buf;
}

std::string WireMonitor::directionText(const MonitorEntry& e) {
  return e.outgoing ? "to camera" : "from camera";
}

std::string WireMonitor::meaning(const MonitorEntry& e) {
  const auto& b = e.bytes;
  if (b.empty()) return "";
  if (b[0] == SOH) return "adjustment block, " + std::to_string(b.size() > 5 ? b.size() - 5 : 0) + " bytes";
  if (b.size() < 4 || b[0] != STX) return "noise";
  std::string what;
  if (e.outgoing) {
    if (b[1] == 0xF1) return "reset";
    what = b[1] == 0x31 ? "read" : b[1] == 0x21 ? "write" : "command " + hex_byte(b[1]);
  } else {
    what = b[1] == 0xA0 ? "answer" : "refused (" + hex_byte(b[1]) + ")";
  }
  const char* name = commandGroupName(b[2]);
  what += ": " + (name ? std::string(name) : "group " + hex_byte(b[2]));
  what += ", item " + hex_byte(b[3]);
  return what;
}

std::string WireMonitor::hex(const MonitorEntry& e) {
  std::string s;
  for (std::size_t i = 0; i < e.bytes.size(); ++i) s += (i ? " " : "") + hex_byte(e.bytes[i]);
  return s;
}

bool WireMonitor::saveAs(const std::string& path, std::optional<std::uint8_t> group, std::string& why) const {
  std::ostringstream out;
  WireLog log(out, WireSide::Tool);
  log.remark("protocol monitor, " + std::to_string(entries_.size()) + " frames" +
             (dropped_ ? ", " + std::to_string(dropped_) + " older ones no longer held" : std::string()));
  for (const auto& e : entries_)
    if (!group || e.group() == group)
      log.frame(e.outgoing, e.bytes.data(), e.bytes.size(), e.timeUs, e.lastUs);
  if (replaceFile(path, out.str(), why, FileContent::Text)) return true;
  why = "cannot save " + path + ": " + why;
  return false;
}

}  // namespace z3u70
