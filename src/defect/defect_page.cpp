// The "CCD Defect" page: its handlers' bindings, the search, the row flags,
// the load, and what ends an operation the link could not finish.
#include "defect/defect_page.h"

#include "defect/defect_bytes.h"
#include "defect/defect_row.h"
#include "link/protocol.h"
#include "platform/trace.h"
#include "ui/tables.h"

namespace z3u70 {

using namespace defect_bytes;
using namespace proto;

namespace {
// The search window of "Start" for each picture format: P5 P6 (signed) and P8.
struct SearchWindow {
  std::int16_t p56;
  std::uint8_t p8;
};
SearchWindow searchWindow(bool hiResolution, bool ntsc) {
  if (hiResolution) return ntsc ? SearchWindow{14, 9} : SearchWindow{16, 14};
  return ntsc ? SearchWindow{-3, 3} : SearchWindow{11, 7};
}
}  // namespace

DefectPage::DefectPage(ControlModel& controls, Link& link, SharedValues& shared, EventLoop& loop,
                       Dialogs& dialogs)
    : c_(controls), link_(link), shared_(shared), dialogs_(dialogs), note_(controls) {
  autoTimer_ = loop.createTimer(kAutoTimerMs, [this] { kizu_auto_timerTimer(); });
  autoTimer_->setEnabled(false);
  c_["kizu_start"].onClick = [this] { kizu_startClick(); };
  c_["kizu_next"].onClick = [this] { kizu_nextClick(); };
  c_["kizu_retry"].onClick = [this] { kizu_retryClick(); };
  const struct {
    const char* button;
    Move move;
  } moves[] = {{"kizu_up", Move::Up},
               {"kizu_left", Move::Left},
               {"kizu_right", Move::Right},
               {"kizu_down", Move::Down}};
  for (const auto& m : moves) {
    c_[m.button].onClick = [this, move = m.move] { moveCursor(move); };
    c_[m.button].onKeyPress = [this](char& key) { kizuKeyPress(key); };
  }
  c_["Shape1"].onMouseUp = [this] { Shape1MouseUp(); };
  c_["kizu_sel"].onClick = [this] { kizu_selClick(); };
  c_["Kizu_abc"].onClick = [this] { kizu_selClick(); };
  for (int r = 0; r < kDefectRows; ++r) {
    const std::string l = defectRowLower(r);
    for (const auto& [name, item] :
         {std::pair{"Defect_" + defectRowLetter(r), kDefectRowOn}, std::pair{l + "_fix", kDefectRowFix},
          std::pair{l + "_rev", kDefectRowRev}}) {
      Control& box = c_[name];
      box.onClick = [this, flag = item, r, &box] { rowFlagClick(flag, r, box); };
      mapInputs_.insert(&box);
    }
    for (const char* edit : {"_x", "_y"}) mapInputs_.insert(&c_[l + edit]);
  }
  mapInputs_.insert(&c_["Kizu_abc"]);
  c_["kizu_load"].onClick = [this] { kizu_loadClick(); };
  c_["Kizu_save"].onClick = [this] { Kizu_saveClick(); };
  c_["AdjustSet"].onClick = [this] { AdjustSetClick(); };

  // The map follows every change of the rows and of the selection, whoever made it.
  c_.addObserver([this](Control& c) {
    if (isMapInput(c)) refreshMap();
  });
}

// ---- the search ------------------------------------------------------------------

void DefectPage::kizu_startClick() {
  // Always, even while the link is busy: Start is also how a load that
  // never finished gives the link back.
  CheckClear();
  if (!link_.Trans_chk()) return;
  c_["kizu_rtn"].setItemIndex(-1);
  const auto w = searchWindow(c_["Resolution"].caption() == "Hi-Resolution", c_["TV"].caption() == "NTSC");
  const auto p56 = static_cast<std::uint16_t>(w.p56);
  link_.send(
      {kWrite, group::DefectWork, kDefectSearchStart, 0x00, 0x01, highByte(p56), lowByte(p56), 0x00, w.p8});
  note_.takeBack();
}

void DefectPage::kizu_nextClick() {
  if (!link_.Trans_chk()) return;
  c_["kizu_rtn"].setItemIndex(-1);
  link_.send({kWrite, group::DefectWork, kDefectSearchNext});
  note_.takeBack();
}

void DefectPage::kizu_retryClick() {
  if (!link_.Trans_chk()) return;
  c_["kizu_rtn"].setItemIndex(-1);
  link_.send({kWrite, group::DefectWork, kDefectSearchRetry});
  note_.takeBack();
}

void DefectPage::CheckClear() {
  if (loadChunk_ >= 0) stopLoad("Start was pressed");
  // The boxes' own clicks send nothing meanwhile.
  const auto quiet = link_.hold("the defect rows are being cleared");
  for (int r = 0; r < kDefectRows; ++r) c_["Defect_" + defectRowLetter(r)].setChecked(false);
  for (int r = 0; r < kDefectRows; ++r) c_[defectRowLower(r) + "_fix"].setChecked(false);
  for (int r = 0; r < kDefectRows; ++r) c_[defectRowLower(r) + "_rev"].setChecked(false);
}

// ---- the working table -------------------------------------------------------------

void DefectPage::rowFlagClick(std::uint8_t item, int row, const Control& box) {
  if (!link_.Trans_chk()) return;
  link_.send({kWrite, group::DefectWork, item, static_cast<std::uint8_t>(row),
              box.checked() ? std::uint8_t{1} : std::uint8_t{0}, 0, 0, 0, 0, 0, kApply});
  note_.takeBack();
}

void DefectPage::kizu_loadClick() {
  if (!link_.Trans_chk()) return;
  loadHold_ = link_.hold("the defect table is loading", [this] { commandRefused(); });
  loadChunk_ = 0;
  note_.takeBack();
  trace::info(trace::Area::Transfer, "defect table load started");
  load_ = makeOwner(OwnerKind::Run, "the defect table load",
                    [this](const RequestEnd& e) { loadRequestEnded(e); });
  link_.send({kRead, group::DefectWork, kDefectFirstChunk}, load_);
}

void DefectPage::loadRequestEnded(const RequestEnd& e) {
  if (loadChunk_ < 0 || e.request.owner != load_) return;
  switch (e.how) {
    case Ending::Answered:
      // The chunk's answer asked for the next one, or was the last.
      if (load_->outstanding == 0 && loadChunk_ >= 0) stopLoad("its answer did not name the chunk asked for");
      return;
    case Ending::Refused: return;  // the decoder has said so
    default: return stopLoad(endingText(e.how));
  }
}

void DefectPage::Kizu_saveClick() {
  if (!link_.Trans_chk()) return;
  note_.takeBack();
  link_.send({kWrite, group::DefectWork, kDefectSave});
}

void DefectPage::AdjustSetClick() {
  const auto i = static_cast<std::uint8_t>(c_["AdjustSet"].itemIndex() & 0xFF);
  if (!link_.Trans_chk()) return;
  note_.takeBack();
  link_.send({kWrite, group::DefectEeprom, kDefectAdjustSet, i});
}

void DefectPage::stopLoad(const std::string& why) {
  const int chunk = loadChunk_;
  trace::info(trace::Area::Transfer, [&] {
    return "defect table load stopped at chunk " + std::to_string(chunk + 1) + " of " +
           std::to_string(kChunks) + ": " + why;
  });
  loadChunk_ = -1;
  load_.reset();
  loadHold_.release();
  // Chunk k brings table bytes 10k..10k+9: the rows before 10k / 4 are whole.
  const std::string from = defectRowLetter(chunk * 10 / 4);
  note_.say("Load stopped at chunk " + std::to_string(chunk + 1) + " of " + std::to_string(kChunks) + ": " +
            why + "; the rows from " + from + " on are not the camera's. Load reads the table again");
}

void DefectPage::commandRefused() {
  if (loadChunk_ < 0) return;  // the page holds the lock for a moment only
  note_.say("Nothing sent: the defect table is loading (chunk " + std::to_string(loadChunk_ + 1) + " of " +
            std::to_string(kChunks) + "); Cancel ends the load");
}

}  // namespace z3u70
