/*
 * Appends the tool's wire log to a file. open builds the recorder with its file and a tool-side
 * WireLog over it. start writes a header remark, then taps the link, so that each frame goes to
 * the log, followed by a remark for its role where wireRoleRemark gives one. The destructor
 * removes the tap.
 */
#include "link/wire_recorder.h"

#include <ctime>

namespace z3u70 {

std::unique_ptr<WireRecorder> WireRecorder::open(const std::string& path, std::string& why) {
  std::unique_ptr<WireRecorder> r(new WireRecorder);
  r->file_ = openLogFile(path, OpenFor::Appending, why);
  if (!r->file_) return nullptr;
  r->log_ = std::make_unique<WireLog>(*r->file_, WireSide::Tool);
  return r;
}

WireRecorder::~WireRecorder() {
  if (link_) link_->removeWireTap(tapId_);
}

void WireRecorder::start(Link& link, const std::string& program) {
  char when[64] = "";
  const std::time_t now = std::time(nullptr);
  // When the local time cannot be had, the header carries an empty time.
  if (const std::tm* t = std::localtime(&now)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", t);
  log_->remark("run of " + program + " on " + link.portName() + ", " + when);
  link_ = &link;
  tapId_ = link.addWireTap([this](const WireFrame& f) {
    log_->frame(f.outgoing, f.bytes, f.count, f.firstUs, f.lastUs);
    if (const char* note = wireRoleRemark(f.role)) log_->remark(note);
  });
}

}  // namespace z3u70
