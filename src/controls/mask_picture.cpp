/*
 * Builds what the preview draws from the values the controls show. Each mask 1..4 whose four edge
 * edits all parse becomes a rectangle, and the grid widens to hold its far edges. The motion
 * grid's boxes and MoDetect are copied as they stand.
 */
#include "controls/mask_picture.h"

#include <algorithm>
#include <charconv>

#include "status/cell_grid.h"

namespace z3u70 {

namespace {

std::optional<int> number(const std::string& text) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Empty text, a trailing non-digit (e.g. "12a" stops at 'a') or a negative value gives nothing.
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

// Item 0 is off and any other selected item is on; no selection (-1) is unknown.
std::optional<bool> onOff(const Control& group) {
  const int i = group.itemIndex();
  if (i < 0) return std::nullopt;
  return i != 0;
}

}  // namespace

MaskPicture maskPicture(const ControlModel& c) {
  MaskPicture p;
  for (int n = 1; n <= 4; ++n) {
    const std::string k = std::to_string(n);
    const auto hs = number(c["MASK_HS" + k].text()), he = number(c["MASK_HE" + k].text());
    const auto vs = number(c["MASK_VS" + k].text()), ve = number(c["MASK_VE" + k].text());
    if (!hs || !he || !vs || !ve) continue;
    MaskPicture::Mask m;
    m.n = n;
    m.left = std::min(*hs, *he);
    // Edges may be typed in either order: HS 10 and HE 3 give left 3, right 11.
    m.right = std::max(*hs, *he) + 1;
    m.top = std::min(*vs, *ve);
    m.bottom = std::max(*vs, *ve) + 1;
    m.on = onOff(c["MASK_Mode" + k]);
    p.columns = std::max(p.columns, m.right);
    p.rows = std::max(p.rows, m.bottom);
    p.masks.push_back(m);
  }
  for (int k = 1; k <= kGridBoxes; ++k)
    p.motionCells[static_cast<std::size_t>(k - 1)] = c[gridBoxName("MoCheck", k)].checked();
  p.detecting = onOff(c["MoDetect"]);
  return p;
}

}  // namespace z3u70
