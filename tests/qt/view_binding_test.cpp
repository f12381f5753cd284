// The generated view against a small table of its own: model writes show in
// the widgets without coming back as user actions, user input reaches the
// handlers through the model, and the page strip keeps the model's indices.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>
#include <stdexcept>

#include "platform/qt/qt_event_loop.h"
#include "qt/qt_app.h"
#include "ui/control_model.h"
#include "ui/qt/main_view.h"
#include "ui/qt/spin_button.h"

namespace z3u70 {
namespace {

using testing::qtApp;

// The window is small enough to test each kind once. It has a menu with a hidden item, a top panel
// whose up-down writes IdEdit, four tab sheets with the widgets on Sheet1, and a four-panel status
// bar.
std::vector<ControlDef> smallWindow() {
  using K = Kind;
  // IdUpDown runs 0 to 255 starting from 1 and wraps. LensBar runs 0x1000 to 0x229B and shows its
  // value in hex. Hex takes two typed characters.
  return {
      {.kind = K::MenuItem, .name = "File", .caption = "&File"},
      {.kind = K::MenuItem, .name = "Load", .parent = "File", .caption = "&Load"},
      {.kind = K::MenuItem, .name = "Secret", .parent = "File", .caption = "Secret", .visible = false},
      {.kind = K::Panel, .name = "Top"},
      {.kind = K::Button, .name = "Go", .parent = "Top", .caption = "Go", .row = 0, .col = 0},
      {.kind = K::Edit,
       .name = "IdEdit",
       .parent = "Top",
       .caption = "ID",
       .maxLength = 3,
       .row = 0,
       .col = 1},
      {.kind = K::UpDown,
       .name = "IdUpDown",
       .parent = "Top",
       .min = 0,
       .max = 255,
       .position = 1,
       .wrap = true,
       .associate = "IdEdit",
       .row = 0,
       .col = 2},
      {.kind = K::PageControl, .name = "Pages"},
      {.kind = K::TabSheet, .name = "Sheet0", .parent = "Pages", .caption = "Zero"},
      {.kind = K::TabSheet, .name = "Sheet1", .parent = "Pages", .caption = "One"},
      {.kind = K::TabSheet, .name = "Sheet2", .parent = "Pages", .caption = "Two"},
      {.kind = K::TabSheet, .name = "Sheet3", .parent = "Pages", .caption = "Three"},
      {.kind = K::Panel, .name = "Body", .parent = "Sheet1"},
      {.kind = K::CheckBox, .name = "Check", .parent = "Body", .caption = "Check"},
      {.kind = K::RadioGroup,
       .name = "Mode",
       .parent = "Body",
       .caption = "Mode",
       .items = {"A", "B", "C"},
       .columns = 2},
      {.kind = K::TrackBar, .name = "Bar", .parent = "Body", .caption = "Level", .min = 0, .max = 20},
      {.kind = K::TrackBar,
       .name = "LensBar",
       .parent = "Body",
       .min = 0x1000,
       .max = 0x229B,
       .hexValue = true},
      {.kind = K::ComboBox, .name = "Pick", .parent = "Body", .items = {"x", "y"}},
      {.kind = K::Edit, .name = "Hex", .parent = "Body", .maxLength = 2},
      {.kind = K::Memo, .name = "Log", .parent = "Body", .readOnly = true},
      {.kind = K::Button, .name = "Drive", .parent = "Body", .caption = "Drive"},
      {.kind = K::StatusBar, .name = "Status", .panelWidths = {150, 200, 200, 40}},
  };
}

// The fixture builds the model from smallWindow and counts every handler run per control name. It
// then shows a view on page 1, so Body's widgets are on screen.
class ViewBinding : public ::testing::Test {
 protected:
  ViewBinding() : model(smallWindow()) {
    qtApp();
    for (Control* c : model.all()) {
      const std::string n = c->name();
      // Each handler only counts, keyed by the name captured by value. Tests read the maps to see
      // how often the model called back.
      c->onClick = [this, n] { ++clicks[n]; };
      c->onChange = [this, n] { ++changes[n]; };
      c->onMouseDown = [this, n] { ++downs[n]; };
      c->onMouseUp = [this, n] { ++ups[n]; };
    }
    // Page 1 is chosen before the view exists, so the view opens on Sheet1, where Body and its
    // widgets sit.
    model["Pages"].setActivePage(1);
    view = std::make_unique<MainView>(model);
    view->show();
    // This lets the shown window settle before any test acts on it.
    QCoreApplication::processEvents();
  }
  // One test installs a handler that captures a local vector, so the handler is removed here
  // before later tests run.
  ~ViewBinding() override { QtEventLoop::setUncaughtHandler(nullptr); }

  // The counts are cleared between table cases, so each case starts at zero.
  void resetCounts() {
    clicks.clear();
    changes.clear();
    downs.clear();
    ups.clear();
  }
  template <class W>
  W* w(const std::string& name) {
    // A missing widget is recorded as a failure, and null is returned.
    auto* p = view->widgetAs<W>(name);
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  QRadioButton* modeButton(const QString& text) {
    // Buttons are looked up by text each time, so buttons made by setItems are found too.
    for (auto* r : w<QWidget>("Mode")->findChildren<QRadioButton*>())
      if (r->text() == text) return r;
    ADD_FAILURE() << "no radio button " << text.toStdString();
    return nullptr;
  }
  QTabWidget* tabs() { return w<QTabWidget>("Pages"); }
  QStringList tabTexts() {
    QStringList out;
    for (int i = 0; i < tabs()->count(); ++i) out << tabs()->tabText(i);
    return out;
  }

  ControlModel model;
  std::map<std::string, int> clicks, changes, downs, ups;
  std::unique_ptr<MainView> view;
};

TEST_F(ViewBinding, ModelWritesShowWithoutComingBackAsUserActions) {
  struct Case {
    const char* what;
    std::function<void()> write;
    std::function<bool()> shown;
    std::function<int()> handlerRuns;
  };
  // Each case's count must be 1. The model's own write may run its handler once, and the widget's
  // update must not feed back a second run.
  const std::vector<Case> cases = {
      {"check box", [&] { model["Check"].setChecked(true); },
       [&] { return w<QCheckBox>("Check")->isChecked(); }, [&] { return clicks["Check"]; }},
      {"radio group", [&] { model["Mode"].setItemIndex(2); }, [&] { return modeButton("C")->isChecked(); },
       [&] { return clicks["Mode"]; }},
      {"track bar", [&] { model["Bar"].setPosition(7); },
       [&] {
         // The bar's value label shows the position in decimal.
         return w<QSlider>("Bar")->value() == 7 && view->findChild<QLabel*>("Bar.value")->text() == "7";
       },
       [&] { return changes["Bar"]; }},
      // A bar that writes a hex edit shows its value in the edit's form.
      {"track bar shown in hex", [&] { model["LensBar"].setPosition(0x1A2B); },
       [&] { return view->findChild<QLabel*>("LensBar.value")->text() == "1A2B"; },
       [&] { return changes["LensBar"]; }},
      // Code sets a combo box silently.
      {"combo box", [&] { model["Pick"].setItemIndex(1); },
       [&] { return w<QComboBox>("Pick")->currentIndex() == 1; }, [&] { return changes["Pick"] + 1; }},
      // The length limit is the user's: text from code is shown whole.
      {"edit, longer than its limit", [&] { model["Hex"].setText("ABCD"); },
       [&] { return w<QLineEdit>("Hex")->text() == "ABCD"; }, [&] { return changes["Hex"]; }},
      {"memo lines", [&] { model["Log"].setText("one\r\ntwo\r\n"); },
       [&] { return w<QPlainTextEdit>("Log")->toPlainText() == "one\ntwo\n"; },
       [&] { return changes["Log"]; }},
      // An up-down moved by code writes its edit, whose handler runs once.
      {"up-down", [&] { model["IdUpDown"].setPosition(42); },
       [&] { return w<QLineEdit>("IdEdit")->text() == "42"; },
       [&] { return changes["IdEdit"] + clicks["IdUpDown"]; }},
      {"status panel", [&] { model["Status"].setPanelText(2, "A0600000"); },
       [&] { return view->findChild<QLabel*>("Status.panel2")->text() == "A0600000"; }, [] { return 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetCounts();
    c.write();
    // Events are processed first, so updates queued by the write reach the widgets before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.shown());
    EXPECT_EQ(c.handlerRuns(), 1);
  }
}

TEST_F(ViewBinding, EnabledVisibleAndCaptionFollowTheModel) {
  auto* go = w<QPushButton>("Go");
  // Caption, enabled and visible writes show at once, without processing events.
  model["Go"].setCaption("Stop");
  EXPECT_EQ(go->text(), "Stop");
  model["Go"].setEnabled(false);
  EXPECT_FALSE(go->isEnabled());
  model["Go"].setVisible(false);
  EXPECT_FALSE(go->isVisible());
  model["Go"].setVisible(true);
  EXPECT_TRUE(go->isVisible());
  // Secret starts hidden, from its table row's visible false.
  EXPECT_FALSE(view->action("Secret")->isVisible());
  model["Secret"].setVisible(true);
  EXPECT_TRUE(view->action("Secret")->isVisible());
  // Replacing the items gives the group a button for each new item.
  model["Mode"].setItems({"P", "Q"});
  EXPECT_NE(modeButton("Q"), nullptr);
}

TEST_F(ViewBinding, UserInputReachesTheHandlersThroughTheModel) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool()> modelState;
    std::function<int()> handlerRuns;
    // Keystrokes and similar inputs run handlers a different number of times per input, so each
    // case states its own count.
    int expectedRuns;
  };
  // The combo case emits activated, the signal Qt sends for a user's pick, rather than setting the
  // index from code. Typing 7F is two keystrokes and two changes. The up arrow moves IdUpDown from
  // 1 to 2 and writes "2" into IdEdit. The page tab case uses strip index 3 because no tab is
  // hidden yet, so strip and page indices agree.
  const std::vector<Case> cases = {
      {"button", [&] { QTest::mouseClick(w<QPushButton>("Go"), Qt::LeftButton); }, [] { return true; },
       [&] { return clicks["Go"]; }, 1},
      {"button by keyboard", [&] { QTest::keyClick(w<QPushButton>("Go"), Qt::Key_Space); },
       [] { return true; }, [&] { return clicks["Go"]; }, 1},
      {"check box", [&] { QTest::mouseClick(w<QCheckBox>("Check"), Qt::LeftButton); },
       [&] { return model["Check"].checked(); }, [&] { return clicks["Check"]; }, 1},
      // On its circle: a stretched radio button takes clicks on its circle and text only.
      {"radio group item", [&] { QTest::mouseClick(modeButton("B"), Qt::LeftButton, {}, QPoint(6, 8)); },
       [&] { return model["Mode"].itemIndex() == 1; }, [&] { return clicks["Mode"]; }, 1},
      {"track bar", [&] { QTest::keyClick(w<QSlider>("Bar"), Qt::Key_Right); },
       [&] { return model["Bar"].position() == 1; }, [&] { return changes["Bar"]; }, 1},
      {"combo box", [&] { emit w<QComboBox>("Pick")->activated(1); },
       [&] { return model["Pick"].itemIndex() == 1; }, [&] { return changes["Pick"]; }, 1},
      // An edit's change handler runs on every keystroke.
      {"edit", [&] { QTest::keyClicks(w<QLineEdit>("Hex"), "7F"); },
       [&] { return model["Hex"].text() == "7F"; }, [&] { return changes["Hex"]; }, 2},
      {"menu item", [&] { view->action("Load")->trigger(); }, [] { return true; },
       [&] { return clicks["Load"]; }, 1},
      {"up-down arrow", [&] { w<SpinButton>("IdUpDown")->upButton()->click(); },
       [&] { return model["IdUpDown"].position() == 2 && model["IdEdit"].text() == "2"; },
       [&] { return changes["IdEdit"]; }, 1},
      {"page tab", [&] { tabs()->tabBar()->setCurrentIndex(3); },
       [&] { return model["Pages"].activePage() == 3; }, [&] { return changes["Pages"]; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetCounts();
    c.act();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.modelState());
    EXPECT_EQ(c.handlerRuns(), c.expectedRuns);
  }
}

TEST_F(ViewBinding, DisabledParentDisablesItsChildren) {
  auto* check = w<QCheckBox>("Check");
  // Disabling the panel reaches the check box. The click is dropped before it reaches the model,
  // which stays unchecked with no click counted.
  model["Body"].setEnabled(false);
  EXPECT_FALSE(check->isEnabled());
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_FALSE(model["Check"].checked());
  EXPECT_EQ(clicks["Check"], 0);

  // Enabling the panel again restores the child, and the same click now reaches the model.
  model["Body"].setEnabled(true);
  EXPECT_TRUE(check->isEnabled());
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_TRUE(model["Check"].checked());
}

TEST_F(ViewBinding, HiddenTabsLeaveTheStripWhilePageIndicesStay) {
  // Hiding two sheets leaves strip indices 0 and 1 for pages 1 and 3. The view maps between the
  // two in both directions.
  model["Sheet0"].setTabVisible(false);
  model["Sheet2"].setTabVisible(false);
  EXPECT_EQ(tabTexts(), QStringList({"One", "Three"}));
  EXPECT_EQ(tabs()->currentIndex(), 0);  // page 1

  // A model write to page 3 moves the strip to index 1 without running the change handler.
  model["Pages"].setActivePage(3);
  EXPECT_EQ(tabs()->currentIndex(), 1);
  EXPECT_EQ(changes["Pages"], 0);

  tabs()->tabBar()->setCurrentIndex(0);  // the user picks "One"
  // Strip index 0 maps back to page 1, and the user's pick runs the handler.
  EXPECT_EQ(model["Pages"].activePage(), 1);
  EXPECT_EQ(changes["Pages"], 1);

  // Sheet2 returns to its place between One and Three, and the current tab stays One. Strip index
  // 2 is now page 3.
  model["Sheet2"].setTabVisible(true);
  EXPECT_EQ(tabTexts(), QStringList({"One", "Two", "Three"}));
  EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), "One");
  tabs()->tabBar()->setCurrentIndex(2);  // "Three"
  EXPECT_EQ(model["Pages"].activePage(), 3);
  EXPECT_EQ(changes["Pages"], 2);
}

TEST_F(ViewBinding, PageRefusedByTheModelSnapsBack) {
  model["Pages"].setEnabled(false);  // the link is busy: no page change
  // The user's pick is refused, and the strip returns to the model's page.
  tabs()->tabBar()->setCurrentIndex(3);
  EXPECT_EQ(model["Pages"].activePage(), 1);
  EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), "One");
  EXPECT_EQ(changes["Pages"], 0);
}

// A drive started on mouse-down must stop on mouse-up wherever the button
// is released; only a release on the button is a click.
TEST_F(ViewBinding, ButtonReleasedAwayStopsWithoutClicking) {
  // Each pass presses on the button's centre, then releases either there or 40 pixels past its
  // bottom right corner.
  for (bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "released on the button" : "released away from it");
    resetCounts();
    auto* drive = w<QPushButton>("Drive");
    const QPoint on = drive->rect().center();
    // This point lies beyond the button's rect, so the release is off the button.
    const QPoint away = drive->rect().bottomRight() + QPoint(40, 40);
    QTest::mousePress(drive, Qt::LeftButton, {}, on);
    QTest::mouseRelease(drive, Qt::LeftButton, {}, inside ? on : away);
    EXPECT_EQ(downs["Drive"], 1);
    EXPECT_EQ(ups["Drive"], 1);
    EXPECT_EQ(clicks["Drive"], inside ? 1 : 0);
  }
}

TEST_F(ViewBinding, KeyHandlerMayReplaceOrDropTypedKeys) {
  // The handler may rewrite the key in place, or set it to 0 to drop it. "a1g" becomes A, then 1,
  // then nothing, so both model and widget read A1. Backspace passes through unchanged.
  model["Hex"].onKeyPress = [](char& k) {
    if (k >= 'a' && k <= 'f') k = static_cast<char>(k - 'a' + 'A');
    const bool hex = (k >= '0' && k <= '9') || (k >= 'A' && k <= 'F');
    if (!hex && k != '\b') k = 0;
  };
  QTest::keyClicks(w<QLineEdit>("Hex"), "a1g");
  EXPECT_EQ(model["Hex"].text(), "A1");
  EXPECT_EQ(w<QLineEdit>("Hex")->text(), "A1");
}

TEST_F(ViewBinding, NumberTypedIntoTheUpDownsEditMovesIt) {
  auto* edit = w<QLineEdit>("IdEdit");
  // Selecting all makes the typed text replace the starting "1". Each keystroke's text, 2, 20 and
  // 200, is a number within 0 to 255, so the position follows it.
  edit->selectAll();
  QTest::keyClicks(edit, "200");
  EXPECT_EQ(model["IdUpDown"].position(), 200);
  // The up key steps the position by one and writes the new value back into the edit.
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(model["IdUpDown"].position(), 201);
  EXPECT_EQ(edit->text(), "201");
  // Text that is no number in range leaves the position alone.
  edit->selectAll();
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(model["IdUpDown"].position(), 201);
}

TEST_F(ViewBinding, ExceptionFromAHandlerIsShownAndTheViewCarriesOn) {
  std::vector<std::string> shown;
  // Exceptions thrown from handlers during event delivery go to this handler, which records their
  // messages.
  QtEventLoop::setUncaughtHandler([&](const std::exception& e) { shown.push_back(e.what()); });
  model["Go"].onClick = [this] {
    ++clicks["Go"];
    throw std::runtime_error("通信が開始されていない。");
  };
  // The second click is still delivered after the first one threw, and both messages reach the
  // handler.
  QTest::mouseClick(w<QPushButton>("Go"), Qt::LeftButton);
  QTest::mouseClick(w<QPushButton>("Go"), Qt::LeftButton);
  EXPECT_EQ(clicks["Go"], 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"通信が開始されていない。", "通信が開始されていない。"}));
}

TEST_F(ViewBinding, StatusBarPanelsKeepTheirWidths) {
  // The panel is filled first, so its width is checked while it holds long text.
  model["Status"].setPanelText(1, std::string(28, '0'));
  QCoreApplication::processEvents();
  const int widths[] = {150, 200, 200, 40};
  for (int i = 0; i < 4; ++i) {
    auto* panel = view->findChild<QLabel*>(QString("Status.panel%1").arg(i));
    ASSERT_NE(panel, nullptr);
    // Widths come from the table, scaled by the view, so long text does not widen a panel.
    EXPECT_EQ(panel->width(), view->scaled(widths[i])) << i;
  }
  // A command's payload, 28 hexadecimal digits, fits its panel whole.
  auto* payload = view->findChild<QLabel*>("Status.panel1");
  // The text's drawn width must fit inside the panel's content area, so none of it is cut.
  EXPECT_LE(payload->fontMetrics().horizontalAdvance(payload->text()), payload->contentsRect().width());
}

}  // namespace
}  // namespace z3u70
