/*
 * Turns a Control into the text and JSON a script sees, and a script's typed value into a SetPlan.
 * rawValue picks the value by the control's kind; valueText escapes it for a line of output, while
 * valueJson keeps check states and positions as booleans and numbers. planSet checks the typed
 * value against the kind's rules (number and range, item name or index, read-only, length) and
 * gives either one user action or an error that begins with the control's name. listing builds the
 * row that tells a script writer what a control takes and which page or small window holds it.
 */
#include "cli/control_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "status/text_format.h"

namespace z3u70::cli {

namespace {

// Bytes are read unsigned, so UTF-8 bytes of 0x80 and above pass unchanged. Only C0 controls and
// DEL become \xNN, for example 0x1B gives "\x1B". The backslash is doubled so that an escape in
// the output cannot be mistaken for a real backslash in the text.
std::string escaped(const std::string& s) {
  std::string out;
  for (unsigned char ch : s) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (ch < 0x20 || ch == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", ch);
          out += buf;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  return out;
}

// An index of -1, or one past the items or pages, gives an empty string rather than failing.
std::string rawValue(const Control& c) {
  switch (c.kind()) {
    case Kind::CheckBox:
    case Kind::RadioButton: return c.checked() ? "1" : "0";
    case Kind::RadioGroup:
    case Kind::ComboBox: {
      const int i = c.itemIndex();
      return i >= 0 && i < static_cast<int>(c.items().size()) ? c.items()[static_cast<std::size_t>(i)] : "";
    }
    case Kind::TrackBar:
    case Kind::UpDown:
    case Kind::ProgressBar: return std::to_string(c.position());
    // The camera's texts are fixed-width, filled with blanks (a title of
    // twenty characters): printed without the blanks at the end of a line.
    case Kind::Edit:
    case Kind::Memo: {
      std::string out;
      const std::string& t = c.text();
      // The loop runs while b <= size so the last line, the one after the final '\n', is handled
      // too. Example "ab  \r\ncd ": the first pass trims to "ab", puts back the CR and adds "\n";
      // the second pass gives "cd"; b then passes the size and the loop ends, giving "ab\r\ncd".
      for (std::size_t b = 0; b <= t.size();) {
        std::size_t e = t.find('\n', b);
        if (e == std::string::npos) e = t.size();
        std::size_t end = e;
        while (end > b && (t[end - 1] == ' ' || t[end - 1] == '\r')) --end;
        // The CR is trimmed along with the blanks, then put back only when it ended a line that a
        // '\n' follows. A lone '\r' at the very end of the text stays dropped.
        const bool cr = end < e && t[e - 1] == '\r' && e < t.size();
        out += t.substr(b, end - b) + (cr ? "\r" : "") + (e < t.size() ? "\n" : "");
        b = e + 1;
      }
      return out;
    }
    case Kind::PageControl: {
      const auto pages = c.pages();
      const int i = c.activePage();
      return i >= 0 && i < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(i)]->caption()
                                                          : "";
    }
    case Kind::StatusBar: {
      std::string out;
      // Panels are joined with " | " and have no separator before the first.
      for (std::size_t i = 0; i < c.panels().size(); ++i) out += (i ? " | " : "") + c.panels()[i].text;
      return out;
    }
    case Kind::Shape:
      // A shape's value is its bounds as "left,top,width,height".
      return std::to_string(c.left()) + "," + std::to_string(c.top()) + "," + std::to_string(c.width()) +
             "," + std::to_string(c.height());
    default: return c.caption();
  }
}

// A single leading '+' is skipped, because from_chars does not take one. The whole text must parse
// and must fit in an int, so "", "+" and "12a" fail, "+12" gives 12 and "-3" gives -3.
bool parseInt(const std::string& text, int& v) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  return b != e && ec == std::errc() && p == e;
}

std::string lower(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::string range(const Control& c) {
  return std::to_string(c.min()) + ".." + std::to_string(c.max());
}

// The index of the item a value names: its index, or its caption (exactly,
// else the one item that matches without regard to case).
std::optional<int> itemOf(const std::vector<std::string>& items, const std::string& value) {
  // A value that parses as a number is only ever an index. For example, with items {"10","20"},
  // the value "20" fails as out of range and is never matched as a caption.
  int i = 0;
  if (parseInt(value, i)) {
    if (i >= 0 && i < static_cast<int>(items.size())) return i;
    return std::nullopt;
  }
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k] == value) return static_cast<int>(k);
  // A match that ignores case must be unique: two items that differ only in case give no index at
  // all.
  std::optional<int> found;
  for (std::size_t k = 0; k < items.size(); ++k)
    if (lower(items[k]) == lower(value)) {
      if (found) return std::nullopt;
      found = static_cast<int>(k);
    }
  return found;
}

// Items are listed as "0=A, 1=B", which is the form of index the script can then give to set.
std::string itemList(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) out += (k ? ", " : "") + std::to_string(k) + "=" + items[k];
  return out;
}

}  // namespace

std::string valueText(const Control& c) {
  return escaped(rawValue(c));
}

// The string case uses the raw value, not valueText, because the JSON writer does its own
// escaping.
Json valueJson(const Control& c) {
  switch (c.kind()) {
    case Kind::CheckBox:
    case Kind::RadioButton: return c.checked();
    case Kind::TrackBar:
    case Kind::UpDown:
    case Kind::ProgressBar: return c.position();
    default: return rawValue(c);
  }
}

// PageControl, StatusBar and Shape get a value from rawValue but are not counted here.
bool carriesValue(Kind k) {
  switch (k) {
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::RadioGroup:
    case Kind::ComboBox:
    case Kind::TrackBar:
    case Kind::Edit:
    case Kind::UpDown:
    case Kind::Memo:
    case Kind::ProgressBar: return true;
    default: return false;
  }
}

// The walk starts at the control itself, so a TabSheet gives its own index. The result is -1 when
// there is no sheet above it, the sheet has no parent, or the parent's pages do not list the
// sheet.
int pageOf(const Control& c) {
  const Control* sheet = &c;
  while (sheet && sheet->kind() != Kind::TabSheet) sheet = sheet->parent();
  if (!sheet || !sheet->parent()) return -1;
  const auto pages = sheet->parent()->pages();
  const auto it = std::find(pages.begin(), pages.end(), sheet);
  return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

SetPlan planSet(const Control& c, const std::string& value) {
  auto fail = [&c](const std::string& why) { return SetPlan{std::nullopt, c.name() + " " + why}; };
  int n = 0;
  switch (c.kind()) {
    case Kind::CheckBox:
    case Kind::RadioButton: {
      // The match ignores case, so "ON" and "True" are taken as well.
      const std::string v = lower(value);
      if (v == "1" || v == "on" || v == "true") return {SetAction{SetAction::Do::Check, 1, {}}, {}};
      if (v == "0" || v == "off" || v == "false") return {SetAction{SetAction::Do::Check, 0, {}}, {}};
      return fail("takes 0/1 or on/off, not '" + value + "'");
    }
    case Kind::RadioGroup:
    case Kind::ComboBox: {
      if (auto i = itemOf(c.items(), value)) return {SetAction{SetAction::Do::Select, *i, {}}, {}};
      return fail("has no item '" + value + "' (items: " + itemList(c.items()) + ")");
    }
    case Kind::TrackBar:
    case Kind::UpDown: {
      if (!parseInt(value, n)) return fail("takes a number, not '" + value + "'");
      // The range is inclusive, and the error repeats the value as it was typed.
      if (n < c.min() || n > c.max()) return fail("takes " + range(c) + ", not " + value);
      if (c.kind() == Kind::TrackBar) return {SetAction{SetAction::Do::Position, n, {}}, {}};
      // An up-down is set as its user sets it: by typing the number into
      // its edit, or, where there is no edit to type into, with its arrows.
      if (c.associate() && !c.associate()->readOnly())
        return {SetAction{SetAction::Do::TypeIntoEdit, n, std::to_string(n)}, {}};
      return {SetAction{SetAction::Do::StepTo, n, {}}, {}};
    }
    case Kind::Edit:
    case Kind::Memo: {
      if (c.readOnly()) return fail("is read-only");
      // Length is counted in UTF-8 characters, not bytes. It is checked before a memo's LF becomes
      // CR LF, so the added CRs do not count. A maxLength of 0 or less means no limit.
      if (c.maxLength() > 0 && utf8Length(value) > c.maxLength())
        return fail("takes at most " + std::to_string(c.maxLength()) + " characters, not '" + value + "'");
      std::string text = value;
      if (c.kind() == Kind::Memo) {  // lines as the script writes them, CR LF as the memo keeps them
        text.clear();
        for (char ch : value) text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      }
      return {SetAction{SetAction::Do::Text, 0, text}, {}};
    }
    case Kind::PageControl: {
      std::vector<std::string> captions;
      for (const Control* p : c.pages()) captions.push_back(p->caption());
      // Pages are chosen by index or caption under the same rules as items.
      if (auto i = itemOf(captions, value)) return {SetAction{SetAction::Do::Page, *i, {}}, {}};
      return fail("has no page '" + value + "'");
    }
    case Kind::Button:
    case Kind::MenuItem:
    case Kind::SpinButton: return fail("is pressed, not set: use click");
    default: return fail("(" + kindText(c.kind()) + ") holds no value that can be set");
  }
}

std::string kindText(Kind k) {
  return kindName(k);
}

ControlListing listing(const Control& c) {
  std::string what;
  switch (c.kind()) {
    case Kind::TrackBar:
    case Kind::UpDown: what = range(c); break;
    case Kind::ProgressBar: what = range(c) + ", shows progress"; break;
    case Kind::RadioGroup:
    case Kind::ComboBox: what = itemList(c.items()); break;
    case Kind::CheckBox:
    case Kind::RadioButton: what = "0/1"; break;
    case Kind::Edit:
    case Kind::Memo:
      what = c.readOnly() ? "read-only text" : "text";
      if (c.maxLength() > 0) what += ", at most " + std::to_string(c.maxLength()) + " characters";
      break;
    case Kind::Button:
      // A button with an onMouseDown handler is described as a press and a release.
      what = c.onMouseDown ? "click (press and release)" : "click";
      if (!c.caption().empty()) what += ": \"" + c.caption() + "\"";
      break;
    case Kind::MenuItem: what = "click: \"" + c.caption() + "\""; break;
    case Kind::SpinButton: what = "click NAME:up or NAME:down"; break;
    case Kind::Shape: what = "click NAME@X,Y"; break;
    case Kind::PageControl: what = "the page shown"; break;
    default: what = "\"" + c.caption() + "\""; break;
  }
  // An up-down gets both its range and its arrow clicks.
  if (c.kind() == Kind::UpDown) what += "; click NAME:up or NAME:down";
  if (!c.visible()) what += " (hidden)";
  // The page that holds it, or the small window (push switches, Adjust
  // Parameter) that does.
  const Control* sheet = &c;
  while (sheet && sheet->kind() != Kind::TabSheet && sheet->kind() != Kind::Form) sheet = sheet->parent();
  return {c.name(), kindText(c.kind()), sheet ? sheet->caption() : "window", what};
}

}  // namespace z3u70::cli
