// "Easy2" page: power-on settings, communication settings, masks, motion.
#include "ui/tables.h"
#include "ui/tables_pages.h"

namespace z3u70::tables {

std::vector<ControlDef> easy2Page() {
  using K = Kind;
  return {
      // Mask position whose masks the page reads (1..64).
      {.kind = K::Edit, .name = "MASK_POS", .parent = "TabSheet6", .caption = "Position", .text = "64",
       .maxLength = 2},
  };
}

}  // namespace z3u70::tables
