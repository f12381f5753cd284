// The defect pages: the "CCD Defect" page's search, cursor, picture and
// working table (all on Panel9, beside the hidden Panel3), and the "Kizu"
// page's table of the fifteen rows as the EEPROM stores them.
//
// Each family of fifteen rows (A..O) is laid out as a table: a row of the
// page is a row of the grid, a kind of control a column.
#include "ui/tables.h"
#include "ui/tables_pages.h"

namespace z3u70::tables {

// The rows are laid out by hand, a control to a line or two, so that a page reads as its grid.
// clang-format off

namespace {

// Fifteen rows, lettered A to O: with r from 0 to 14, letter(14) is "O". The loops below use this
// count for both tables, the Kizu_abc items and the KizuAddress items.
constexpr int kRows = 15;

// Gives 'A' + r as a one-character string, so 0 gives "A" and 2 gives "C". Callers pass
// 0..kRows-1, which keeps the result within A..O.
std::string letter(int r) {
  return std::string(1, static_cast<char>('A' + r));
}
// The lower-case form of letter, used as the prefix of a working row's names: r = 2 gives "c", and
// so "c_fix", "c_rev", "c_x" and "c_y".
std::string lower(int r) {
  return std::string(1, static_cast<char>('a' + r));
}

// "CCD Defect": one row of the working table: ON (captioned with its
// letter), FIX, REV, X, Y.
void addWorkingRow(std::vector<ControlDef>& rows, int r) {
  using K = Kind;
  // DefectRows is the panel that ccdDefectPage creates with its column headings on grid row 0.
  // That is why row r goes on grid row 1 + r, so row A sits on row 1 and row O on row 15.
  const std::string l = lower(r), box = "DefectRows";
  const int row = 1 + r;
  // Only the ON box carries a caption, its letter: r = 0 gives the name "Defect_A" and the caption
  // "A".
  rows.push_back({.kind = K::CheckBox, .name = "Defect_" + letter(r), .parent = box, .caption = letter(r),
                  .row = row, .col = 0});
  // FIX and REV have no caption and a width of 18, so each column is only as wide as its box; the
  // FixHead and RevHead labels say what they are.
  rows.push_back({.kind = K::CheckBox, .name = l + "_fix", .parent = box, .row = row, .col = 1, .width = 18});
  rows.push_back({.kind = K::CheckBox, .name = l + "_rev", .parent = box, .row = row, .col = 2, .width = 18});
  // X and Y start disabled, hold at most four characters and use fixed pitch, so that the
  // coordinates line up down the column.
  rows.push_back({.kind = K::Edit, .name = l + "_x", .parent = box, .maxLength = 4, .enabled = false,
                  .fixedPitch = true, .row = row, .col = 3});
  rows.push_back({.kind = K::Edit, .name = l + "_y", .parent = box, .maxLength = 4, .enabled = false,
                  .fixedPitch = true, .row = row, .col = 4});
}

// "Kizu": one row of the EEPROM table: its label, H, V, ON, F, R and its
// cursor button. The check boxes and the cursor button carry their captions
// (row A: "AF", "AR"; rows B..O: the control's name) as tips: the column
// heads say what they are.
void addStoredRow(std::vector<ControlDef>& rows, int r) {
  using K = Kind;
  // GroupBox16 holds the headings on grid row 0, so stored row r also goes on row 1 + r. The flag
  // a marks row A, whose ON box and cursor button get blank captions.
  const std::string x = letter(r), box = "GroupBox16";
  const int row = 1 + r;
  const bool a = r == 0;
  // The row label reads "2" followed by the letter, for example "2A" for r = 0. These are the same
  // strings that kizuPage puts into KizuAddress.
  rows.push_back({.kind = K::Label, .name = "KizuRow" + x, .parent = box, .caption = "2" + x, .row = row, .col = 0});
  // Unlike the working table's X and Y, H and V are editable: enabled is not set here. Their names
  // are the letter followed by H or V, for example "BH" and "BV".
  rows.push_back({.kind = K::Edit, .name = x + "H", .parent = box, .maxLength = 4, .fixedPitch = true, .row = row,
                  .col = 1});
  rows.push_back({.kind = K::Edit, .name = x + "V", .parent = box, .maxLength = 4, .fixedPitch = true, .row = row,
                  .col = 2});
  // Row A's ON box has an empty caption, while row B's is "BON". F and R always get captions, so
  // row A's F box is captioned "AF".
  rows.push_back({.kind = K::CheckBox, .name = x + "ON", .parent = box, .caption = a ? "" : x + "ON", .row = row,
                  .col = 3, .width = 18});
  rows.push_back({.kind = K::CheckBox, .name = x + "F", .parent = box, .caption = x + "F", .row = row, .col = 4,
                  .width = 18});
  rows.push_back({.kind = K::CheckBox, .name = x + "R", .parent = box, .caption = x + "R", .row = row, .col = 5,
                  .width = 18});
  // Every row's cursor button has GroupBox16 as its parent, just as COFF does below; row A's
  // button has an empty caption and row B's is "BC".
  rows.push_back({.kind = K::RadioButton, .name = x + "C", .parent = box, .caption = a ? "" : x + "C", .row = row,
                  .col = 6, .width = 18});
}

// Builds the "CCD Defect" page. Panel9 goes into TabSheet1, and every panel and group box is
// listed ahead of the controls placed in it. The fifteen working rows are appended after
// DefectRows and its headings.
std::vector<ControlDef> ccdDefectPage() {
  using K = Kind;
  // The letters A..O become the items of the Kizu_abc radio group, laid out in two columns with
  // item 0, row A, selected at the start.
  std::vector<std::string> rowLetters;
  rowLetters.reserve(kRows);
  for (int r = 0; r < kRows; ++r) rowLetters.push_back(letter(r));
  // Panel9 holds three columns: col 0 the controls, col 1 the 480 x 360 picture, col 2 the working
  // table. Shape2 is a 6 x 6 shape inside Panel13, beside the full-size Shape1.
  std::vector<ControlDef> rows = {
      {.kind = K::Panel, .name = "Panel9", .parent = "TabSheet1", .row = 0, .col = 0},

      // ---- the camera's own search -------------------------------------------------
      {.kind = K::Panel, .name = "DefectControls", .parent = "Panel9", .row = 0, .col = 0},
      {.kind = K::GroupBox, .name = "GroupBox1", .parent = "DefectControls", .caption = "Auto", .row = 0, .col = 0},
      {.kind = K::Button, .name = "kizu_start", .parent = "GroupBox1", .caption = "Start", .row = 0, .col = 0},
      {.kind = K::Button, .name = "kizu_next", .parent = "GroupBox1", .caption = "Next", .row = 0, .col = 1},
      {.kind = K::Button, .name = "kizu_retry", .parent = "GroupBox1", .caption = "Retry", .row = 0, .col = 2},
      {.kind = K::RadioGroup, .name = "kizu_rtn", .parent = "GroupBox1", .caption = "Return code",
       .items = {"Success", "Not found"}, .enabled = false, .columns = 2, .row = 1, .col = 0, .colSpan = 3},
      {.kind = K::Edit, .name = "kizu_rtn_x", .parent = "GroupBox1", .caption = "X", .maxLength = 4,
       .enabled = false, .fixedPitch = true, .row = 2, .col = 0, .colSpan = 2},
      {.kind = K::Edit, .name = "kizu_rtn_y", .parent = "GroupBox1", .caption = "Y", .maxLength = 4,
       .enabled = false, .fixedPitch = true, .row = 2, .col = 2},
      // FIX and REV of the last result: held, never shown.
      {.kind = K::CheckBox, .name = "kizu_rtn_fix", .parent = "GroupBox1", .caption = "FIX", .visible = false,
       .row = 3, .col = 0},
      {.kind = K::CheckBox, .name = "kizu_rtn_rev", .parent = "GroupBox1", .caption = "REV", .visible = false,
       .row = 3, .col = 1},

      // ---- the cursor, moved by hand -----------------------------------------------
      {.kind = K::GroupBox, .name = "fine_adj", .parent = "DefectControls", .caption = "Manual", .row = 1,
       .col = 0},
      {.kind = K::Button, .name = "kizu_up", .parent = "fine_adj", .caption = "Up", .row = 0, .col = 1},
      {.kind = K::Button, .name = "kizu_left", .parent = "fine_adj", .caption = "Left", .row = 1, .col = 0},
      {.kind = K::Button, .name = "kizu_right", .parent = "fine_adj", .caption = "Right", .row = 1, .col = 2},
      {.kind = K::Button, .name = "kizu_down", .parent = "fine_adj", .caption = "Down", .row = 2, .col = 1},
      {.kind = K::Edit, .name = "kizu_ax", .parent = "fine_adj", .caption = "X", .maxLength = 4, .enabled = false,
       .fixedPitch = true, .row = 3, .col = 0, .colSpan = 2},
      {.kind = K::Edit, .name = "kizu_ay", .parent = "fine_adj", .caption = "Y", .maxLength = 4, .enabled = false,
       .fixedPitch = true, .row = 3, .col = 2},
      // A spin edit: the step typed, or stepped with its arrows.
      {.kind = K::Panel, .name = "StepRow", .parent = "fine_adj", .row = 4, .col = 0, .colSpan = 3},
      {.kind = K::Edit, .name = "SpinEdit1", .parent = "StepRow", .caption = "Step", .text = "1", .maxLength = 4,
       .row = 0, .col = 0},
      {.kind = K::UpDown, .name = "SpinEdit1_UpDown", .parent = "StepRow", .min = 0, .max = 1023, .position = 1,
       .associate = "SpinEdit1", .row = 0, .col = 1},
      {.kind = K::CheckBox, .name = "kizu_sel", .parent = "fine_adj", .caption = "Cursor Display", .row = 5,
       .col = 0, .colSpan = 3},
      {.kind = K::RadioGroup, .name = "Kizu_abc", .parent = "DefectControls", .caption = "Defect Select",
       .items = rowLetters, .itemIndex = 0, .columns = 2, .row = 2, .col = 0},
      {.kind = K::Panel, .name = "DefectTableButtons", .parent = "DefectControls", .row = 3, .col = 0},
      {.kind = K::Button, .name = "kizu_load", .parent = "DefectTableButtons", .caption = "Load", .row = 0, .col = 0},
      {.kind = K::Button, .name = "Kizu_save", .parent = "DefectTableButtons", .caption = "Save", .visible = false,
       .row = 0, .col = 1},
      {.kind = K::CheckBox, .name = "KFFX", .parent = "DefectTableButtons", .caption = "FIX", .visible = false,
       .row = 0, .col = 2},
      {.kind = K::CheckBox, .name = "KFRV", .parent = "DefectTableButtons", .caption = "REV", .visible = false,
       .row = 0, .col = 3},
      {.kind = K::RadioGroup, .name = "AdjustSet", .parent = "DefectControls", .caption = "Adjust Set",
       .items = {"OFF", "ON"}, .columns = 2, .row = 4, .col = 0},

      // ---- the picture: clicked to place the cursor; the working table drawn on it --
      {.kind = K::Panel, .name = "DefectPicture", .parent = "Panel9", .row = 0, .col = 1},
      {.kind = K::Panel, .name = "Panel13", .parent = "DefectPicture", .row = 0, .col = 0, .width = 480,
       .height = 360},
      {.kind = K::Shape, .name = "Shape1", .parent = "Panel13", .width = 480, .height = 360},
      {.kind = K::Shape, .name = "Shape2", .parent = "Panel13", .width = 6, .height = 6},
      {.kind = K::Label, .name = "DefectMapKey", .parent = "DefectPicture",
       .caption = "●  ON    ○  OFF    □  FIX    ╳  REV    yellow: the row selected    small circle: the cursor",
       .row = 1, .col = 0},
      {.kind = K::Label, .name = "DefectMapBeyond", .parent = "DefectPicture", .row = 2, .col = 0, .width = 480},

      // ---- the working table ---------------------------------------------------------
      {.kind = K::Panel, .name = "DefectRows", .parent = "Panel9", .row = 0, .col = 2},
      {.kind = K::Label, .name = "DefectHead", .parent = "DefectRows", .caption = "Defect", .row = 0, .col = 0},
      {.kind = K::Label, .name = "FixHead", .parent = "DefectRows", .caption = "FIX ", .row = 0, .col = 1},
      {.kind = K::Label, .name = "RevHead", .parent = "DefectRows", .caption = "REV ", .row = 0, .col = 2},
      {.kind = K::Label, .name = "XHead", .parent = "DefectRows", .caption = "X ", .row = 0, .col = 3},
      {.kind = K::Label, .name = "YHead", .parent = "DefectRows", .caption = "Y ", .row = 0, .col = 4},
  };
  // The rows are appended only after the DefectRows panel and its headings, so each parent still
  // comes before its children.
  for (int r = 0; r < kRows; ++r) addWorkingRow(rows, r);
  return rows;
}

// Builds the "Kizu" page's controls. GroupBox16 is placed in Panel6 at row 1, spanning columns 0
// to 2, and Panel6 itself is not created here. The headings fill columns 1 to 7 of row 0.
std::vector<ControlDef> kizuPage() {
  using K = Kind;
  // The names "2A" to "2O" become the KizuAddress items, in the same order and with the same text
  // as the stored rows' labels.
  std::vector<std::string> rowNames;
  rowNames.reserve(kRows);
  for (int r = 0; r < kRows; ++r) rowNames.push_back("2" + letter(r));
  std::vector<ControlDef> rows = {
      {.kind = K::GroupBox, .name = "GroupBox16", .parent = "Panel6", .caption = "Defect Position", .row = 1,
       .col = 0, .colSpan = 3},
      {.kind = K::Label, .name = "KizuHeadH", .parent = "GroupBox16", .caption = "H", .row = 0, .col = 1},
      {.kind = K::Label, .name = "KizuHeadV", .parent = "GroupBox16", .caption = "V", .row = 0, .col = 2},
      {.kind = K::Label, .name = "KizuHeadON", .parent = "GroupBox16", .caption = "ON", .row = 0, .col = 3},
      {.kind = K::Label, .name = "KizuHeadF", .parent = "GroupBox16", .caption = "F", .row = 0, .col = 4},
      {.kind = K::Label, .name = "KizuHeadR", .parent = "GroupBox16", .caption = "R", .row = 0, .col = 5},
      {.kind = K::Label, .name = "KizuHeadC", .parent = "GroupBox16", .caption = "C", .row = 0, .col = 6},
      {.kind = K::Label, .name = "KizuHeadCOff", .parent = "GroupBox16", .caption = "C_OFF", .row = 0, .col = 7},
  };
  // The fifteen stored rows fill grid rows 1 to 15 of GroupBox16, columns 0 to 6. Column 7 stays
  // free for COFF.
  for (int r = 0; r < kRows; ++r) addStoredRow(rows, r);
  // COFF sits on grid row 1, column 7, beside row A and under the C_OFF heading.
  const std::vector<ControlDef> more = {
      // One group with the fifteen cursor buttons: no cursor row.
      {.kind = K::RadioButton, .name = "COFF", .parent = "GroupBox16", .caption = "COFF", .row = 1, .col = 7},

      {.kind = K::Panel, .name = "KizuSide", .parent = "Panel6", .row = 1, .col = 3},
      {.kind = K::Button, .name = "KizuEEP_Read", .parent = "KizuSide", .caption = "EEP READ", .row = 0, .col = 0,
       .colSpan = 3},
      {.kind = K::Button, .name = "KizuRead", .parent = "KizuSide", .caption = "Defect Read", .row = 1, .col = 0,
       .colSpan = 3},
      {.kind = K::Label, .name = "KizuEven", .parent = "KizuSide", .caption = "Even", .row = 2, .col = 0},
      {.kind = K::Edit, .name = "kin_x1", .parent = "KizuSide", .caption = "X", .text = "0000", .maxLength = 4,
       .readOnly = true, .fixedPitch = true, .row = 2, .col = 1},
      {.kind = K::Edit, .name = "kin_y1", .parent = "KizuSide", .caption = "Y", .text = "0000", .maxLength = 4,
       .readOnly = true, .fixedPitch = true, .row = 2, .col = 2},
      {.kind = K::Label, .name = "KizuOdd", .parent = "KizuSide", .caption = "Odd", .row = 3, .col = 0},
      {.kind = K::Edit, .name = "kin_x2", .parent = "KizuSide", .caption = "X", .text = "0000", .maxLength = 4,
       .readOnly = true, .fixedPitch = true, .row = 3, .col = 1},
      {.kind = K::Edit, .name = "kin_y2", .parent = "KizuSide", .caption = "Y", .text = "0000", .maxLength = 4,
       .readOnly = true, .fixedPitch = true, .row = 3, .col = 2},
      // Until an item is chosen a combo box shows its text ("Address", "Line").
      {.kind = K::ComboBox, .name = "KizuAddress", .parent = "KizuSide", .items = rowNames, .text = "Address",
       .row = 4, .col = 0, .colSpan = 3},
      {.kind = K::ComboBox, .name = "KizuLine", .parent = "KizuSide", .items = {"Even", "Odd"}, .text = "Line",
       .row = 5, .col = 0, .colSpan = 3},
      {.kind = K::Button, .name = "KizuWrite", .parent = "KizuSide", .caption = "Data Write", .row = 6, .col = 0,
       .colSpan = 3},
  };
  // The controls are copied rather than moved, because more is const.
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

}  // namespace

// Gives the "CCD Defect" page's rows first and the "Kizu" page's rows after them. The second list
// is moved onto the end of the first.
std::vector<ControlDef> defectPages() {
  auto rows = ccdDefectPage();
  auto kizu = kizuPage();
  rows.insert(rows.end(), std::make_move_iterator(kizu.begin()), std::make_move_iterator(kizu.end()));
  return rows;
}

// clang-format on

}  // namespace z3u70::tables
