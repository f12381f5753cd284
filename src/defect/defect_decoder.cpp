// The "CCD Defect" page's decoder: the chunks of the working table, each
// asking for the next, and the results of the search; the cursor marker
// and the defect map after every reply.
#include <algorithm>
#include <array>
#include <optional>

#include "defect/defect_bytes.h"
#include "defect/defect_map.h"
#include "defect/defect_page.h"
#include "defect/defect_row.h"
#include "link/hex.h"
#include "link/protocol.h"
#include "platform/trace.h"

namespace z3u70 {

using namespace defect_bytes;
using namespace proto;

namespace {
constexpr int kChunkBytes = 10;                                      // five words of the 60-byte table
constexpr unsigned kOn = 1u << 9, kFix = 1u << 10, kRev = 1u << 11;  // in a row's V word
}  // namespace

void DefectPage::Trans_end_at_kizu() {
  const auto R = [this](int n) { return link_.R(n); };
  if (R(0) != kAccepted) {
    if (loadChunk_ >= 0) stopLoad("the camera refused it");
    dialogs_.messageBox(" Error ", "ERR", Buttons::AbortRetryIgnore);
    return;
  }
  if (R(1) != group::DefectWork) return;
  const int item = R(2);
  // A chunk is taken when it answers the load's own read of it.
  if (item >= kDefectFirstChunk && item < kDefectFirstChunk + kChunks) {
    const Request* r = link_.answered();
    if (r && load_ && r->owner == load_ && loadChunk_ == item - kDefectFirstChunk) decodeChunk(loadChunk_);
    return;
  }
  if (link_.P(0) == kWrite && item >= kDefectSearchStart && item <= kDefectSearchRetry) decodeSearchResult();
}

void DefectPage::decodeChunk(int chunk) {
  // The five words by row: a row's H word sets its X, its V word its flags
  // and Y; rows C, H and M are split over two chunks.
  struct Words {
    std::optional<unsigned> h, v;
  };
  std::array<Words, kDefectRows> rows{};
  for (int i = 0; i < kChunkBytes / 2; ++i) {
    const int at = chunk * kChunkBytes + 2 * i;  // byte offset in the table
    const unsigned word = static_cast<unsigned>(link_.R(3 + 2 * i)) << 8 | link_.R(4 + 2 * i);
    Words& w = rows[static_cast<std::size_t>(at / 4)];
    (at % 4 == 0 ? w.h : w.v) = word;
  }
  for (int r = 0; r < kDefectRows; ++r) {
    const Words& w = rows[static_cast<std::size_t>(r)];
    const std::string l = defectRowLower(r);
    if (w.v) {
      c_["Defect_" + defectRowLetter(r)].setChecked((*w.v & kOn) != 0);
      c_[l + "_fix"].setChecked((*w.v & kFix) != 0);
      c_[l + "_rev"].setChecked((*w.v & kRev) != 0);
    }
    if (w.h) c_[l + "_x"].setText(hex_word(*w.h & kMaxDefectH));
    if (w.v) c_[l + "_y"].setText(hex_word(*w.v & kMaxDefectV));
  }
  if (chunk + 1 < kChunks) {
    // The next chunk, without asking the gate: the load holds it.
    loadChunk_ = chunk + 1;
    link_.followUp({kRead, group::DefectWork, static_cast<std::uint8_t>(kDefectFirstChunk + loadChunk_)});
    return;
  }
  loadChunk_ = -1;
  load_.reset();
  loadHold_.release();
  trace::info(trace::Area::Transfer,
              [] { return "defect table load ended: all " + std::to_string(kChunks) + " chunks read"; });
}

void DefectPage::decodeSearchResult() {
  const auto word = [this](int n) { return static_cast<unsigned>(link_.R(n)) << 8 | link_.R(n + 1); };
  // Decoding shuts the gate: choosing the row runs its click, which sends nothing.
  c_["kizu_rtn"].setItemIndex(link_.R(3));
  c_["Kizu_abc"].setItemIndex(link_.R(4) - 1);
  c_["kizu_rtn_x"].setText(hex_word(word(5)));
  c_["kizu_rtn_y"].setText(hex_word(word(7)));
  c_["kizu_rtn_fix"].setChecked(link_.R(9) != 0);
  c_["kizu_rtn_rev"].setChecked(link_.R(10) != 0);
  c_["kizu_ax"].setText(c_["kizu_rtn_x"].text());
  c_["kizu_ay"].setText(c_["kizu_rtn_y"].text());
  kizu_disp_set();
}

void DefectPage::kizu_disp_set() {
  // The row's own clicks send nothing: the camera has the row already.
  const auto quiet = link_.hold("the search result is entered in its row");
  const int r = c_["Kizu_abc"].itemIndex();
  if (r < 0 || r >= kDefectRows) return;
  const std::string l = defectRowLower(r);
  c_["Defect_" + defectRowLetter(r)].setChecked(true);
  c_[l + "_x"].setText(c_["kizu_ax"].text());
  c_[l + "_y"].setText(c_["kizu_ay"].text());
  c_[l + "_fix"].setChecked(c_["kizu_rtn_fix"].checked());
  c_[l + "_rev"].setChecked(c_["kizu_rtn_rev"].checked());
}

void DefectPage::placeMarker() {
  auto* marker = c_.find("Shape2");
  auto* picture = c_.find("Shape1");
  auto* ax = c_.find("kizu_ax");
  auto* ay = c_.find("kizu_ay");
  if (marker && picture && ax && ay) {
    // The extents are 1 until the camera has reported them; never divide by 0.
    const long long pw = std::max(shared_.PictureWidth, 1);
    const long long ph = std::max(shared_.PictureHeight, 1);
    // A cursor beyond the picture stands at its edge (the note under the
    // map says so) rather than out of sight.
    const auto left = static_cast<int>(pinnedX(hex_value(ax->text()), shared_) * picture->width() / pw);
    const auto top = static_cast<int>(pinnedY(hex_value(ay->text()), shared_) * picture->height() / ph);
    marker->setVisible(false);
    marker->setBounds(left, top, marker->width(), marker->height());
    marker->setVisible(true);
  }
  refreshMap();
}

void DefectPage::refreshMap() {
  c_["Shape1"].setMarks(defectMapMarks(c_, shared_));
  c_["DefectMapBeyond"].setCaption(beyondPictureNote(c_, shared_));
}

bool DefectPage::isMapInput(const Control& c) const {
  return mapInputs_.count(&c) != 0;
}

}  // namespace z3u70
