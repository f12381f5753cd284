// "AF" page: the auto-focus evaluation log. The window never shows its tab
// (a command-line option of the programs does); the page and its decoder
// are complete. The list on the left, the plot of its values beside it, the
// sampling controls on the right.
#include "ui/tables.h"

namespace z3u70::tables {

// The rows are laid out by hand, a control to a line or two, so that a page reads as its grid.
// clang-format off

std::vector<ControlDef> afPage() {
  using K = Kind;
  return {
      {.kind = K::Panel, .name = "Panel8", .parent = "TabSheet7", .row = 0, .col = 0},

      // ---- the list, with its column headings -----------------------------------
      {.kind = K::Panel, .name = "AfListColumn", .parent = "Panel8", .row = 0, .col = 0},
      {.kind = K::Panel, .name = "AfHeadings", .parent = "AfListColumn", .row = 0},
      // The three evaluation values and the focus position, named as the
      // camera's sample answer names them, each over its column of the list.
      {.kind = K::Label, .name = "Label9", .parent = "AfHeadings", .caption = "A1", .row = 0, .col = 0, .width = 50},
      {.kind = K::Label, .name = "Label90", .parent = "AfHeadings", .caption = "A2", .row = 0, .col = 1, .width = 50},
      {.kind = K::Label, .name = "Label91", .parent = "AfHeadings", .caption = "A3", .row = 0, .col = 2, .width = 50},
      {.kind = K::Label, .name = "Label92", .parent = "AfHeadings", .caption = "F", .row = 0, .col = 3},
      // One line per sample; what the adjuster types into it is saved too.
      {.kind = K::Memo, .name = "Memo2", .parent = "AfListColumn", .row = 1, .width = 250, .height = 380},

      // ---- the plot of the list's values (drawn by the view) --------------------
      {.kind = K::Panel, .name = "AfPlot", .parent = "Panel8", .row = 0, .col = 1, .width = 480, .height = 400},

      // ---- sampling ----------------------------------------------------------------
      {.kind = K::Panel, .name = "AfButtons", .parent = "Panel8", .row = 0, .col = 2},
      {.kind = K::RadioGroup, .name = "af_sel", .parent = "AfButtons", .caption = "SMP Select",
       .items = {"AF , Focus", "AF Only"}, .itemIndex = 0, .row = 0},
      {.kind = K::Button, .name = "af_1tim", .parent = "AfButtons", .caption = "1time", .row = 1, .width = 80},
      {.kind = K::Button, .name = "af_smp_start", .parent = "AfButtons", .caption = "SMP Start", .row = 2,
       .width = 80},
      {.kind = K::Button, .name = "af_smp_stop", .parent = "AfButtons", .caption = "SMP Stop", .row = 3,
       .width = 80},
      {.kind = K::Button, .name = "af_clear", .parent = "AfButtons", .caption = "Clear", .row = 4, .width = 80},
      {.kind = K::Button, .name = "af_save", .parent = "AfButtons", .caption = "Save", .row = 5, .width = 80},

      // The saved file's full path.
      {.kind = K::Label, .name = "af_fname", .parent = "Panel8", .row = 1, .col = 0, .colSpan = 3},
  };
}

// clang-format on

}  // namespace z3u70::tables
