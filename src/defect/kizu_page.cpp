// The "Kizu" page: row writes, the cursor code, the EEPROM read chain,
// "Defect Read", "Data Write", and the page's decoder.
#include "defect/kizu_page.h"

#include "defect/defect_bytes.h"
#include "link/hex.h"
#include "link/protocol.h"
#include "ui/tables.h"

namespace z3u70 {

using namespace defect_bytes;
using namespace proto;

namespace {
constexpr unsigned kFirstRow = defectRowAddress(0);
constexpr unsigned kLastRow = defectRowAddress(kDefectRows - 1);  // row O; its image carries the cursor code
constexpr int kFieldChars = 4;
}  // namespace

KizuPage::KizuPage(ControlModel& controls, Link& link, Dialogs& dialogs)
    : c_(controls), link_(link), dialogs_(dialogs), note_(controls) {
  for (int r = 0; r < kDefectRows; ++r) {
    for (const char* edit : {"H", "V"})
      rowControl(r, edit).onChange = [this, r] {
        if (!filling_) Kizu_Write(r);
      };
    for (const char* box : {"ON", "F", "R"}) rowControl(r, box).onClick = [this, r] { Kizu_Write(r); };
    rowControl(r, "C").onClick = [this, r] { Cur_Write(static_cast<std::uint8_t>(r + 1)); };
  }
  c_["COFF"].onClick = [this] { Cur_Write(0); };
  c_["KizuEEP_Read"].onClick = [this] { KizuEEP_ReadClick(); };
  c_["KizuRead"].onClick = [this] { KizuReadClick(); };
  c_["KizuWrite"].onClick = [this] { KizuWriteClick(); };
  eepRead_ = makeOwner(OwnerKind::Run, "EEP READ", [this](const RequestEnd& e) { eepReadEnded(e); });
  detect_ = makeOwner(OwnerKind::Run, "Defect Read", [this](const RequestEnd& e) { detectEnded(e); });
}

bool KizuPage::answeredFor(const OwnerRef& owner) const {
  const Request* r = link_.answered();
  return r && r->owner == owner;
}

Control& KizuPage::rowControl(int row, const char* suffix) const {
  return c_[defectRowLetter(row) + suffix];
}

// ---- row writes ----------------------------------------------------------------

std::optional<unsigned> KizuPage::field(Control& edit, unsigned max, std::string& why) {
  const long v = hex_value(edit.text());
  if (v >= 0 && static_cast<unsigned long>(v) <= max) {
    edit.setMarked(false);
    return static_cast<unsigned>(v);
  }
  edit.setMarked(true);
  if (why.empty())
    why = edit.name() + " \"" + edit.text() + "\" " +
          (v < 0 ? std::string("is not hexadecimal") : "is beyond " + hex_word(max));
  return std::nullopt;
}

bool KizuPage::sendRow(int row) {
  std::string why;
  const auto h = field(rowControl(row, "H"), kMaxDefectH, why);
  const auto v = field(rowControl(row, "V"), kMaxDefectV, why);
  if (!h || !v) {
    note_.say(why + ": row " + defectRowLetter(row) + " not written");
    return false;
  }
  const DefectRow b = PackDefectRow({.h = *h,
                                     .v = *v,
                                     .on = rowControl(row, "ON").checked(),
                                     .fix = rowControl(row, "F").checked(),
                                     .rev = rowControl(row, "R").checked()});
  const unsigned a = defectRowAddress(row);
  note_.takeBack();
  link_.send({kWrite, group::DefectEeprom, kDefectRowWrite, highByte(a), lowByte(a), b[0], b[1], b[2], b[3]});
  return true;
}

void KizuPage::Kizu_Write(int row) {
  if (!link_.Trans_chk()) return;
  // Whoever types is not done until both fields hold four digits.
  bool whole = true;
  for (const char* f : {"H", "V"}) {
    Control& edit = rowControl(row, f);
    if (utf8Length(edit.text()) == kFieldChars) continue;
    edit.setMarked(false);
    whole = false;
  }
  if (!whole) return;
  if (EepReadActive) {
    // The chain's own fills land here too, and must not write back what
    // they read; an edit of the adjuster's is not lost without a word.
    if (!link_.decoding())
      note_.say("Row " + defectRowLetter(row) +
                " not written: EEP READ is still reading the rows; edit it again once it has finished");
    return;
  }
  sendRow(row);
}

void KizuPage::Cur_Write(std::uint8_t n) {
  if (!link_.Trans_chk()) return;
  note_.takeBack();
  link_.send({kWrite, group::DefectEeprom, kDefectCursorWrite, n});
}

// ---- the EEPROM read chain --------------------------------------------------------

void KizuPage::KizuEEP_ReadClick() {
  if (!link_.Trans_chk()) return;
  EepReadActive = 1;
  EepReadAddress = kFirstRow;
  note_.takeBack();
  KizuEEPRead();
}

void KizuPage::KizuEEPRead() {
  const std::vector<std::uint8_t> read = {kRead, group::DefectEeprom, kDefectRowRead,
                                          highByte(EepReadAddress), lowByte(EepReadAddress)};
  // The first read goes out on the click; each next one for the answer before it.
  const bool sent = answeredFor(eepRead_) ? link_.followUp(read) : link_.send(read, eepRead_);
  if (!sent) endChain("the link was busy");
}

void KizuPage::eepReadEnded(const RequestEnd& e) {
  switch (e.how) {
    case Ending::Answered:
      if (EepReadActive && eepRead_->outstanding == 0) endChain("its answer did not carry it on");
      return;
    case Ending::Refused:
    case Ending::Unanswered: return;  // the decoder has said so
    default: return endChain(endingText(e.how));
  }
}

void KizuPage::detectEnded(const RequestEnd& e) {
  if (e.how == Ending::Answered || !detecting_) return;
  detectAnswered();
  if (e.how != Ending::Refused) note_.say(std::string("Defect Read stopped: ") + endingText(e.how));
}

void KizuPage::KizuEEPSet() {
  const unsigned address = static_cast<unsigned>(link_.R(3)) << 8 | link_.R(4);
  const int row = defectRowAt(address);
  if (row < 0) return;
  const DefectRow image = {link_.R(5), link_.R(6), link_.R(7), link_.R(8)};
  const DefectEntry e = UnpackDefectRow(image);
  rowControl(row, "H").setText(hex_word(e.h));
  rowControl(row, "V").setText(hex_word(e.v));
  rowControl(row, "ON").setChecked(e.on);
  rowControl(row, "F").setChecked(e.fix);
  rowControl(row, "R").setChecked(e.rev);
  // The camera's values: a mark left from a refused entry goes.
  rowControl(row, "H").setMarked(false);
  rowControl(row, "V").setMarked(false);
  if (address != kLastRow) return;
  // Selecting another cursor button runs its click, which sends nothing
  // while an answer is decoded: the code is the camera's already.
  const int code = cursorCodeOf(image);
  (code == 0 ? c_["COFF"] : rowControl(code - 1, "C")).setChecked(true);
}

void KizuPage::chainStep() {
  KizuEEPSet();
  // The next address follows the one asked for, whatever the answer echoed.
  EepReadAddress += 2;
  if (EepReadAddress <= kLastRow)
    KizuEEPRead();
  else
    EepReadActive = 0;
}

void KizuPage::endChain(const std::string& why) {
  if (!EepReadActive) return;
  EepReadActive = 0;
  const int row = defectRowAt(EepReadAddress);
  note_.say("EEP READ stopped at row " + (row < 0 ? hex_word(EepReadAddress) : defectRowLetter(row)) + ": " +
            why + "; the rows from there on are not the camera's");
}

// ---- Defect Read and Data Write ------------------------------------------------------

void KizuPage::KizuReadClick() {
  if (!link_.Trans_chk()) return;
  c_["KizuRead"].setEnabled(false);
  detecting_ = true;
  note_.takeBack();
  link_.send({kRead, group::DefectEeprom, kDefectDetect}, detect_);
}

void KizuPage::KizuDetectSet() {
  const auto word = [this](int n) { return static_cast<unsigned>(link_.R(n)) << 8 | link_.R(n + 1); };
  c_["kin_x1"].setText(hex_word(word(3)));
  c_["kin_x2"].setText(hex_word(word(9)));
  c_["kin_y1"].setText(hex_word(word(5)));
  c_["kin_y2"].setText(hex_word(word(11)));
  detectAnswered();
}

void KizuPage::detectAnswered() {
  detecting_ = false;
  c_["KizuRead"].setEnabled(true);
}

void KizuPage::KizuWriteClick() {
  const int row = c_["KizuAddress"].itemIndex();
  const int line = c_["KizuLine"].itemIndex();
  if (row < 0 || row >= kDefectRows || line < 0 || line > 1) return;
  const char* x = line == 0 ? "kin_x1" : "kin_x2";
  const char* y = line == 0 ? "kin_y1" : "kin_y2";
  filling_ = true;
  rowControl(row, "H").setText(c_[x].text());
  rowControl(row, "V").setText(c_[y].text());
  filling_ = false;
  // One write of the row, whatever the edits showed before and whether or
  // not EEP READ runs.
  if (link_.Trans_chk()) sendRow(row);
}

// ---- answers ------------------------------------------------------------------------

void KizuPage::Trans_end_kizu() {
  if (link_.R(0) != kAccepted) {
    if (answeredFor(eepRead_)) endChain("the camera refused the read");
    if (answeredFor(detect_)) detectAnswered();
    dialogs_.messageBox(" Error ", "ERR", Buttons::AbortRetryIgnore);
    return;
  }
  if (link_.R(1) != group::DefectEeprom || link_.P(0) != kRead) return;
  switch (link_.R(2)) {
    case kDefectDetect: KizuDetectSet(); break;
    case kDefectRowRead:
      if (EepReadActive && answeredFor(eepRead_)) chainStep();
      break;
    default: break;
  }
}

void KizuPage::cameraReset() {
  endChain("the camera was reset");
  if (detecting_) detectAnswered();
}

}  // namespace z3u70
