/*
 * Keeps the protocol monitor's history and turns its entries into the columns the monitor shows.
 * attach adds a wire tap to the link. While not paused, each frame the tap sees becomes a
 * MonitorEntry, which goes to onFrame when that is set and otherwise to add; add drops entries
 * from the front until there is room. detach, also run by the destructor, removes the tap. saveAs
 * writes the held entries, all or those of one group, as a wire log, and puts the log in place
 * with replaceFile.
 */
#include "link/wire_monitor.h"

#include <sstream>

#include "link/codec.h"
#include "link/hex.h"
#include "link/protocol.h"
#include "link/wire_log.h"
#include "platform/replace_file.h"

namespace z3u70 {

namespace {}  // namespace

// The groups in the order proto::groups() holds them.
std::vector<std::uint8_t> commandGroups() {
  std::vector<std::uint8_t> out;
  for (const auto& g : proto::groups()) out.push_back(g.group);
  return out;
}

const char* commandGroupName(std::uint8_t group) {
  const auto* g = proto::groupInfo(group);
  return g ? g->name : nullptr;
}

std::optional<std::uint8_t> MonitorEntry::group() const {
  // Byte 2 is the group in commands and replies alike. A block, noise or a frame shorter than
  // three bytes has none.
  if (bytes.size() < 3 || bytes[0] != STX) return std::nullopt;
  if (outgoing && bytes[1] == proto::kReset) return std::nullopt;  // reset: no group
  return bytes[2];
}

WireMonitor::~WireMonitor() {
  detach();
}

void WireMonitor::attach(Link& link) {
  // A second attach, even to another link, keeps the first tap.
  if (link_) return;
  link_ = &link;
  // The tap holds this, so it must be removed before the monitor goes; the destructor sees to that
  // through detach.
  tapId_ = link.addWireTap([this](const WireFrame& f) {
    if (paused_) return;
    // The bytes are copied into the entry, which keeps them after the tap returns.
    MonitorEntry e{f.firstUs, f.lastUs, f.outgoing, std::vector<std::uint8_t>(f.bytes, f.bytes + f.count),
                   f.role};
    if (onFrame)
      onFrame(std::move(e));
    else
      add(std::move(e));
  });
}

void WireMonitor::dropOldest() {
  if (entries_.empty()) return;
  // The count of dropped entries grows only when an entry is really removed.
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
  // The dropped count starts again from zero, since the saved header reports it against the
  // entries held.
  dropped_ = 0;
}

std::string WireMonitor::timeText(const MonitorEntry& e) {
  char buf[32];
  // Milliseconds, truncated: 1234567 us gives "1.234".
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
  // SOH, type, ETX and the two CRC bytes surround the data, so an 11-byte block shows 6 bytes.
  if (b[0] == SOH) return "adjustment block, " + std::to_string(b.size() > 5 ? b.size() - 5 : 0) + " bytes";
  // At least four bytes are needed, since the item is byte 3.
  if (b.size() < 4 || b[0] != STX) return "noise";
  std::string what;
  if (e.outgoing) {
    if (b[1] == proto::kReset) return "reset";
    what = b[1] == proto::kRead ? "read" : b[1] == proto::kWrite ? "write" : "command " + hex_byte(b[1]);
  } else {
    // A reply whose R0 is not the accepted code shows that code as the refusal.
    what = b[1] == proto::kAccepted ? "answer" : "refused (" + hex_byte(b[1]) + ")";
  }
  const char* name = commandGroupName(b[2]);
  what += ": " + (name ? std::string(name) : "group " + hex_byte(b[2]));
  // An EEPROM or RAM word is named by its address (P2 high, P3 low), as
  // the adjuster types it on the "Debug" page; other groups by their item.
  const auto* info = proto::groupInfo(b[2]);
  // The address is byte 3 then byte 4: 0x12 and 0x34 show as "1234".
  if (info && info->echo == proto::Echo::ItemAndNext && b.size() > 4)
    what += " " + hex_byte(b[3]) + hex_byte(b[4]);
  else
    what += ", item " + hex_byte(b[3]);
  switch (e.role) {
    case WireRole::Stray: what += " (stray: no command awaits it; not decoded)"; break;
    case WireRole::Duplicate: what += " (a second answer to a command sent again; not decoded)"; break;
    case WireRole::Late: what += " (late: its command had ended; not decoded)"; break;
    default: break;
  }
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
    if (!group || e.group() == group) {
      log.frame(e.outgoing, e.bytes.data(), e.bytes.size(), e.timeUs, e.lastUs);
      // The role follows its frame as a remark, as the recorder writes it.
      if (const char* note = wireRoleRemark(e.role)) log.remark(note);
    }
  // The save dialog has asked before an existing file is replaced.
  const ReplaceResult saved = replaceFile(path, out.str());
  if (saved.written()) return true;
  why = "cannot save " + path + ": " + saved.why;
  return false;
}

}  // namespace z3u70
