/*
 * Keeps the one installed translator and falls back to the source text whenever there is no
 * translator or it returns nothing.
 */
#include "platform/translate.h"

namespace z3u70 {

namespace {
TextTranslator& installed() {
  static TextTranslator t;
  return t;
}
}  // namespace

void setTextTranslator(TextTranslator translator) {
  installed() = std::move(translator);
}

std::string trText(const char* context, const char* source) {
  // An empty function, as before any setTextTranslator, goes straight to the source.
  if (const auto& t = installed()) {
    std::string shown = t(context, source);
    if (!shown.empty()) return shown;
  }
  return source;
}

std::optional<Language> languageNamed(const std::string& name) {
  // Only exact, lower-case names match: "EN" or "en_US" gives nullopt.
  if (name == "en") return Language::English;
  if (name == "ja") return Language::Japanese;
  return std::nullopt;
}

}  // namespace z3u70
