/*
 * Joins every control definition into one list: the window's rows, then each page part in
 * pageParts order, then the forms, with tips added last.
 */
#include "ui/tables.h"
#include "ui/tables_pages.h"

namespace z3u70::tables {

std::vector<ControlDef> all() {
  std::vector<ControlDef> out = window();
  for (auto part : pageParts()) {
    auto rows = part();
    out.insert(out.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  auto windows = forms();
  out.insert(out.end(), std::make_move_iterator(windows.begin()), std::make_move_iterator(windows.end()));
  addTips(out);
  return out;
}

}  // namespace z3u70::tables
