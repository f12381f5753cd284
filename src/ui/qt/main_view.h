#pragma once
// The main window, generated from the control model: menu bar, the top
// panel, the page control and the status bar, every control a widget bound
// to its model control. No widget is placed by hand: each container lays
// out its children on a grid by the row, column and span hints of the table.
// What is not on view is built when first needed: the contents of a page
// when it is first the page shown, those of a window of its own when it
// first opens (or when anything asks for one of their widgets), each bound
// to its model control and showing its current state from the start.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/control_model.h"

class QAction;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace z3u70 {

class ControlView;

class MainView : public QMainWindow {
 public:
  // The largest window this view grows to (pages scroll beyond it), chosen
  // so that the whole window fits a 1280 x 800 screen with its frame.
  static constexpr int kMaxWidth = 1264;
  static constexpr int kMaxHeight = 700;
  // The smallest the adjuster may make it: a 1024 x 600 service laptop's
  // screen holds it with its frame and the desktop's panels.
  static constexpr int kMinWidth = 640;
  static constexpr int kMinHeight = 400;

  explicit MainView(ControlModel& model, QWidget* parent = nullptr);
  ~MainView() override;

  ControlModel& model() const { return model_; }
  // The control's view, its page's or window's contents built first if
  // they are not yet.
  ControlView* view(const std::string& name);
  // The control's own widget (nullptr for menu items and unknown names),
  // built as view() builds it.
  QWidget* widget(const std::string& name);
  template <class W>
  W* widgetAs(const std::string& name) {
    return qobject_cast<W*>(widget(name));
  }
  // Whether the control's widget exists yet (builds nothing).
  bool isBuilt(const std::string& name) const { return builtView(name) != nullptr; }
  // Builds the widgets inside a page (TabSheet) or a window of its own
  // (Form), once; the page control asks for the page it is about to show.
  void buildContents(const Control& holder);
  // The action of a menu item (for top-level menus: the menu's action).
  QAction* action(const std::string& name) const;

  // Sizes in the table are those of the original 96-dpi design with its
  // small font; this scales them to the font in use so texts still fit.
  int scaled(int designPixels) const;

  // Gives the keyboard focus to the control's widget (shown, enabled).
  void focusControl(const std::string& name);
  // Shows the window of a Form row (not modal), at the size its contents
  // need; it stays usable beside the main window.
  void showForm(const std::string& name);

  // Called when the user closes the window from its frame.
  std::function<void()> onCloseRequested;

  // Registration used by the control views.
  void registerAction(const std::string& name, QAction* action) { actions_[name] = action; }
  QMenu* menuFor(const std::string& name);
  void registerMenu(const std::string& name, QMenu* menu) { menus_[name] = menu; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  // The views of the controls in `batch` (in table order, parents first),
  // laid out and showing the model's state.
  void makeViews(const std::vector<Control*>& batch);
  ControlView* builtView(const std::string& name) const;
  void layOut(ControlView& container);
  // The drawn parts of pages that the table only gives a place: the mask
  // preview of "Easy2" and the plot of the "AF" page, each placed once its
  // page is built.
  void addPageExtras();
  void place(const std::string& container, const std::function<QWidget*(QWidget* parent, QSize size)>& make);
  // Open: the size the contents ask for. Grow: larger by as much as the
  // contents have grown, unless the adjuster has sized the window.
  enum class Fit { Open, Grow };
  void fitToContents(Fit fit);

  ControlModel& model_;
  std::map<const Control*, std::unique_ptr<ControlView>> views_;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;
  std::set<const Control*> builtHolders_;  // pages and windows whose contents exist
  std::set<std::string> extrasPlaced_;
  QWidget* central_ = nullptr;
  QVBoxLayout* centralLayout_ = nullptr;
  double scale_ = 1.0;
  bool refitPending_ = false;
  bool shownBefore_ = false;
  QSize lastHint_;    // the size the contents asked for when last fitted
  QSize fittedSize_;  // the size the window was given when last fitted
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace z3u70
