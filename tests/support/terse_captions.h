#pragma once
// What the tests take for a caption that needs a tip, and for a designer's
// name left showing as text.
#include <cctype>
#include <regex>
#include <set>
#include <string>

namespace z3u70::testing {

// An abbreviation (a word of capitals, digits and '_' with one to five
// letters: "ALC", "HS", "C_OFF", "2A") or one of the maker's words ("Kizu",
// "SMP", "1time", "Z3K7-SW", "Sens", ...) somewhere in the caption.
inline bool terseCaption(const std::string& caption) {
  static const std::set<std::string> makerWords = {
      "Kizu", "Line",   "SMP",     "1time", "Z3K7-SW", "Sens", "Priority", "Phase", "Posi", "Nega", "Gamma",
      "OSD",  "Preset", "Initial", "Zoom",  "Focus",   "IRIS", "HRev",     "VRev",  "Rev",  "Pk",   "C_OFF"};
  std::string word;
  auto terseWord = [](const std::string& w) {
    if (makerWords.count(w)) return true;
    int letters = 0;
    for (unsigned char ch : w) {
      if (std::islower(ch)) return false;
      if (!std::isupper(ch) && !std::isdigit(ch) && ch != '_') return false;
      if (std::isupper(ch)) ++letters;
    }
    return letters >= 1 && letters <= 5;
  };
  if (makerWords.count(caption)) return true;
  for (char ch : caption + " ") {
    if (ch == '&') continue;  // a menu's shortcut mark
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') {
      word += ch;
      continue;
    }
    if (!word.empty() && terseWord(word)) return true;
    word.clear();
  }
  return false;
}

// A name the form designer gave a control, shown where text belongs:
// "Label35", "GroupBox16", "ra_afo_dat[1]", or a designer's start text
// ("Copyfname", "Data", "dt", "osdt").
inline bool designerName(const std::string& text) {
  static const std::regex numbered(
      "\\s*(Label|Panel|Edit|Button|GroupBox|CheckBox|RadioButton|RadioGroup|ComboBox|Memo|Shape|SpinButton|"
      "CSpinButton|TrackBar|ProgressBar|TabSheet|StatusBar|UpDown|SpinEdit|Timer|BLCCheck|MoCheck)[0-9]+"
      "\\s*");
  static const std::regex identifier("\\s*[a-z][a-z0-9]*(_[a-z0-9]+)+(\\[[0-9]+\\])?\\s*");
  static const std::set<std::string> startTexts = {"Copyfname", "Data", "dt", "osdt"};
  return std::regex_match(text, numbered) || std::regex_match(text, identifier) || startTexts.count(text) > 0;
}

}  // namespace z3u70::testing
