#pragma once
// The "CCD Defect" page behind the service code: the camera's own defect
// search, the cursor that places a defect by hand, and the camera's working
// table of fifteen rows. Every action is one command of group 0x3A:
//
//   Start / Next / Retry      21 3A 30 00 01 p5 p6 00 p8 / 21 3A 31 / 21 3A 32
//                             answer: R3 found?, R4 row (1..15), R5..R8 X Y,
//                             R9 FIX, R10 REV -> the result fields and its row
//   cursor (buttons, keys,    21 3A 02 r xh xl yh yl s1 s2 01, sent once per
//   clicks on the picture)    burst of moves, 100 ms after the first
//   Cursor Display, a row     21 3A 01 c 00
//   row ON / FIX / REV        21 3A 03|10|11 r v 00 00 00 00 00 01
//   Load                      31 3A 40 .. 45: six chunks of the table, each
//                             answer asks for the next; the load holds the
//                             link throughout (DefectLock), so nothing else
//                             is sent meanwhile
//
// A load whose answer is lost, refused or cancelled ends there and gives the
// link back, saying where it stopped; while it runs, a command refused for
// it says why in the status bar. A cursor move whose moment comes while the
// link is busy waits until it is free, so that the camera ends up where the
// page shows the cursor.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "link/link.h"
#include "platform/dialogs.h"
#include "platform/durations.h"
#include "platform/event_loop.h"
#include "ui/control_model.h"
#include "ui/shared_values.h"
#include "ui/status_note.h"

namespace z3u70 {

class DefectPage {
 public:
  DefectPage(ControlModel& controls, Link& link, SharedValues& shared, EventLoop& loop, Dialogs& dialogs);
  DefectPage(const DefectPage&) = delete;
  DefectPage& operator=(const DefectPage&) = delete;

  static constexpr int kAutoTimerMs = durations::kDefectCursorBurstMs;
  static constexpr int kChunks = 6;

  // ---- the search ------------------------------------------------------------
  void kizu_startClick();
  void kizu_nextClick();
  void kizu_retryClick();
  // Clears every row's ON, FIX and REV on the page (the positions stay).
  void CheckClear();

  // ---- the cursor ------------------------------------------------------------
  enum class Move { Up, Left, Right, Down };
  void moveCursor(Move m);  // kizu_upClick .. kizu_downClick
  // kizu_upKeyPress .. kizu_downKeyPress: keys typed on any of the buttons.
  void kizuKeyPress(char key);
  void Shape1MouseUp();
  void kizu_auto_timerTimer();
  // Sends the cursor position; the selected row takes it.
  void kizu_xy_set();
  // Cursor Display and "Defect Select".
  void kizu_selClick();
  Timer& kizu_auto_timer() { return *autoTimer_; }
  // A cursor move waits for its moment or for the link.
  bool cursorMovePending() const { return autoTimer_->enabled(); }

  // ---- the working table -----------------------------------------------------
  // Defect_A..O (item 0x03), a_fix..o_fix (0x10), a_rev..o_rev (0x11).
  void rowFlagClick(std::uint8_t item, int row, const Control& box);
  void kizu_loadClick();
  void Kizu_saveClick();
  void AdjustSetClick();
  // The chunk the load asks for next; -1 when no load runs.
  int loadingChunk() const { return loadChunk_; }

  // ---- answers ---------------------------------------------------------------
  // The page's decoder, run for every reply while the page is shown.
  void Trans_end_at_kizu();
  // The search result in the cursor and result fields goes into its row.
  void kizu_disp_set();
  // After every reply: the cursor marker and the defect map follow. The
  // marker (Shape2) is hidden, placed at the cursor (kizu_ax, kizu_ay)
  // scaled to the picture, and shown again.
  void placeMarker();
  // The map drawn on the picture, from the rows as the page shows them.
  void refreshMap();

 private:
  void decodeChunk(int chunk);
  void decodeSearchResult();
  // The load ends before its last chunk; the status bar says why.
  void stopLoad(const std::string& why);
  void loadRequestEnded(const RequestEnd& e);
  void commandRefused();
  bool isMapInput(const Control& c) const;
  int step() const;

  ControlModel& c_;
  Link& link_;
  SharedValues& shared_;
  Dialogs& dialogs_;
  StatusNote note_;
  std::unique_ptr<Timer> autoTimer_;
  int loadChunk_ = -1;
  OwnerRef load_;        // the load's reads
  Link::Hold loadHold_;  // DefectLock, while the load runs
  // The controls the defect map is drawn from.
  std::set<const Control*> mapInputs_;
};

}  // namespace z3u70
