// The English translation file: every Japanese text of the sources has a
// finished English gloss free of Japanese script, keeps the number a message
// puts in, and is what the program built in carries. A Japanese text added
// to the sources without being marked, extracted and glossed fails here.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/qt/qt_translations.h"
#include "qt/qt_app.h"
#include "support/japanese_script.h"

namespace z3u70 {
namespace {

using testing::hasJapaneseScript;
using testing::qtApp;

// One .ts message holds the context it was read under, its source and translation text, and the
// translation's type attribute, which is empty when finished.
struct Message {
  std::string context, source, translation, type;
};

std::vector<Message> readTs(const std::string& path) {
  QFile f(QString::fromStdString(path));
  // A file that fails to open is reported, and whatever was read is still returned.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
  QXmlStreamReader xml(&f);
  std::vector<Message> out;
  std::string context;
  Message m;
  // Elements arrive in document order: a context's name comes before its messages, and a message's
  // translation follows its source, so the translation closes each record.
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText().toStdString();
    } else if (xml.name() == u"message") {
      // A fresh record per message keeps text from the previous message out of it.
      m = Message{context, {}, {}, {}};
    } else if (xml.name() == u"source") {
      m.source = xml.readElementText().toStdString();
    } else if (xml.name() == u"translation") {
      // Attributes belong to the start element, so the type must be read before readElementText
      // moves past it.
      m.type = xml.attributes().value("type").toString().toStdString();
      m.translation = xml.readElementText().toStdString();
      out.push_back(m);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return out;
}

std::string tsPath() {
  std::string path(Z3U70_SOURCE_DIR);  // appended: see bin() in tests/camsim/child_process.h
  return path.append("/translations/z3u70_en.ts");
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  // Matches do not overlap, because the search resumes after each one. "%d%d" counts 2 and "%%d"
  // counts 1.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(TranslationFile, EveryJapaneseTextHasAFinishedEnglishGlossThatTheProgramCarries) {
  qtApp();
  const Translations english(Language::English);
  ASSERT_TRUE(english.loaded());
  const auto messages = readTs(tsPath());
  int japanese = 0;
  for (const auto& m : messages) {
    if (!hasJapaneseScript(m.source)) continue;
    ++japanese;
    SCOPED_TRACE(m.context + ": " + m.source);
    EXPECT_EQ(m.type, "") << "unfinished, vanished or obsolete";
    EXPECT_FALSE(m.translation.empty());
    EXPECT_FALSE(hasJapaneseScript(m.translation)) << m.translation;
    EXPECT_EQ(countOf(m.translation, "%d"), countOf(m.source, "%d")) << "the number keeps its place";
    // translate looks the text up through the application's installed translators. The answer for
    // this context and source must equal the gloss in the .ts.
    EXPECT_EQ(QCoreApplication::translate(m.context.c_str(), m.source.c_str()).toStdString(), m.translation)
        << "built into the program";
  }
  EXPECT_GT(japanese, 0);
}

// What a string literal of the sources holds, escapes aside.
std::vector<std::string> japaneseLiterals(const std::filesystem::path& file) {
  // The file is read as raw bytes, so a literal's UTF-8 compares byte for byte with the .ts
  // source.
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  // The pattern matches a double quote, then any run of characters other than quote, backslash or
  // newline, or backslash pairs, then the closing quote. Group 1 is the text inside, with escapes
  // kept as written.
  static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
    if (hasJapaneseScript((*it)[1].str())) out.push_back((*it)[1].str());
  return out;
}

TEST(TranslationFile, EveryJapaneseTextOfTheSourcesIsInIt) {
  // This takes every source in the .ts, Japanese or not; a literal passes if its exact text is one
  // of them.
  std::set<std::string> sources;
  for (const auto& m : readTs(tsPath())) sources.insert(m.source);
  int seen = 0;
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(std::filesystem::path(Z3U70_SOURCE_DIR) / "src")) {
    const auto ext = e.path().extension();
    // Only C++ sources and headers under src are scanned.
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    for (const auto& s : japaneseLiterals(e.path())) {
      ++seen;
      EXPECT_TRUE(sources.count(s)) << e.path().string() << ": \"" << s
                                    << "\" is not marked for translation (trText or Z3U70_TR_NOOP), or the "
                                       ".ts was not refreshed (target z3u70_lupdate)";
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace z3u70
