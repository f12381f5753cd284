/*
 * Implements a control's state and the two ways it changes. Code writes are setters that notify
 * the model's observers through changed() and then run a handler chosen by kind. User actions
 * (user*) first check reachable() and open a ControlModel::Acting for the control; for boxes they
 * also open a UserChange that the model can roll back. An up-down and its associate edit keep each
 * other in step: the up-down writes positionText() into the edit, and followEdit() moves the
 * up-down from a number typed into the edit.
 */
#include "ui/control.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "ui/control_model.h"

namespace z3u70 {

// Counts characters by UTF-8 lead bytes: each step takes one byte, then any following bytes of the
// form 10xxxxxx. A chars of zero or less gives an empty string, and a chars beyond the length
// gives the whole text.
std::string utf8Prefix(const std::string& text, int chars) {
  std::size_t i = 0;
  for (int n = 0; i < text.size() && n < chars; ++n) {
    ++i;  // past the lead byte, then past its continuation bytes
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

// Counts every byte that is not a continuation byte, so a three-byte character counts once.
int utf8Length(const std::string& text) {
  int n = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

namespace {

// The number an edit shows, when its whole text is one decimal number.
std::optional<int> shownNumber(const std::string& text) {
  int v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars takes an optional leading minus but no plus sign or spaces, and p != e rejects
  // trailing text. "12" and "05" give 12 and 5, while "12a", " 12" and numbers beyond int give
  // nullopt.
  auto [p, ec] = std::from_chars(b, e, v);
  if (text.empty() || ec != std::errc() || p != e) return std::nullopt;
  return v;
}

}  // namespace

const char* kindName(Kind k) {
  switch (k) {
    case Kind::PageControl: return "PageControl";
    case Kind::TabSheet: return "TabSheet";
    case Kind::Panel: return "Panel";
    case Kind::GroupBox: return "GroupBox";
    case Kind::Label: return "Label";
    case Kind::Button: return "Button";
    case Kind::CheckBox: return "CheckBox";
    case Kind::RadioButton: return "RadioButton";
    case Kind::RadioGroup: return "RadioGroup";
    case Kind::TrackBar: return "TrackBar";
    case Kind::Edit: return "Edit";
    case Kind::UpDown: return "UpDown";
    case Kind::ComboBox: return "ComboBox";
    case Kind::Memo: return "Memo";
    case Kind::Shape: return "Shape";
    case Kind::ProgressBar: return "ProgressBar";
    case Kind::StatusBar: return "StatusBar";
    case Kind::MenuItem: return "MenuItem";
    case Kind::SpinButton: return "SpinButton";
    case Kind::Form: return "Form";
  }
  // Reached only when k holds a value that is none of the enumerators.
  return "?";
}

Control::Control(ControlModel& model, Kind kind, std::string name)
    : model_(model), kind_(kind), name_(std::move(name)) {
  // Up-downs and progress bars start with range 0..100; every other kind keeps the 0..10 of the
  // member defaults.
  if (kind_ == Kind::UpDown) max_ = 100;
  if (kind_ == Kind::ProgressBar) max_ = 100;
}

// Detaches the control from its old parent first, so it never sits under two parents. Children
// keep the order in which they were attached, which gives pages() its indexes. Passing nullptr
// makes the control a root.
void Control::setParent(Control* parent) {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

// Observers hear the control synchronously; the setters call this before any handler, so the view
// shows the new state first.
void Control::changed() {
  model_.notify(*this);
}

// Empty handlers are skipped, so callers need not test them.
void Control::runHandler(const std::function<void()>& h) {
  if (!h) return;
  auto copy = h;  // the handler may replace itself
  copy();
}

void Control::setCaption(const std::string& c) {
  // Writing an equal value is a no-op with no notification; setEnabled and setVisible follow the
  // same rule.
  if (caption_ == c) return;
  caption_ = c;
  changed();
}

void Control::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  changed();
}

void Control::setVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  changed();
}

// Walks from the control up through every parent. A disabled level always blocks. A hidden level
// blocks unless the model sets hiddenReachable. A tab sheet whose tab is hidden blocks in either
// case.
bool Control::reachable() const {
  const bool hiddenCounts = !model_.hiddenReachable();
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->enabled_ || (hiddenCounts && !c->visible_)) return false;
    if (c->kind_ == Kind::TabSheet && !c->tabVisible_) return false;
  }
  return true;
}

void Control::setMarked(bool on) {
  if (marked_ == on) return;
  marked_ = on;
  changed();
}

void Control::setChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  if (on && kind_ == Kind::RadioButton && parent_) {
    // Radio buttons of one container exclude each other; the others change
    // silently, only the one that became checked reports a click.
    for (Control* sib : parent_->children_)
      if (sib != this && sib->kind_ == Kind::RadioButton && sib->checked_) {
        sib->checked_ = false;
        sib->changed();
      }
  }
  // Each unchecked sibling is notified before this control. onClick runs for any real change, so
  // unchecking a check box by code runs it too.
  changed();
  runHandler(onClick);
}

void Control::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // Keeps the selection while its index still exists: index 3 with a new list of two items becomes
  // -1, while index 1 stays 1.
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  changed();
}

void Control::insertItem(int index, const std::string& item) {
  // Out-of-range positions append or prepend instead of failing: with 3 items, index 9 inserts at
  // 3 and -2 inserts at 0. The selection moves with its item: if item 2 is selected and an item is
  // inserted at 1, the selection becomes 3.
  index = std::clamp(index, 0, static_cast<int>(items_.size()));
  items_.insert(items_.begin() + index, item);
  if (itemIndex_ >= index) ++itemIndex_;
  changed();
}

void Control::deleteItem(int index) {
  // Out-of-range indexes are ignored. Deleting the selected item clears the selection, and
  // deleting one before it shifts it down (selected 3, delete 1, selected 2).
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_.erase(items_.begin() + index);
  if (itemIndex_ == index)
    itemIndex_ = -1;
  else if (itemIndex_ > index)
    --itemIndex_;
  changed();
}

void Control::setItemIndex(int index) {
  // Any invalid index becomes -1, so setItemIndex(5) on three items clears the selection instead
  // of being ignored. Only radio groups run onClick; combo boxes change silently.
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (itemIndex_ == index) return;
  itemIndex_ = index;
  changed();
  if (kind_ == Kind::RadioGroup) runHandler(onClick);
}

void Control::setColumns(int c) {
  if (columns_ == c) return;
  columns_ = c;
  changed();
}

// The upper bound is at least min_, so clamping never sees an inverted range; with range 0..100, p
// 150 becomes 100. An up-down then writes its new position into its edit through setText, which
// runs the edit's onChange. The edit's followEdit finds the same number and leaves the up-down
// alone.
void Control::applyPosition(int p, bool runsHandler) {
  p = std::clamp(p, min_, std::max(min_, max_));
  if (p == position_) return;
  position_ = p;
  changed();
  if (kind_ == Kind::UpDown && associate_) associate_->setText(positionText());
  if (runsHandler) runHandler(onChange);
}

std::string Control::positionText() const {
  char buf[16];
  // Digits below zero count as zero. With digits 2, position 5 writes "05", 123 writes "123" and
  // -3 writes "-3".
  std::snprintf(buf, sizeof buf, "%0*d", std::max(digits_, 0), position_);
  return buf;
}

void Control::followEdit() {
  // Only an edit that an up-down writes follows. A text that is not one whole decimal number, lies
  // outside the range or equals the position changes nothing. The up-down moves without clamping,
  // without its own handler and without writing back, so "05" stays as typed. Example: with range
  // 0..10 at position 3, "7" moves it to 7, while "11" leaves it at 3.
  if (!upDown_) return;
  const auto v = shownNumber(text_);
  Control& ud = *upDown_;
  if (!v || *v < ud.min_ || *v > ud.max_ || *v == ud.position_) return;
  ud.position_ = *v;
  ud.changed();
}

void Control::setPosition(int p) {
  // Only track bars run onChange on a code write; up-downs and progress bars move silently.
  applyPosition(p, kind_ == Kind::TrackBar);
}

void Control::setMin(int v) {
  // Keeps min at or below max by raising max, then re-clamps the position; a track bar whose
  // position this moves runs onChange. Example: with max 10 and position 8, setMin(12) makes max
  // 12 and the position 12.
  min_ = v;
  if (max_ < min_) max_ = min_;
  changed();
  applyPosition(position_, kind_ == Kind::TrackBar);
}

void Control::setMax(int v) {
  // Mirrors setMin: min follows max down, so with min 5, setMax(3) makes both bounds 3 and pulls
  // the position to 3.
  max_ = v;
  if (min_ > max_) min_ = max_;
  changed();
  applyPosition(position_, kind_ == Kind::TrackBar);
}

void Control::setTickFrequency(int v) {
  if (tickFrequency_ == v) return;
  tickFrequency_ = v;
  changed();
}

void Control::setPageSize(int v) {
  if (pageSize_ == v) return;
  pageSize_ = v;
  changed();
}

void Control::setText(const std::string& t) {
  if (text_ == t) return;
  text_ = t;
  // The up-down moves and is notified before the edit's own notification; onChange runs last.
  followEdit();
  changed();
  runHandler(onChange);
}

void Control::setMaxLength(int n) {
  // Unlike most setters, this one, setPasswordChar and setReadOnly notify even when the value is
  // unchanged.
  maxLength_ = n;
  changed();
}

void Control::setPasswordChar(char c) {
  passwordChar_ = c;
  changed();
}

void Control::setReadOnly(bool r) {
  readOnly_ = r;
  changed();
}

// Splits on CR LF; a final CR LF ends the last line rather than starting an empty one. "a\r\nb"
// and "a\r\nb\r\n" both give {a, b}, "a\r\n\r\n" gives {a, ""}, and an empty text gives no lines.
// A lone LF stays inside its line.
std::vector<std::string> Control::lines() const {
  std::vector<std::string> out;
  if (text_.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    auto pos = text_.find("\r\n", start);
    if (pos == std::string::npos) {
      out.push_back(text_.substr(start));
      break;
    }
    out.push_back(text_.substr(start, pos - start));
    start = pos + 2;
    if (start == text_.size()) break;
  }
  return out;
}

void Control::setLines(const std::vector<std::string>& lines) {
  std::string t;
  // Every line gets its own CR LF, the form lines() reads back: {a, ""} becomes "a\r\n\r\n", and
  // an empty list gives an empty text.
  for (const auto& l : lines) t += l + "\r\n";
  setText(t);
}

void Control::addLine(const std::string& line) {
  // In place: a log grows by a line at a time to many thousands of lines.
  text_ += line;
  text_ += "\r\n";
  // Unlike setText there is no equality test, so each added line notifies and runs onChange.
  followEdit();
  changed();
  runHandler(onChange);
}

void Control::setPanelWidths(const std::vector<int>& widths) {
  // Resizing keeps the text of the panels that remain and drops the rest; new panels start with
  // empty text, and every width is overwritten.
  panels_.resize(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) panels_[i].width = widths[i];
  changed();
}

void Control::setPanelText(int index, const std::string& text) {
  // Throws std::out_of_range naming the control; panelText also throws std::out_of_range through
  // at(), but without the name.
  if (index < 0 || index >= static_cast<int>(panels_.size()))
    throw std::out_of_range(name_ + ": no status panel " + std::to_string(index));
  if (panels_[index].text == text) return;
  panels_[index].text = text;
  changed();
}

const std::string& Control::panelText(int index) const {
  return panels_.at(index).text;
}

// Only tab sheets count, so other children do not shift page indexes: children {sheet A, panel,
// sheet B} give pages {A, B}, and B is page 1.
std::vector<Control*> Control::pages() const {
  std::vector<Control*> out;
  for (Control* c : children_)
    if (c->kind_ == Kind::TabSheet) out.push_back(c);
  return out;
}

void Control::setActivePage(int index) {
  // Stores any index without a range check and runs no handler; userSelectPage is where indexes
  // are checked.
  if (activePage_ == index) return;
  activePage_ = index;
  changed();
}

void Control::setTabVisible(bool on) {
  if (tabVisible_ == on) return;
  tabVisible_ = on;
  changed();
  // The page control is notified too, since its tabs show this flag. A hidden tab also makes the
  // sheet and everything under it unreachable.
  if (parent_) parent_->changed();
}

void Control::setBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  changed();
}

void Control::setMarks(std::vector<ShapeMark> marks) {
  if (marks_ == marks) return;
  marks_ = std::move(marks);
  changed();
}

void Control::click() {
  // Skips the reachability check and opens no user action, so code can click a disabled or hidden
  // control.
  runHandler(onClick);
}

void Control::userClick() {
  // Every user action checks reachable() first and then holds an Acting token until it returns, so
  // commands that handlers send count as this control's. UserChange records the box state so that
  // a handler can call refuseUserChange; both are destroyed on return.
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  ControlModel::UserChange change(model_, *this);
  if (kind_ == Kind::CheckBox) {
    setChecked(!checked_);
    return;
  }
  if (kind_ == Kind::RadioButton) {
    if (checked_)
      click();  // clicking the checked button still reports the click
    else
      setChecked(true);
    return;
  }
  click();
}

void Control::userDblClick() {
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  runHandler(onDblClick);
}

void Control::userMouseDown() {
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  runHandler(onMouseDown);
}

void Control::userMouseUp() {
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  runHandler(onMouseUp);
  // A mouse-up on the control is a click: onMouseUp runs before onClick, within one user action.
  runHandler(onClick);
}

void Control::userMouseUpOutside() {
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  runHandler(onMouseUp);
}

void Control::userMouseUpAt(int x, int y) {
  if (!reachable()) return;
  // The point is stored only on a reachable control, and before userMouseUp runs the handlers that
  // read it.
  mouseX_ = x;
  mouseY_ = y;
  userMouseUp();
}

char Control::userKeyPress(char key) {
  // Without a handler, or on an unreachable control, the key passes through unchanged and no user
  // action opens. The handler runs from a copy and may rewrite the key through its reference.
  if (!reachable() || !onKeyPress) return key;
  const auto acting = model_.userAction(*this);
  auto h = onKeyPress;
  h(key);
  return key;
}

void Control::userSetChecked(bool on) {
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  // Same rollback record as userClick; setChecked(false) on a radio button unchecks it without
  // checking any sibling.
  ControlModel::UserChange change(model_, *this);
  setChecked(on);
}

void Control::userSelect(int index) {
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  ControlModel::UserChange change(model_, *this);
  // A combo box ignores an out-of-range index instead of clearing it, and runs onChange, which
  // setItemIndex never does for it. Other kinds go through setItemIndex, where a radio group runs
  // onClick. UserChange records nothing for a combo box.
  if (kind_ == Kind::ComboBox) {
    if (index < -1 || index >= static_cast<int>(items_.size()) || index == itemIndex_) return;
    itemIndex_ = index;
    changed();
    runHandler(onChange);
    return;
  }
  setItemIndex(index);
}

void Control::userSetPosition(int p) {
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  // An up-down moved by the user writes its edit, whose onChange runs, but runs no handler of its
  // own. A track bar goes through setPosition and runs onChange.
  if (kind_ == Kind::UpDown) {
    applyPosition(p, false);
    return;
  }
  setPosition(p);
}

void Control::setAssociate(Control* edit) {
  // Clears the old edit's back link only if it still names this up-down; the new edit's link is
  // overwritten.
  if (associate_ && associate_->upDown_ == this) associate_->upDown_ = nullptr;
  associate_ = edit;
  if (edit) edit->upDown_ = this;
}

void Control::userSetText(const std::string& t) {
  // Read-only edits ignore typed text. With maxLength 3 the first three characters are kept
  // whatever their byte sizes, and 0 means no limit.
  if (!reachable() || readOnly_) return;
  const auto acting = model_.userAction(*this);
  // A number typed into an up-down's edit moves the up-down with it
  // (setText does), so that what the edit shows is the up-down's position.
  setText(maxLength_ > 0 ? utf8Prefix(t, maxLength_) : t);
}

void Control::userStep(int direction) {
  if (!reachable()) return;
  const auto acting = model_.userAction(*this);
  if (kind_ == Kind::UpDown) {
    // From the number the edit shows, which a decoder may have written in
    // a form of its own ("05") or outside the range ("00").
    long long from = position_;
    if (associate_)
      if (const auto shown = shownNumber(associate_->text_)) from = *shown;
    // The sum is a long long, so a step from near the int limits cannot overflow before the range
    // check. With range 0..10 and the edit showing "10", a step of +1 gives 11, which wraps to 0
    // or else stays at 10.
    long long p = from + static_cast<long long>(direction) * increment_;
    if (p > max_) p = wrap_ ? min_ : max_;
    if (p < min_) p = wrap_ ? max_ : min_;
    applyPosition(static_cast<int>(p), false);
    // Needed when the position did not change, which applyPosition skips. With range 0..10 at 10
    // and the edit showing "010", +1 without wrap leaves the position at 10 and rewrites the edit
    // to "10".
    if (associate_) associate_->setText(positionText());
  }
  // Runs for every kind, after an up-down and its edit show the new number; spin buttons, which
  // keep no position, only report the direction.
  if (onStep) {
    auto h = onStep;
    h(direction);
  }
}

void Control::userSelectPage(int index) {
  // Selecting the page already shown does nothing and opens no action. An index past the tab
  // sheets, or one whose tab is hidden, is ignored after the action opens. Only this user path
  // runs onChange.
  if (!reachable() || index == activePage_) return;
  const auto acting = model_.userAction(*this);
  auto ps = pages();
  if (index < 0 || index >= static_cast<int>(ps.size()) || !ps[index]->tabVisible_) return;
  activePage_ = index;
  changed();
  runHandler(onChange);
}

Control::Held Control::held() const {
  // For an up-down the text kept is its edit's, which putBack restores; other kinds keep their own
  // text, which putBack never uses.
  return {checked_, itemIndex_, position_, associate_ ? associate_->text_ : text_};
}

void Control::putBack(const Held& h) {
  // Fields are written directly, not through the setters, so no onClick or onChange runs and the
  // edit does not follow again. The edit's text is restored only when the position differs, and
  // any kind that canPutBack does not list is left alone.
  switch (kind_) {
    case Kind::CheckBox:
      if (checked_ == h.checked) return;
      checked_ = h.checked;
      break;
    case Kind::RadioGroup:
    case Kind::ComboBox:
      if (itemIndex_ == h.itemIndex) return;
      itemIndex_ = h.itemIndex;
      break;
    case Kind::TrackBar:
    case Kind::UpDown:
      if (position_ == h.position) return;
      position_ = h.position;
      if (associate_ && associate_->text_ != h.text) {
        associate_->text_ = h.text;
        associate_->changed();
      }
      break;
    default: return;
  }
  changed();
}

bool Control::canPutBack() const {
  // Lists exactly the kinds that putBack restores; radio buttons are not among them.
  switch (kind_) {
    case Kind::CheckBox:
    case Kind::RadioGroup:
    case Kind::ComboBox:
    case Kind::TrackBar:
    case Kind::UpDown: return true;
    default: return false;
  }
}

int Control::value() const {
  // Kinds without a value, such as edits and labels, give 0.
  switch (kind_) {
    case Kind::CheckBox:
    case Kind::RadioButton: return checked_ ? 1 : 0;
    case Kind::RadioGroup:
    case Kind::ComboBox: return itemIndex_;
    case Kind::TrackBar:
    case Kind::UpDown:
    case Kind::ProgressBar: return position_;
    case Kind::PageControl: return activePage_;
    default: return 0;
  }
}

}  // namespace z3u70
