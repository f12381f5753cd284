#pragma once
// The command line's JSON: values built with nlohmann::json, keys kept in
// the order they were put in, written on one line in one place.
#include <nlohmann/json.hpp>
#include <string>

namespace z3u70::cli {

using Json = nlohmann::ordered_json;

// A value as JSON text on one line, without spaces: quotes, backslashes
// and control characters escaped, UTF-8 as it is, and each byte that is not
// UTF-8 (a file name from a system of another encoding, a camera's title)
// as U+FFFD, so that the text is JSON whatever bytes went in.
std::string jsonText(const Json& value);

// A string as a JSON string literal (jsonText of the string).
std::string jsonString(const std::string& s);

}  // namespace z3u70::cli
