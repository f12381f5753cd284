#pragma once
// The "Kizu" page behind the service code: the camera's defect table as its
// EEPROM stores it, fifteen rows A..O (DefectRow, defect_row.h) and the
// cursor code.
//
//   edit a row (H, V four hex digits; ON, F, R)  21 36 17 00 a b0 b1 b2 b3
//   a cursor button (AC..OC), COFF               21 36 18 n
//   "EEP READ"        31 36 12 00 C0, each answer (R3 R4 address, R5..R8 the
//                     row) fills its row and asks for the next, to 00 DC
//   "Defect Read"     31 36 02: R3..R6 the "Even", R9..R12 the "Odd" position
//   "Data Write"      copies one of those into the row chosen and writes it
//
// While EEP READ runs, a row edit is not written (the chain's own fills must
// not write back what they read) and the page says so. A chain whose answer
// is lost, refused or cancelled ends there and says where, so that the rows
// can be edited again. Nothing is written from a
// field that is not hexadecimal or lies beyond its range: the edit is marked
// and the status bar says why.
#include <cstdint>
#include <optional>
#include <string>

#include "defect/defect_row.h"
#include "link/link.h"
#include "platform/dialogs.h"
#include "ui/control_model.h"
#include "ui/status_note.h"

namespace z3u70 {

class KizuPage {
 public:
  KizuPage(ControlModel& controls, Link& link, Dialogs& dialogs);
  KizuPage(const KizuPage&) = delete;
  KizuPage& operator=(const KizuPage&) = delete;

  // The EEPROM read chain runs; the address of the row it asks for next.
  std::uint8_t EepReadActive = 0;
  std::uint32_t EepReadAddress = 0;

  // AKizu_Write .. OKizu_Write: the row write of row r (0..14), run by each
  // of the row's five controls.
  void Kizu_Write(int row);
  // The cursor code n (0: none, 1..15: rows A..O).
  void Cur_Write(std::uint8_t n);
  void KizuEEP_ReadClick();
  // Asks for the row at EepReadAddress.
  void KizuEEPRead();
  // Fills a row from the EEPROM row answer.
  void KizuEEPSet();
  void KizuReadClick();
  void KizuDetectSet();
  void KizuWriteClick();
  // The page's decoder, run for every reply while the page is shown.
  void Trans_end_kizu();

  // The camera was reset: what waited for an answer ends here.
  void cameraReset();

 private:
  // The row's H or V as typed: nothing when the text is not hexadecimal or
  // beyond `max` (the edit is marked and `why` says so).
  std::optional<unsigned> field(Control& edit, unsigned max, std::string& why);
  // Sends the row write from the row's controls; false when a field refused.
  bool sendRow(int row);
  void chainStep();
  // The chain ends before its last row: the status bar says where and why.
  void endChain(const std::string& why);
  void detectAnswered();
  void eepReadEnded(const RequestEnd& e);
  void detectEnded(const RequestEnd& e);
  bool answeredFor(const OwnerRef& owner) const;
  Control& rowControl(int row, const char* suffix) const;

  ControlModel& c_;
  Link& link_;
  Dialogs& dialogs_;
  StatusNote note_;
  // Data Write is putting a result into a row: its edits' change handlers
  // send nothing (the click sends the row once).
  bool filling_ = false;
  // "Defect Read" waits for its answer (the button is disabled).
  bool detecting_ = false;
  OwnerRef eepRead_, detect_;
};

}  // namespace z3u70
