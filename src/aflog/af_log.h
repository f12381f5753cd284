#pragma once
// The "AF" page: samples of the camera's auto-focus evaluation values, one
// line each in the list Memo2, taken once ("1time") or continuously ("SMP
// Start" until "SMP Stop": each answer sends the next query at once), and
// saved as a text file. The page's tab stays hidden in the window; its
// decoder runs whenever the page is the one shown.
//
//   tool: 1 39  (or 1 38)  ->  camera: A0 39 A1 A1 A1 A2 A2 A2 A2 A3 A3 A3 F F
//   decoder: line "00A1A1A1 A2A2A2A2 00A3A3A3 FFFF" added; sampling on: 1 39 again
#include <cstdint>
#include <string>

#include "link/link.h"
#include "platform/dialogs.h"
#include "ui/control_model.h"

namespace z3u70 {

class AfLog {
 public:
  // The list holds at most this many lines, about 13 minutes of continuous
  // sampling at 9600 baud (some 25 lines a second; 650 KB saved). A sample
  // that finds it full is not listed: sampling stops and the status bar
  // says to save the list and clear it.
  static constexpr int kCapacity = 20000;

  AfLog(ControlModel& controls, Link& link, Dialogs& dialogs);

  // 1 while continuous sampling runs.
  std::uint8_t SamplingOn = 0;

  void af_1timClick();
  void af_smp_startClick();
  void af_smp_stopClick();
  void af_clearClick();
  void af_saveClick();
  // The decoder of the page: lists a sample answer and, while sampling
  // runs, asks for the next one.
  void Trans_end_af_dbg();

  // The lines the list holds now.
  int lines();

 private:
  void sendQuery(std::uint8_t group);
  void queryEnded(const RequestEnd& e);
  std::uint8_t selectedGroup() const;
  bool full() { return lines() >= kCapacity; }
  // Stops sampling and says why in the status bar.
  void stopFull();

  ControlModel& c_;
  Link& link_;
  Dialogs& dialogs_;
  // The queries go out under this owner: only their answers are listed.
  OwnerRef queries_;
  // The line count of the list's text of this size, so that a sample need
  // not count the whole list again.
  std::size_t countedSize_ = 0;
  int counted_ = 0;
};

}  // namespace z3u70
