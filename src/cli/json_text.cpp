#include "cli/json_text.h"

#include "status/text_format.h"

namespace z3u70::cli {

namespace {

// Each byte that does not start a whole UTF-8 sequence becomes U+FFFD on
// its own, a sequence cut short at the end included (the library would
// give such a tail a single U+FFFD).
std::string wellFormed(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto ch = static_cast<unsigned char>(s[i]);
    if (ch < 0x80) {
      out += s[i];
      continue;
    }
    const std::size_t n = utf8SequenceLength(s, i);
    out += n ? s.substr(i, n) : std::string("\xEF\xBF\xBD");  // U+FFFD
    if (n) i += n - 1;
  }
  return out;
}

bool isWellFormed(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) < 0x80) continue;
    const std::size_t n = utf8SequenceLength(s, i);
    if (!n) return false;
    i += n - 1;
  }
  return true;
}

// The same value with every string and key well-formed.
Json cleaned(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      return isWellFormed(s) ? v : Json(wellFormed(s));
    }
    case Json::value_t::array: {
      Json out = Json::array();
      for (const auto& e : v) out.push_back(cleaned(e));
      return out;
    }
    case Json::value_t::object: {
      Json out = Json::object();
      for (const auto& [k, e] : v.items()) out[wellFormed(k)] = cleaned(e);
      return out;
    }
    default: return v;
  }
}

}  // namespace

std::string jsonText(const Json& value) {
  // The replacing handler never meets a bad byte after cleaning; it stands
  // so that no text can make the dump throw.
  return cleaned(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string jsonString(const std::string& s) {
  return jsonText(Json(s));
}

}  // namespace z3u70::cli
