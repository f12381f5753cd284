// Values built as JSON and written on one line: whatever bytes a file name
// or a camera's text brings, deep in an array or an object, as key or as
// value, a strict reader takes the line, and each byte that is not UTF-8
// reads as one U+FFFD, as a string alone does.
#include "cli/json_text.h"

#include <gtest/gtest.h>

#include "support/json_reader.h"

namespace z3u70::cli {
namespace {

using testing::JsonReader;

const std::string kBad[] = {
    "b\xe4r.dat",                  // Latin-1
    "end\xe2\x82",                 // a sequence cut short at the end
    "\xed\xa0\x80",                // a surrogate
    std::string("\b\f\x1f\0", 4),  // control characters the library writes in forms of its own
};

TEST(JsonText, BytesThatAreNotUtf8ReadTheSameWhereverTheyStand) {
  for (const auto& bad : kBad) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    JsonReader alone;
    const auto expected = alone.read(jsonString(bad));
    ASSERT_TRUE(expected) << alone.error();

    Json v = Json::object();
    v["first"] = 1;
    v["files"] = Json::array({Json{{"path", bad}, {bad, true}}});
    v["last"] = bad;
    std::string line;
    ASSERT_NO_THROW(line = jsonText(v));
    JsonReader reader;
    const auto got = reader.read(line);
    ASSERT_TRUE(got) << reader.error() << ": " << line;
    ASSERT_EQ(got->members.size(), 3u);
    EXPECT_EQ(got->members[0].first, "first") << "keys keep the order they were put in";
    EXPECT_EQ(got->get("last")->text, expected->text);
    const auto& file = got->get("files")->items.at(0);
    EXPECT_EQ(file.get("path")->text, expected->text);
    ASSERT_EQ(file.members.size(), 2u);
    EXPECT_EQ(file.members[1].first, expected->text) << "a key is mended as a value is";
  }
}

}  // namespace
}  // namespace z3u70::cli
