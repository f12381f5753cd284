/*
 * Parses the one JSON value a text holds into a JsonValue tree by recursive descent over a
 * string_view, with i_ as the only cursor. Each rule method returns false at the first refusal.
 * fail keeps only the first message, with the byte offset where the problem was found, so outer
 * rules that then give up do not overwrite it. Strings are checked as UTF-8 byte by byte, and
 * escapes are decoded to UTF-8.
 */
#pragma once
// A strict reader of JSON text (RFC 8259) for the tests that check what the
// tool writes as JSON: whatever a careful consumer would refuse (a raw
// control character in a string, a byte that is not UTF-8, a bad escape, a
// key given twice, anything after the value) is refused with where and why.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace z3u70::testing {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's value, or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // The member of an object, or nullptr.
  const JsonValue* get(const std::string& key) const {
    // A linear search. object refuses a repeated key, so at most one member matches.
    for (const auto& [k, v] : members)
      if (k == key) return &v;
    return nullptr;
  }
  bool isNull() const { return type == Type::Null; }
  bool isString() const { return type == Type::String; }
  bool isNumber() const { return type == Type::Number; }
};

class JsonReader {
 public:
  // The one value the text holds, or nullopt with `error()` saying why.
  std::optional<JsonValue> read(std::string_view text) {
    // All state is reset here, so one reader can read many texts in turn.
    s_ = text;
    i_ = 0;
    error_.clear();
    JsonValue v;
    space();
    if (!value(v, 0)) return std::nullopt;
    space();
    if (i_ != s_.size()) return fail("text after the value");
    return v;
  }
  const std::string& error() const { return error_; }

 private:
  // Keeps only the first reason. When value fails deep inside an array, the enclosing rules return
  // false without replacing that reason.
  std::nullopt_t fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at byte " + std::to_string(i_);
    return std::nullopt;
  }
  bool bad(const std::string& why) {
    fail(why);
    return false;
  }
  // Only the four JSON whitespace characters are skipped; a form feed or other control byte
  // between tokens is not skipped, so it is refused.
  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return bad("not a value");
    i_ += word.size();
    return true;
  }
  bool value(JsonValue& v, int depth) {
    // Bounds the recursion: the top value is depth 0, so a 66th nested bracket is refused.
    if (depth > 64) return bad("nested too deep");
    if (i_ >= s_.size()) return bad("the text ends where a value was due");
    switch (s_[i_]) {
      case '{': return object(v, depth);
      case '[': return array(v, depth);
      case '"': v.type = JsonValue::Type::String; return string(v.text);
      case 't':
        v.type = JsonValue::Type::Bool;
        v.boolean = true;
        return literal("true");
      case 'f': v.type = JsonValue::Type::Bool; return literal("false");
      case 'n': v.type = JsonValue::Type::Null; return literal("null");
      // Anything else, a stray letter included, goes to number, which refuses it as not a value at
      // its first byte.
      default: return number(v);
    }
  }
  bool object(JsonValue& v, int depth) {
    v.type = JsonValue::Type::Object;
    ++i_;
    space();
    // Handles an empty object. After a comma a key is due, so a trailing comma as in {"a":1,} is
    // refused.
    if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
    for (;;) {
      space();
      std::string key;
      if (i_ >= s_.size() || s_[i_] != '"') return bad("a key was due");
      if (!string(key)) return false;
      // The check runs before the member is added, so {"a":1,"a":2} fails on the second key.
      if (v.get(key)) return bad("the key \"" + key + "\" given twice");
      space();
      if (i_ >= s_.size() || s_[i_] != ':') return bad("':' was due");
      ++i_;
      space();
      JsonValue member;
      if (!value(member, depth + 1)) return false;
      v.members.emplace_back(std::move(key), std::move(member));
      space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
      return bad("',' or '}' was due");
    }
  }
  bool array(JsonValue& v, int depth) {
    v.type = JsonValue::Type::Array;
    ++i_;
    space();
    if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
    for (;;) {
      space();
      JsonValue item;
      // A trailing comma such as [1,] reaches value at the ']' and is refused as not a value.
      if (!value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
      return bad("',' or ']' was due");
    }
  }
  static void putUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Advances i_ past each digit it reads, so a bad digit is reported at the byte after it.
  bool hex4(char32_t& cp) {
    if (i_ + 4 > s_.size()) return bad("\\u needs four hexadecimal digits");
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return bad("\\u needs four hexadecimal digits");
      cp = cp << 4 | static_cast<char32_t>(d);
    }
    return true;
  }
  // One UTF-8 character as it stands in the text, checked whole.
  bool utf8(std::string& out) {
    const auto b = static_cast<unsigned char>(s_[i_]);
    // The lead byte gives the length: 110xxxxx means two bytes, 1110xxxx three and 11110xxx four.
    // A continuation byte, or F8 and above, gives 0 and is refused.
    const std::size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i_ + n > s_.size()) return bad("a byte that is not UTF-8");
    // Keeps the lead byte's payload bits: mask 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s_[i_ + k]);
      if ((c & 0xC0) != 0x80) return bad("a byte that is not UTF-8");
      cp = cp << 6 | (c & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below the two-byte least of 0x80), surrogate
    // code points and anything past U+10FFFF.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return bad("a byte that is not UTF-8");
    // The checked bytes are copied as they stand, not re-encoded.
    out.append(s_.substr(i_, n));
    i_ += n;
    return true;
  }
  bool string(std::string& out) {
    ++i_;  // the opening quote
    for (;;) {
      if (i_ >= s_.size()) return bad("a string without its closing quote");
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') return ++i_, true;
      // Bytes below 0x20 must be escaped; 0x7F passes as a plain character.
      if (c < 0x20) return bad("a control character not escaped");
      if (c >= 0x80) {
        if (!utf8(out)) return false;
        continue;
      }
      ++i_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) return bad("an escape cut short");
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          char32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return bad("a low surrogate alone");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low = 0;
            if (s_.substr(i_, 2) != "\\u") return bad("a high surrogate alone");
            i_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return bad("a high surrogate alone");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          putUtf8(out, cp);
          break;
        }
        default: return bad(std::string("the escape \\") + e);
      }
    }
  }
  bool number(JsonValue& v) {
    const std::size_t start = i_;
    auto digits = [this] {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ > from;
    };
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    // A leading 0 stands alone. In 01 the number ends after the 0, and the caller then refuses the
    // 1.
    if (i_ < s_.size() && s_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      // Rewinds so the error points at the value's first byte; a lone minus sign also ends here.
      i_ = start;
      return bad("not a value");
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!digits()) return bad("a number without digits after its point");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return bad("a number without digits in its exponent");
    }
    v.type = JsonValue::Type::Number;
    v.text = std::string(s_.substr(start, i_ - start));
    // The grammar was checked above, so stod is given only well-formed number text.
    v.number = std::stod(v.text);
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string error_;
};

}  // namespace z3u70::testing
