/*
 * Chooses the tool's language from the system locale and, for English, installs the translation
 * built into the program into Qt and into the logic's text translator. The destructor takes both
 * out again.
 */
#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace z3u70 {

namespace {
// Built from translations/z3u70_en.ts into the program's resources.
constexpr const char* kEnglish = ":/i18n/z3u70_en.qm";
}  // namespace

Language systemLanguage() {
  return QLocale::system().language() == QLocale::Japanese ? Language::Japanese : Language::English;
}

Translations::Translations(Language language) {
  // For Japanese, or when loading or installing fails, translator_ stays null, so loaded() is
  // false and the destructor does nothing.
  if (language == Language::Japanese) return;
  auto t = std::make_unique<QTranslator>();
  if (!t->load(QString::fromLatin1(kEnglish)) || !QCoreApplication::installTranslator(t.get())) return;
  translator_ = std::move(t);
  setTextTranslator([](const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
  });
}

Translations::~Translations() {
  if (!translator_) return;
  // The logic's translator is cleared before the QTranslator is removed, so no trText call reaches
  // a translator that is gone.
  setTextTranslator({});
  QCoreApplication::removeTranslator(translator_.get());
}

}  // namespace z3u70
