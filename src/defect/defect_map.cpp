#include "defect/defect_map.h"

#include <algorithm>

#include "defect/defect_row.h"
#include "link/hex.h"

namespace z3u70 {

PicturePoint pictureAt(long x, long y, const Control& picture, const SharedValues& shared) {
  const long long pw = std::max(shared.PictureWidth, 1);
  const long long ph = std::max(shared.PictureHeight, 1);
  return {static_cast<int>(x * picture.width() / pw), static_cast<int>(y * picture.height() / ph)};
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
    const PicturePoint p = pictureAt(x, y, picture, shared);
    ShapeMark m{.x = p.left + marker.width() / 2,
                .y = p.top + marker.height() / 2,
                .label = {},
                .filled = c["Defect_" + defectRowLetter(r)].checked(),
                .boxed = c[l + "_fix"].checked(),
                .crossed = c[l + "_rev"].checked(),
                .highlighted = r == selected};
    if (m.filled || m.highlighted) m.label = defectRowLetter(r);
    (m.highlighted ? chosen : m.filled ? on : off).push_back(std::move(m));
  }
  off.insert(off.end(), on.begin(), on.end());
  off.insert(off.end(), chosen.begin(), chosen.end());
  return off;
}

}  // namespace z3u70
