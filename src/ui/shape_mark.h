#pragma once
// A mark drawn over a picture-shaped area (a shape control). A subsystem
// decides what the picture shows, from other controls' values, and sets the
// marks on the shape as plain state; the view only draws them. Marks send
// nothing and take no clicks: a click on the picture is the shape's own.
#include <string>

namespace z3u70 {

struct ShapeMark {
  int x = 0, y = 0;          // the centre, in the shape's own pixels
  std::string label;         // drawn beside the mark; empty for none
  bool filled = false;       // a solid dot; otherwise a faint ring
  bool boxed = false;        // a square frame around it
  bool crossed = false;      // a diagonal cross through it
  bool highlighted = false;  // larger, in the highlight colour
  bool beyond = false;       // its place lies outside the picture: pinned to the edge, drawn as such
  bool operator==(const ShapeMark&) const = default;
};

}  // namespace z3u70
