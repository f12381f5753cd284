// Text as a JSON string: what a strict reader makes of it is the text
// itself, or, for bytes that are not UTF-8, the text with U+FFFD in their
// place.
#include <gtest/gtest.h>

#include "cli/control_text.h"
#include "support/json_reader.h"

namespace z3u70::cli {
namespace {

using testing::JsonReader;

TEST(JsonString, AStrictReaderGetsTheTextBack) {
  const struct {
    std::string text;
    std::string reads;    // what the reader gets back
    const char* written;  // the literal, where its form matters
  } rows[] = {
      {"plain", "plain", "\"plain\""},
      {"", "", "\"\""},
      {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\cam\\a.dat", "C:\\cam\\a.dat", "\"C:\\\\cam\\\\a.dat\""},
      {"two\nlines\r\tend", "two\nlines\r\tend", "\"two\\nlines\\r\\tend\""},
      {std::string("nul\0bell\a", 9), std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
      {"\x1f\x7f", "\x1f\x7f", nullptr},
      {"Prüfplatz 3", "Prüfplatz 3", "\"Prüfplatz 3\""},  // UTF-8 passes as it is
      {"ｶﾒﾗ 検査 📷", "ｶﾒﾗ 検査 📷", "\"ｶﾒﾗ 検査 📷\""},
      // Bytes that are not UTF-8: a Latin-1 name, a sequence cut short, an
      // overlong '/', a surrogate, a stray continuation byte.
      {"b\xe4r.dat", "b\xef\xbf\xbdr.dat", nullptr},
      {"end\xe2\x82", "end\xef\xbf\xbd\xef\xbf\xbd", nullptr},
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", nullptr},
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", nullptr},
      {"\x80x", "\xef\xbf\xbdx", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.text));
    const std::string literal = jsonString(row.text);
    if (row.written) EXPECT_EQ(literal, row.written);
    JsonReader reader;
    const auto v = reader.read(literal);
    ASSERT_TRUE(v) << reader.error() << ": " << literal;
    EXPECT_EQ(v->text, row.reads);
  }
}

}  // namespace
}  // namespace z3u70::cli
