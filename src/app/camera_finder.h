#pragma once
// Camera -> Find cameras...: the window's way to the scan the command line
// runs as `z3u70 scan`. A click asks every ID 0..255 (CameraScan, which
// holds the link meanwhile); the window it opens shows how far the asking
// is and the cameras found so far, and offers Cancel.
//
//   click       -> refused like any other action while the link is held,
//                  and while anything still waits for the camera
//   Cancel      -> the scan ends (the Transmit Comm ID is back) and the
//                  page shown is read again; the cameras found so far stay
//                  listed to be picked
//   pick (scan ended) -> the Transmit Comm ID is typed as the adjuster
//                  would type it, the page shown is read from that camera
//                  and the window closes
//   close without a pick -> as Cancel, then the window closes
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/camera_scan.h"
#include "ui/status_note.h"

namespace z3u70 {

class TFZ3K7;

class CameraFinder {
 public:
  // The menu item's name, which the command line refuses (it has `scan`).
  static constexpr const char* kMenuItem = "FindCameras1";

  explicit CameraFinder(TFZ3K7& window);
  ~CameraFinder();
  CameraFinder(const CameraFinder&) = delete;
  CameraFinder& operator=(const CameraFinder&) = delete;

  struct Events {
    std::function<void()> opened;   // the view shows its window
    std::function<void()> changed;  // progress, the list or the state text moved
    std::function<void()> closed;   // the view hides its window
  } events;

  // The menu click.
  void FindCameras1Click();
  // Cancel while the scan runs; after it, the same as close().
  void cancel();
  // The camera at `index` of cameras() is the one to talk to. Only once the
  // scan has ended; false (and nothing done) otherwise.
  bool pick(std::size_t index);
  // The window is closed (its frame, Escape, Close).
  void close();

  bool isOpen() const { return open_; }
  bool running() const { return scan_ && scan_->running(); }
  // IDs asked of the range, for the progress bar.
  int asked() const { return asked_; }
  int total() const { return total_; }
  // What the scan does now, or how it ended.
  const std::string& stateText() const { return state_; }
  std::vector<FoundCamera> cameras() const;
  // One line a camera: "ID  title  NTSC|PAL  Hi|Lo".
  std::vector<std::string> lines() const;

 private:
  void scanEnded();
  void readShownPage();
  void changed();

  TFZ3K7& w_;
  StatusNote note_;  // why a click was refused
  std::unique_ptr<CameraScan> scan_;
  bool open_ = false;
  // The page shown has been read since the scan ended (or a pick will read it).
  bool pageRead_ = false;
  int asked_ = 0, total_ = 0;
  std::string state_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace z3u70
