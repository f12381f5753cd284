#pragma once
// The defect map: the "CCD Defect" page's working table drawn on its
// picture (Shape1), so that the adjuster sees the whole table at a glance.
// Every row whose X and Y hold a position is a mark where the cursor marker
// (Shape2) would stand for that position:
//
//   ON     a solid dot with the row's letter     OFF   a faint ring, no letter
//   FIX    a square frame                        REV   a diagonal cross
//   the row selected in "Defect Select": larger, highlighted, with its letter
//
// A row switched off carries no letter because unused rows all sit at 0, 0
// and would bury that corner in letters. A row or the cursor whose position
// lies beyond the picture's extents is pinned to its edge, marked as lying
// beyond, and named under the map. The map sends nothing.
#include <string>
#include <vector>

#include "ui/control_model.h"
#include "ui/shape_mark.h"
#include "ui/shared_values.h"

namespace z3u70 {

// Where the sensor position (x, y) lies on the picture: the top left corner
// the cursor marker takes there, scaled by the picture's extents (1 until
// the camera has reported them).
struct PicturePoint {
  int left = 0, top = 0;
};
PicturePoint pictureAt(long x, long y, const Control& picture, const SharedValues& shared);
// Whether the position lies beyond the extents the camera has reported
// (never before it has reported them).
bool beyondPicture(long x, long y, const SharedValues& shared);
// The position pinned to the picture's last column and line when it lies beyond.
long pinnedX(long x, const SharedValues& shared);
long pinnedY(long y, const SharedValues& shared);

// What lies beyond the picture, one sentence a row or the cursor ("row C
// (X 0300, Y 00C0) is beyond the picture (767 x 256)"); empty when nothing does.
std::string beyondPictureNote(const ControlModel& controls, const SharedValues& shared);

// The marks of the fifteen rows, the selected one last (drawn on top).
std::vector<ShapeMark> defectMapMarks(const ControlModel& controls, const SharedValues& shared);

}  // namespace z3u70
