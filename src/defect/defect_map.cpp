/*
 * Puts the working table's rows and the cursor on the picture without sending anything. pictureAt
 * scales a sensor position to the picture's size, pinnedX and pinnedY first hold it to the last
 * column and line, and beyondPicture flags what was held. defectMapMarks builds one mark per
 * positioned row, and beyondPictureNote names the rows and the cursor that lie beyond. Extents of
 * 1 or less count as not yet reported, so before then nothing is pinned or called beyond.
 */
#include "defect/defect_map.h"

#include <algorithm>

#include "defect/defect_row.h"
#include "link/hex.h"

namespace z3u70 {

// Integer scaling truncates: X 0x180 (384) on a 400-wide picture with PictureWidth 767 gives
// 153600 / 767 = 200.
PicturePoint pictureAt(long x, long y, const Control& picture, const SharedValues& shared) {
  const long long pw = std::max(shared.PictureWidth, 1);
  const long long ph = std::max(shared.PictureHeight, 1);
  return {static_cast<int>(x * picture.width() / pw), static_cast<int>(y * picture.height() / ph)};
}

namespace {

// The extents default to 1 until the camera reports them, so only values above 1 count as known.
bool extentsKnown(const SharedValues& shared) {
  return shared.PictureWidth > 1 && shared.PictureHeight > 1;
}

std::string extentsText(const SharedValues& shared) {
  return std::to_string(shared.PictureWidth) + " x " + std::to_string(shared.PictureHeight);
}

}  // namespace

bool beyondPicture(long x, long y, const SharedValues& shared) {
  return extentsKnown(shared) && (x >= shared.PictureWidth || y >= shared.PictureHeight);
}

// With PictureWidth 767, X 0x300 (768) is held at 766; with unknown extents X passes through
// unchanged.
long pinnedX(long x, const SharedValues& shared) {
  return extentsKnown(shared) ? std::min<long>(x, shared.PictureWidth - 1) : x;
}

long pinnedY(long y, const SharedValues& shared) {
  return extentsKnown(shared) ? std::min<long>(y, shared.PictureHeight - 1) : y;
}

std::string beyondPictureNote(const ControlModel& c, const SharedValues& shared) {
  std::vector<std::string> what;
  for (int r = 0; r < kDefectRows; ++r) {
    const std::string l = defectRowLower(r);
    const std::string& xt = c[l + "_x"].text();
    const std::string& yt = c[l + "_y"].text();
    const long x = hex_value(xt), y = hex_value(yt);
    // A row with an empty edit or a text hex_value rejects (negative) has no position and is not
    // named.
    if (xt.empty() || yt.empty() || x < 0 || y < 0 || !beyondPicture(x, y, shared)) continue;
    what.push_back("row " + defectRowLetter(r) + " (X " + xt + ", Y " + yt + ")");
  }
  const std::string& ax = c["kizu_ax"].text();
  const std::string& ay = c["kizu_ay"].text();
  // The cursor's two edits are filled one after the other: either may be
  // empty yet.
  const long cx = ax.empty() ? 0 : hex_value(ax), cy = ay.empty() ? 0 : hex_value(ay);
  // Only the edits that are filled appear in the cursor's text.
  if (cx >= 0 && cy >= 0 && beyondPicture(cx, cy, shared)) {
    std::string at;
    if (!ax.empty()) at += "X " + ax;
    if (!ay.empty()) at += (at.empty() ? "" : ", ") + std::string("Y ") + ay;
    what.push_back("the cursor (" + at + ")");
  }
  if (what.empty()) return {};
  std::string note;
  // The items are joined as "row A (...), row C (...) and the cursor (...)".
  for (std::size_t i = 0; i < what.size(); ++i)
    note += (i == 0 ? "" : i + 1 == what.size() ? " and " : ", ") + what[i];
  // The verb agrees with the count: one item takes "is", two or more take "are".
  return note + (what.size() == 1 ? " is" : " are") + " beyond the picture (" + extentsText(shared) +
         "): shown at its edge.";
}

std::vector<ShapeMark> defectMapMarks(const ControlModel& c, const SharedValues& shared) {
  const Control& picture = c["Shape1"];
  const Control& marker = c["Shape2"];
  const int selected = c["Kizu_abc"].itemIndex();
  std::vector<ShapeMark> off, on, chosen;
  for (int r = 0; r < kDefectRows; ++r) {
    const std::string l = defectRowLower(r);
    const std::string& xt = c[l + "_x"].text();
    const std::string& yt = c[l + "_y"].text();
    const long x = hex_value(xt), y = hex_value(yt);
    if (xt.empty() || yt.empty() || x < 0 || y < 0) continue;  // no position known yet
    const PicturePoint p = pictureAt(pinnedX(x, shared), pinnedY(y, shared), picture, shared);
    // A mark stands at the centre of where the marker's top left corner would be placed.
    ShapeMark m{.x = p.left + marker.width() / 2,
                .y = p.top + marker.height() / 2,
                .label = {},
                .filled = c["Defect_" + defectRowLetter(r)].checked(),
                .boxed = c[l + "_fix"].checked(),
                .crossed = c[l + "_rev"].checked(),
                .highlighted = r == selected,
                .beyond = beyondPicture(x, y, shared)};
    // Rows that are off get no letter unless they are the selected row.
    if (m.filled || m.highlighted) m.label = defectRowLetter(r);
    (m.highlighted ? chosen : m.filled ? on : off).push_back(std::move(m));
  }
  // Marks come out in the order off, on, then the selected row, so that later ones draw over
  // earlier ones.
  off.insert(off.end(), on.begin(), on.end());
  off.insert(off.end(), chosen.begin(), chosen.end());
  return off;
}

}  // namespace z3u70
