// The window in the technician's language. Under English no widget of any
// page or window shows Japanese script, and each DSP register keeps its
// number beside its gloss; under Japanese the camera maker's texts show as
// written. The file filters and the open error reach the user through the
// same choice.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <cerrno>

#include "platform/qt/qt_translations.h"
#include "platform/qt_widgets/qt_dialogs.h"
#include "qt/qt_app.h"
#include "support/harness.h"
#include "support/japanese_script.h"
#include "ui/qt/main_view.h"
#include "ui/tables.h"

namespace z3u70 {
namespace {

using testing::hasJapaneseScript;
using testing::qtApp;

// The window with every page a technician can reach: the service pages
// opened by the code, the "AF" page shown as --af-page shows it.
struct Window {
  explicit Window(Language language) : translations(language) {
    h.finishSequence();
    h["Title"].userDblClick();
    h["pwl"].userSetText("qxtp");
    h.w().showHiddenPage(tables::Af);
    h.finishSequence();
  }
  void showPage(int page) {
    h["PageControl1"].userSelectPage(page);
    h.finishSequence();
  }

  QApplication& app = qtApp();
  Translations translations;  // before the model and its view build anything
  testing::Harness h;
  MainView view{h.w().controls};
};

// Every text the window and its own windows show, each with where it is.
std::vector<std::string> shownTexts(MainView& view) {
  std::vector<std::string> out;
  auto add = [&out](const QObject* o, const char* what, const QString& text) {
    if (!text.isEmpty())
      out.push_back(o->objectName().toStdString() + " " + what + ": " + text.toStdString());
  };
  // Pages and windows are built when first shown: asking for each
  // control's widget builds them all, as showing each would.
  for (const Control* c : view.model().all()) view.widget(c->name());
  QList<QWidget*> widgets = view.findChildren<QWidget*>();
  widgets.prepend(&view);
  for (QWidget* w : widgets) {
    if (w->isWindow()) add(w, "window title", w->windowTitle());
    add(w, "tooltip", w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(w, "text", l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, "text", b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, "title", g->title());
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(w, "tab", t->tabText(i));
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      add(w, "placeholder", c->placeholderText());
      for (int i = 0; i < c->count(); ++i) add(w, "item", c->itemText(i));
    }
  }
  for (QAction* a : view.findChildren<QAction*>()) {
    add(a, "menu text", a->text());
    add(a, "tooltip", a->toolTip());
  }
  return out;
}

TEST(LanguageView, UnderEnglishNoWidgetOfAnyPageOrWindowShowsJapaneseScript) {
  Window w(Language::English);
  ASSERT_TRUE(w.translations.loaded());
  const auto texts = shownTexts(w.view);
  ASSERT_GT(texts.size(), 500u) << "the walk reached the pages";
  std::string japanese;
  for (const auto& t : texts)
    if (hasJapaneseScript(t)) japanese += t + "\n";
  EXPECT_EQ(japanese, "");
  // The service pages' tabs are among what was walked.
  auto* tabs = w.view.widgetAs<QTabWidget>("PageControl1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 8);
}

TEST(LanguageView, EachDspRegisterKeepsItsNumberAndOnlyTheJapaneseNamesChange) {
  for (Language language : {Language::English, Language::Japanese}) {
    SCOPED_TRACE(language == Language::English ? "en" : "ja");
    Window w(language);
    const auto& sources = w.h["DspAdr"].items();
    auto* list = w.view.widgetAs<QComboBox>("DspAdr");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), static_cast<int>(sources.size()));
    ASSERT_EQ(sources.size(), 247u);
    for (int i = 0; i < list->count(); ++i) {
      const std::string& source = sources[static_cast<std::size_t>(i)];
      const std::string shown = list->itemText(i).toStdString();
      SCOPED_TRACE(source);
      EXPECT_EQ(shown.substr(0, 3), source.substr(0, 3)) << "the register number leads";
      if (language == Language::Japanese || !hasJapaneseScript(source))
        EXPECT_EQ(shown, source);
      else
        EXPECT_FALSE(hasJapaneseScript(shown)) << shown;
    }
  }
}

TEST(LanguageView, TheSamePlacesShowTheGlossOrTheMakersText) {
  const struct {
    Language language;
    std::vector<std::pair<int, std::string>> dspItems;
    std::string copyFilter, afFilter;
    std::string openError;
  } cases[] = {
      {Language::English,
       {{0x05, "05 DSP filter"},
        {0x2A, "2A DSP Gped,CY base clip"},
        {0x38, "38 DSP C-MOD burst level"},
        {0x73, "73 DSP AWB coefficient"},
        {0x7B, "7B DSP AWB Bgain lower limit"}},
       "Data (*.dat);;All files (*.*)",
       "Data (*.txt);;All files (*.*)",
       "Cannot open the port, error code = " + std::to_string(EBUSY) + "\n"},
      {Language::Japanese,
       {{0x05, "05 DSP ﾌｨﾙﾀ"},
        {0x2A, "2A DSP Gped,CYﾍﾞｰｽｸﾘｯﾌﾟ"},
        {0x38, "38 DSP C-MOD ﾊﾞｰｽﾄﾚﾍﾞﾙ"},
        {0x73, "73 DSP AWB係数"},
        {0x7B, "7B DSP AWB Bgain下限"}},
       "データ(*.dat);;すべてのファイル (*.*)",
       "データ(*.txt);;全てのファイル (*.*)",
       "オープンエラー ErrorCode = " + std::to_string(EBUSY) + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.openError);
    Window w(c.language);
    auto* list = w.view.widgetAs<QComboBox>("DspAdr");
    ASSERT_NE(list, nullptr);
    for (const auto& [index, text] : c.dspItems) EXPECT_EQ(list->itemText(index).toStdString(), text);

    // The filters as the file dialog gets them: the adapter's form of what
    // the "Copy" and "AF" pages ask for (both dialogs cancelled).
    w.showPage(tables::Copy);
    w.h["CtopOK2"].userClick();
    ASSERT_FALSE(w.h.dialogs.saveFilters.empty());
    EXPECT_EQ(qtFileFilter(w.h.dialogs.saveFilters.back()), c.copyFilter);
    w.showPage(tables::Af);
    w.h["af_save"].userClick();
    EXPECT_EQ(qtFileFilter(w.h.dialogs.saveFilters.back()), c.afFilter);

    // The notice of a port that would not open (the window waits for it).
    testing::Harness refused(false);
    refused.line.setOpenRefused(true);
    refused.w().FormCreate();
    refused.settle();
    ASSERT_EQ(refused.dialogs.notices.size(), 1u);
    const std::string& said = refused.dialogs.notices[0].text;
    EXPECT_NE(said.find(c.openError), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace z3u70
