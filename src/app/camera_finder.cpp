#include "app/camera_finder.h"

#include "app/main_window.h"

namespace z3u70 {

namespace {
constexpr int kIdCount = 256;

std::string foundText(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " camera found" : " cameras found");
}
}  // namespace

CameraFinder::CameraFinder(TFZ3K7& window) : w_(window), note_(window.controls) {}

CameraFinder::~CameraFinder() {
  *alive_ = false;
}

void CameraFinder::FindCameras1Click() {
  if (open_) {
    if (events.opened) events.opened();  // already open: shown again
    return;
  }
  // A transfer, a page read or a run holds the link: refused as any other
  // action is, with the hold's own word.
  if (!w_.link.Trans_chk()) return;
  // What still waits for the camera (a table load, an EEP READ, a value on
  // its timer) would lose its answers to the scan.
  if (!w_.settled()) {
    note_.say("Find cameras... waits: " + w_.pendingWork());
    return;
  }
  note_.takeBack();
  std::vector<int> ids(kIdCount);
  for (int id = 0; id < kIdCount; ++id) ids[static_cast<std::size_t>(id)] = id;
  scan_ = std::make_unique<CameraScan>(w_, std::move(ids));
  scan_->events.asking = [this](int id, int asked, int total) {
    asked_ = asked;
    total_ = total;
    state_ = "Asking ID " + std::to_string(id) + " (" + std::to_string(asked + 1) + " of " +
             std::to_string(total) + "), " + foundText(scan_->cameras().size());
    changed();
  };
  scan_->events.reading = [this](int id) {
    asked_ = total_;
    state_ = "Reading camera " + std::to_string(id);
    changed();
  };
  scan_->events.done = [this] { scanEnded(); };
  asked_ = 0;
  total_ = kIdCount;
  state_.clear();
  pageRead_ = false;
  open_ = true;
  if (events.opened) events.opened();
  scan_->start();
}

void CameraFinder::scanEnded() {
  const std::size_t found = scan_->cameras().size();
  if (scan_->cancelled()) {
    state_ = "Cancelled after " + std::to_string(asked_) + " of " + std::to_string(total_) +
             " IDs: " + foundText(found);
    // The ID is back: the window shows that camera again. The scan may end
    // inside the link's own handling of an answer, so the read starts after.
    pageRead_ = true;
    w_.platform.loop.post([this, alive = std::weak_ptr<bool>(alive_)] {
      if (!alive.expired()) readShownPage();
    });
  } else if (!scan_->stopped().empty()) {
    state_ = "The scan stopped: " + scan_->stopped() + " (" + foundText(found) + ")";
  } else {
    asked_ = total_;
    state_ = found == 0 ? std::string("No camera answered on IDs 0-255")
                        : foundText(found) + ": pick the one to talk to";
  }
  changed();
}

void CameraFinder::cancel() {
  if (running())
    scan_->cancel();
  else
    close();
}

bool CameraFinder::pick(std::size_t index) {
  if (!open_ || running()) return false;
  const auto found = cameras();
  if (index >= found.size()) return false;
  // Typed into the Transmit Comm ID's edit, as the adjuster would.
  Control* edit = w_["IDUpDown"].associate();
  edit->userSetText(std::to_string(found[index].id));
  readShownPage();
  pageRead_ = true;
  open_ = false;
  if (events.closed) events.closed();
  return true;
}

void CameraFinder::close() {
  if (!open_) return;
  if (running()) scan_->cancel();
  if (!pageRead_) {
    pageRead_ = true;
    readShownPage();
  }
  open_ = false;
  if (events.closed) events.closed();
}

void CameraFinder::readShownPage() {
  // A read still under way (the one after a cancel) finishes first; the
  // page is then read again, as after a change of page during a read.
  w_.reader.PageControl1Change();
}

std::vector<FoundCamera> CameraFinder::cameras() const {
  return scan_ ? scan_->cameras() : std::vector<FoundCamera>{};
}

std::vector<std::string> CameraFinder::lines() const {
  // A camera not read because the scan ended early is no camera that
  // failed its read.
  const bool endedEarly = scan_ && (scan_->cancelled() || !scan_->stopped().empty());
  std::vector<std::string> out;
  for (const auto& c : cameras()) {
    if (c.read || (!running() && !endedEarly))
      out.push_back(cameraLine(c));
    else
      out.push_back(std::to_string(c.id) + (running() ? "  (found; read once every ID is asked)"
                                                      : "  (found; not read before the scan ended)"));
  }
  return out;
}

void CameraFinder::changed() {
  if (events.changed) events.changed();
}

}  // namespace z3u70
