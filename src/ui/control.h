#pragma once
// One control of the main window model. A single class carries the state of
// every control kind; what a write does (run a handler or not) depends on the
// kind, exactly as in the toolkit the camera tool was designed for:
//
//   kind                       | code writes that run the handler         | user actions
//   ---------------------------+------------------------------------------+-----------------------------
//   CheckBox, RadioButton      | setChecked, when the state differs       | userSetChecked
//   RadioGroup                 | setItemIndex, when the index differs     | userSelect
//   ComboBox                   | none (setItemIndex is silent)            | userSelect -> onChange
//   TrackBar                   | setPosition (also via min/max clamping)  | userSetPosition
//   Edit, Memo                 | setText, when the text differs           | userSetText
//   UpDown                     | none (setPosition is silent; it updates  | userStep -> onStep
//                              | the associated edit's text, which runs   |
//                              | that edit's handler)                     |
//   Button, MenuItem, Label,   | click() runs onClick                     | userClick
//   Panel, SpinButton          |                                          |
//   PageControl                | none (setActivePage is silent)           | userSelectPage -> onChange
//
// Enabled, visible, caption, items, ranges are plain state. User actions on a
// control that is disabled or hidden (itself or through a parent) are ignored;
// a model may let them reach controls that are merely hidden, never disabled
// ones (ControlModel::setHiddenReachable).
//
// An edit whose text a handler refused (not hexadecimal, out of range) is
// marked, plain state the view shows, until a handler accepts its text.
//
// An up-down and its edit show one number: a number written into the edit
// (typed or by code) within the up-down's range is the up-down's position,
// and an arrow steps from the number the edit shows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/shape_mark.h"

namespace z3u70 {

enum class Kind {
  PageControl,
  TabSheet,
  Panel,
  GroupBox,
  Label,
  Button,
  CheckBox,
  RadioButton,
  RadioGroup,
  TrackBar,
  Edit,
  UpDown,
  ComboBox,
  Memo,
  Shape,
  ProgressBar,
  StatusBar,
  MenuItem,
  SpinButton,
  // A window of its own beside the main one (push switches, Adjust
  // Parameter): a root whose children are its controls. Its being shown is
  // the view's business; its controls work whether it is shown or not.
  Form,
};

const char* kindName(Kind k);

// Edits count their length limit in characters, and their text is UTF-8
// (half-width katakana are three bytes each): the first `chars` characters,
// and the number of characters.
std::string utf8Prefix(const std::string& text, int chars);
int utf8Length(const std::string& text);

class ControlModel;

class Control {
 public:
  Control(ControlModel& model, Kind kind, std::string name);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  Control* parent() const { return parent_; }
  const std::vector<Control*>& children() const { return children_; }
  void setParent(Control* parent);

  // --- plain state -------------------------------------------------------
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool visible() const { return visible_; }
  void setVisible(bool on);
  // Enabled and visible, and so are all the parents: a user can reach it.
  // Visibility does not count while the model lets hidden controls be reached.
  bool reachable() const;
  bool marked() const { return marked_; }
  void setMarked(bool on);

  // --- check boxes and radio buttons --------------------------------------
  bool checked() const { return checked_; }
  void setChecked(bool on);

  // --- radio groups and combo boxes ---------------------------------------
  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items);
  void insertItem(int index, const std::string& item);
  void deleteItem(int index);
  int itemIndex() const { return itemIndex_; }
  void setItemIndex(int index);
  int columns() const { return columns_; }
  void setColumns(int c);

  // --- track bars, up-downs, progress bars --------------------------------
  int position() const { return position_; }
  void setPosition(int p);
  int min() const { return min_; }
  int max() const { return max_; }
  void setMin(int v);
  void setMax(int v);
  int tickFrequency() const { return tickFrequency_; }
  void setTickFrequency(int v);
  int pageSize() const { return pageSize_; }
  void setPageSize(int v);
  bool wrap() const { return wrap_; }
  void setWrap(bool w) { wrap_ = w; }
  int increment() const { return increment_; }
  void setIncrement(int i) { increment_ = i; }
  // Up-down: the least number of digits it writes into its edit, zero
  // padded (0: as many as the number has).
  int digits() const { return digits_; }
  void setDigits(int d) { digits_ = d; }
  // Up-down: its position as it writes it into its edit.
  std::string positionText() const;
  // The edit whose text an up-down writes.
  Control* associate() const { return associate_; }
  void setAssociate(Control* edit);
  // The up-down that writes this edit's text, if any.
  Control* upDown() const { return upDown_; }

  // --- edits and memos -----------------------------------------------------
  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  int maxLength() const { return maxLength_; }
  void setMaxLength(int n);
  char passwordChar() const { return passwordChar_; }
  void setPasswordChar(char c);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool r);
  // Memo lines (the text joined with CR LF is `text`).
  std::vector<std::string> lines() const;
  void setLines(const std::vector<std::string>& lines);
  void addLine(const std::string& line);

  // --- status bar panels --------------------------------------------------
  struct StatusPanel {
    int width = 50;
    std::string text;
  };
  const std::vector<StatusPanel>& panels() const { return panels_; }
  void setPanelWidths(const std::vector<int>& widths);
  void setPanelText(int index, const std::string& text);
  const std::string& panelText(int index) const;

  // --- page controls and tab sheets ---------------------------------------
  // Tab sheets of a page control, in index order.
  std::vector<Control*> pages() const;
  int activePage() const { return activePage_; }
  void setActivePage(int index);
  bool tabVisible() const { return tabVisible_; }
  void setTabVisible(bool on);

  // --- geometry (shapes, markers) -----------------------------------------
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void setBounds(int left, int top, int width, int height);
  // Marks drawn over a shape (shape_mark.h); plain state.
  const std::vector<ShapeMark>& marks() const { return marks_; }
  void setMarks(std::vector<ShapeMark> marks);

  // --- handlers -------------------------------------------------------------
  std::function<void()> onChange;
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void()> onMouseDown;
  std::function<void()> onMouseUp;
  // Up-down buttons: +1 for up, -1 for down; spin buttons likewise.
  std::function<void(int)> onStep;
  // Key typed into an edit; the handler may replace the key with 0 to drop it.
  std::function<void(char&)> onKeyPress;

  // Runs the click handler as the toolkit's Click() does.
  void click();

  // --- user actions (what the view calls) ---------------------------------
  void userClick();
  void userDblClick();
  void userMouseDown();
  void userMouseUp();
  // The mouse button went up away from the control: the mouse-up handler
  // runs (a drive started on mouse-down must stop), but it is no click.
  void userMouseUpOutside();
  // Mouse-up at (x, y) in the control's own coordinates (a click on a
  // picture); the handlers read the point from mouseX()/mouseY().
  void userMouseUpAt(int x, int y);
  int mouseX() const { return mouseX_; }
  int mouseY() const { return mouseY_; }
  // A key typed while the control has the focus: the key handler may replace
  // the character (0 drops it). Returns the character to be applied.
  char userKeyPress(char key);
  void userSetChecked(bool on);
  void userSelect(int index);
  void userSetPosition(int p);
  void userSetText(const std::string& t);
  void userStep(int direction);
  void userSelectPage(int index);

  // What a user's change of a check box, radio group, combo box, track bar
  // or up-down (with its edit's text) moved it from; putBack shows it again
  // without running a handler (the command the change was to send could
  // not go out, and a handler would only try again).
  struct Held {
    bool checked = false;
    int itemIndex = -1;
    int position = 0;
    std::string text;
  };
  Held held() const;
  void putBack(const Held& h);
  bool canPutBack() const;

  // Generic value for table-driven tests and the view: the check state,
  // item index, position or nothing, by kind.
  int value() const;

 private:
  friend class ControlModel;  // takes a refused user change back
  void changed();
  void runHandler(const std::function<void()>& h);
  void applyPosition(int p, bool runsHandler);
  // An edit's number moves its up-down (silently: the text stays as it is).
  void followEdit();

  ControlModel& model_;
  Kind kind_;
  std::string name_;
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  std::string caption_;
  bool enabled_ = true;
  bool visible_ = true;
  bool marked_ = false;
  bool checked_ = false;
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  int columns_ = 1;
  int position_ = 0;
  int min_ = 0;
  int max_ = 10;
  int tickFrequency_ = 1;
  int pageSize_ = 2;
  bool wrap_ = false;
  int increment_ = 1;
  int digits_ = 0;
  Control* associate_ = nullptr;
  Control* upDown_ = nullptr;
  std::string text_;
  int maxLength_ = 0;
  char passwordChar_ = 0;
  bool readOnly_ = false;
  std::vector<StatusPanel> panels_;
  int activePage_ = -1;
  bool tabVisible_ = true;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::vector<ShapeMark> marks_;
  int mouseX_ = 0, mouseY_ = 0;
};

}  // namespace z3u70
