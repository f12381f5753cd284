#pragma once
// The language the tool speaks: the camera maker's own texts (Japanese and
// English as written), or those texts with every Japanese one in English.
// Both programs choose it once at start: --lang, else the system's locale.
#include <memory>

#include "platform/translate.h"

class QTranslator;

namespace z3u70 {

// Japanese when the system's locale (LC_ALL, LC_MESSAGES, LANG) is Japanese,
// English for every other.
Language systemLanguage();

// While it lives, the application's widgets and the logic's messages
// (trText) are in `language`: for English the translation built into the
// program is installed into both; for Japanese nothing is, and every text
// shows as written. Needs the application object.
class Translations {
 public:
  explicit Translations(Language language);
  ~Translations();
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  // The English translation is in use (false for Japanese, or if the built-in
  // translation could not be read, when the source texts show).
  bool loaded() const { return translator_ != nullptr; }

 private:
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace z3u70
