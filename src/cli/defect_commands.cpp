// The defect table behind --service, for the factory's records. Both work
// the "Kizu" page as the adjuster does: `defects read` presses "EEP READ"
// and prints the fifteen rows as the camera's EEPROM holds them; `defects
// write` types one row into the page (it is written as soon as it is whole)
// and reads the table back to show what the camera now holds.
#include <algorithm>
#include <cctype>

#include "app/main_window.h"
#include "cli/commands.h"
#include "defect/defect_row.h"
#include "link/hex.h"

namespace z3u70::cli {

namespace {

// A row is stored in two EEPROM words (DefectRow).
constexpr int kRowWords = 2;

struct RowArgs {
  int row = -1;
  DefectEntry entry;
};

std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return s;
}

// A field as a script writes it: 123, 0123 or 0x123.
unsigned fieldArg(const std::string& text, unsigned max, const char* what) {
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits = digits.substr(2);
  const long v = digits.empty() || digits.size() > 4 ? -1 : hex_value(digits);
  if (v < 0 || static_cast<unsigned long>(v) > max)
    throw UsageError(std::string("defects write: ") + what + " is a hexadecimal number up to " +
                     hex_word(max) + ", not '" + text + "'");
  return static_cast<unsigned>(v);
}

RowArgs rowArgs(const Step& s) {
  RowArgs a;
  a.row = defectRowIndex(s.args[1]);
  if (a.row < 0) throw UsageError("defects write: ROW is a letter A..O, not '" + s.args[1] + "'");
  a.entry.h = fieldArg(s.args[2], kMaxDefectH, "H");
  a.entry.v = fieldArg(s.args[3], kMaxDefectV, "V");
  for (std::size_t i = 4; i < s.args.size(); ++i) {
    const std::string flag = lowered(s.args[i]);
    bool& set = flag == "on" ? a.entry.on : flag == "fix" ? a.entry.fix : a.entry.rev;
    if ((flag != "on" && flag != "fix" && flag != "rev") || set)
      throw UsageError("defects write: after H and V come on, fix and rev, each once, not '" + s.args[i] +
                       "'");
    set = true;
  }
  return a;
}

void checkDefects(const TFZ3K7&, const Step& s) {
  const std::string& w = s.args[0];
  const int n = static_cast<int>(s.args.size()) - 1;
  if (w == "read" && n == 0) return;
  if (w == "write" && n >= 3 && n <= 6) return void(rowArgs(s));
  throw UsageError(std::string("usage: ") + s.command->synopsis);
}

// ---- the page ---------------------------------------------------------------------

DefectEntry shownRow(TFZ3K7& w, int r) {
  const std::string x = defectRowLetter(r);
  return {.h = static_cast<unsigned>(hex_value(w[x + "H"].text())),
          .v = static_cast<unsigned>(hex_value(w[x + "V"].text())),
          .on = w[x + "ON"].checked(),
          .fix = w[x + "F"].checked(),
          .rev = w[x + "R"].checked()};
}

std::string rowLine(int r, const DefectEntry& e) {
  const auto bit = [](bool b) { return b ? std::string("1") : std::string("0"); };
  return defectRowLetter(r) + " " + hex_word(e.h) + " " + hex_word(e.v) + " " + bit(e.on) + " " + bit(e.fix) +
         " " + bit(e.rev);
}

Json rowJson(int r, const DefectEntry& e) {
  return {{"row", defectRowLetter(r)},
          {"h", hex_word(e.h)},
          {"v", hex_word(e.v)},
          {"on", e.on},
          {"fix", e.fix},
          {"rev", e.rev}};
}

// What the page said about an entry it refused or a read that stopped.
const std::string& pageSaid(TFZ3K7& w) {
  return w["StatusBar1"].panelText(StatusNote::kPanel);
}

// "EEP READ", to its last row.
int readTable(Context& x) {
  TFZ3K7& w = x.window();
  Control& button = w["KizuEEP_Read"];
  if (int e = x.showPageOf(button)) return e;
  const int before = x.replies();
  const int e = x.press(button);
  // Where the chain stopped, if it did; the rows from there on are not the camera's.
  if (pageSaid(w).find("EEP READ stopped") != std::string::npos)
    return x.fail(e ? e : kExitNoAnswer, pageSaid(w));
  if (e) return e;
  if (x.replies() - before < kDefectRows)
    return x.fail(kExitUsage, "the \"Kizu\" page did not read the rows (is the link free?)");
  return kExitOk;
}

int readRows(Context& x, const Step&) {
  if (int e = readTable(x)) return e;
  Json json = Json::array();
  for (int r = 0; r < kDefectRows; ++r) {
    const DefectEntry e = shownRow(x.window(), r);
    x.print(rowLine(r, e));
    json.push_back(rowJson(r, e));
  }
  x.json("defects", json);
  return kExitOk;
}

// Rows EEP READ has read: it asks for the row after each answer.
int rowsRead(const TFZ3K7& w) {
  const int after = static_cast<int>(w.kizu.EepReadAddress) - static_cast<int>(defectRowAddress(0));
  return std::clamp(after / 2, 0, kDefectRows);
}

// Of the row's two words, those that differ.
int differingWords(const DefectEntry& a, const DefectEntry& b) {
  const DefectRow x = PackDefectRow(a), y = PackDefectRow(b);
  return (x[0] != y[0] || x[1] != y[1] ? 1 : 0) + (x[2] != y[2] || x[3] != y[3] ? 1 : 0);
}

int act(Context& x, Control& c, const std::function<void()>& action) {
  if (int e = x.usable(c)) return e;
  x.act(action);
  return x.settle();
}

int writeRow(Context& x, const Step& s) {
  TFZ3K7& w = x.window();
  const RowArgs a = rowArgs(s);
  const std::string l = defectRowLetter(a.row);
  Control& h = w[l + "H"];
  Control& v = w[l + "V"];
  if (int e = x.showPageOf(h)) return e;
  // A row is written whenever it is whole and one of its fields changes: with
  // V emptied first, the flags and H go in without a write, and typing V
  // writes the row once, as given.
  if (int e = act(x, v, [&] { v.userSetText(""); })) return e;
  for (const auto& [box, on] :
       {std::pair{"ON", a.entry.on}, std::pair{"F", a.entry.fix}, std::pair{"R", a.entry.rev}}) {
    Control& c = w[l + box];
    if (int e = act(x, c, [&c, checked = on] { c.userSetChecked(checked); })) return e;
  }
  if (int e = act(x, h, [&] {
        h.userSetText("");
        h.userSetText(hex_word(a.entry.h));
      }))
    return e;
  const int before = x.replies();
  if (int e = act(x, v, [&] { v.userSetText(hex_word(a.entry.v)); })) return e;
  if (x.replies() == before) {
    const std::string& said = pageSaid(w);
    return x.fail(kExitUsage,
                  "row " + l + " was not written" + (said.empty() ? " (is the link free?)" : ": " + said));
  }
  StationRecord& record = x.record();
  record.wordsWritten = kRowWords;
  // What the camera holds now.
  const int read = readTable(x);
  record.wordsRead = kRowWords * rowsRead(w);
  if (read) return read;
  const DefectEntry stored = shownRow(w, a.row);
  record.wordsVerified = kRowWords;
  record.wordsDiffering = differingWords(stored, a.entry);
  x.print(rowLine(a.row, stored));
  x.json("defect", rowJson(a.row, stored));
  if (!(stored == a.entry))
    return x.fail(kExitDiffers, "row " + l + " reads back as " + rowLine(a.row, stored) + ", not " +
                                    rowLine(a.row, a.entry));
  return kExitOk;
}

int defects(Context& x, const Step& s) {
  return s.args[0] == "read" ? readRows(x, s) : writeRow(x, s);
}

}  // namespace

std::vector<Command> defectCommands() {
  return {
      {.word = "defects",
       .synopsis = "defects read | defects write ROW H V [on] [fix] [rev]",
       .summary = "read the fifteen rows of the defect table from the camera's\n"
                  "EEPROM (\"EEP READ\" of the \"Kizu\" page), one a line as\n"
                  "ROW H V ON FIX REV; or write row ROW (A..O) with H (0..3FF),\n"
                  "V (0..1FF) and the flags named, then print it as read back",
       .minArgs = 1,
       .maxArgs = 7,
       .service = true,
       .reported = [](const Step& s) { return s.args[0] == "write"; },
       .check = checkDefects,
       .run = defects},
  };
}

}  // namespace z3u70::cli
