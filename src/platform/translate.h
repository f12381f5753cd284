#pragma once
// The texts a user reads, in the user's language. The logic keeps its texts
// as the camera maker wrote them and asks for the shown text at the moment it
// composes a message: trText(context, source), with one context per
// subsystem (the folder's name: "link", "transfer", "aflog", ...). Until a
// front end installs a translator the source comes back as it is, so the
// logic and its tests run on the source texts.
//
// A text kept in a table or a constant and translated later is marked with
// Z3U70_TR_NOOP(context, source), which is the source itself. lupdate
// extracts both forms (see the translations target in CMakeLists.txt):
// context and source must be string literals at the call.
#include <functional>
#include <optional>
#include <string>

#define Z3U70_TR_NOOP(context, source) source

namespace z3u70 {

// Returns the text to show for `source` in `context`; an empty result means
// "no translation" and the source is shown.
using TextTranslator = std::function<std::string(const char* context, const char* source)>;

// Replaces the translator (an empty one: the source texts). The front end
// sets it once the language is chosen, before anything is shown.
void setTextTranslator(TextTranslator translator);

std::string trText(const char* context, const char* source);

// The languages the tool speaks: the texts as the camera maker wrote them
// (Japanese, and English where they are English), or every Japanese one in
// English. The front ends install the translation (platform/qt).
enum class Language { Japanese, English };

// The names --lang takes, as a usage message lists them.
constexpr const char* kLanguageNames = "en or ja";

// "en" or "ja"; nullopt for any other name.
std::optional<Language> languageNamed(const std::string& name);

}  // namespace z3u70
