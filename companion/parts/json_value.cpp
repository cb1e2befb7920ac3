/*
 * A small recursive-descent JSON reader and typed lookups over its result. Reader walks the text
 * once with the single cursor at_; each parsing method starts at the cursor and leaves it after
 * what it read. On failure a method stores a reason in error_, and Document reports it with the
 * byte where reading stopped. Objects keep names and values as parallel vectors in text order, so
 * Find returns the first of duplicate names. The *Member functions read one member of an object
 * and check its kind; NameMember prefers a hex-encoded "<key>_hex" member.
 */
#include "parts/json_value.h"

#include <cerrno>
#include <cstdlib>

namespace quillo::parts {

namespace {

int HexDigit(char c) {
  // -1 for any character that is not a hex digit, in either case.
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Document(JsonValue& out, std::string& error) {
    SkipBlanks();
    if (!Value(out, 0)) {
      error = error_ + " at byte " + std::to_string(at_);
      return false;
    }
    SkipBlanks();
    // Only blanks may follow the single top-level value.
    if (at_ != text_.size()) {
      error = "text after the value at byte " + std::to_string(at_);
      return false;
    }
    return true;
  }

 private:
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool Take(char c) {
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view word) {
    // A word cut short by the end of the text compares unequal and fails too.
    if (text_.substr(at_, word.size()) != word) return Fail("an unknown word");
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue& out, int depth) {
    // Each object member or array item is read one level deeper, so MaxJsonDepth bounds the
    // recursion.
    if (depth > MaxJsonDepth) return Fail("nesting too deep");
    SkipBlanks();
    if (at_ >= text_.size()) return Fail("a value missing");
    const char c = text_[at_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out.kind = JsonValue::Kind::String;
      return String(out.text);
    }
    if (c == 't' || c == 'f') {
      out.kind = JsonValue::Kind::Bool;
      out.boolean = c == 't';
      return Word(c == 't' ? "true" : "false");
    }
    // null sets no kind: `out` keeps the kind it already had.
    if (c == 'n') return Word("null");
    // Anything not matched above is tried as a number, which fails on a character that cannot
    // start one.
    return Number(out);
  }

  bool Object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::Object;
    ++at_;
    if (Take('}')) return true;
    do {
      SkipBlanks();
      if (at_ >= text_.size() || text_[at_] != '"') return Fail("a member name missing");
      // Name and value are appended before they are parsed so they can be read in place, and the
      // two vectors stay the same length.
      out.names.emplace_back();
      out.values.emplace_back();
      if (!String(out.names.back())) return false;
      if (!Take(':')) return Fail("':' missing");
      if (!Value(out.values.back(), depth + 1)) return false;
    } while (Take(','));
    // Fail returns false, so this is true only when the closing brace is there.
    return Take('}') || Fail("'}' missing");
  }

  bool Array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::Array;
    ++at_;
    if (Take(']')) return true;
    do {
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
    } while (Take(','));
    return Take(']') || Fail("']' missing");
  }

  bool Number(JsonValue& out) {
    const size_t start = at_;
    while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos) ++at_;
    if (at_ == start) return Fail("an unexpected character");
    const std::string digits(text_.substr(start, at_ - start));
    char* end = nullptr;
    errno = 0;
    out.kind = JsonValue::Kind::Number;
    out.number = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return Fail("a malformed number");
    // Only plain digit strings also get a count: "12" gives count 12, "1.0" and "-1" none; a value
    // too large for strtoull sets errno, leaving isCount false.
    if (digits.find_first_not_of("0123456789") == std::string::npos) {
      errno = 0;
      out.count = std::strtoull(digits.c_str(), nullptr, 10);
      out.isCount = errno == 0;
    }
    return true;
  }

  bool Hex4(uint32_t& out) {
    // Four characters must remain before the cursor advances over them.
    if (text_.size() - at_ < 4) return Fail("a short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexDigit(text_[at_++]);
      if (digit < 0) return Fail("a malformed \\u escape");
      out = out * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }

  static void AppendCodePoint(std::string& out, uint32_t cp) {
    // UTF-8 in one to four bytes by range; e.g. E9h gives C3 A9 (C0h | 3, then 80h | 29h).
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool Escape(std::string& out) {
    if (at_ >= text_.size()) return Fail("an unfinished escape");
    const char c = text_[at_++];
    const std::string_view plain = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
    // Each escape letter maps to the character at the same index of `meant`: 'n', at 5, gives a
    // newline.
    if (const size_t k = plain.find(c); k != std::string_view::npos) {
      out += meant[k];
      return true;
    }
    if (c != 'u') return Fail("an unknown escape");
    uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    if (cp >= 0xD800 && cp < 0xDC00) {  // a surrogate pair
      uint32_t low = 0;
      if (text_.substr(at_, 2) != "\\u") return Fail("a lone surrogate");
      at_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return Fail("a lone surrogate");
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendCodePoint(out, cp);
    return true;
  }

  bool String(std::string& out) {
    // Value and Object have already checked that this is a quote.
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else {
        out += c;
      }
    }
    return Fail("an unfinished string");
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

// Two hex digits a byte, nothing else.
bool FromHex(std::string_view hex, std::string& out) {
  // An odd length cannot be whole bytes.
  if (hex.size() % 2 != 0) return false;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  // `out` is written only when every pair is hex.
  out = std::move(bytes);
  return true;
}

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == key) return &values[i];
  return nullptr;
}

bool ParseJson(std::string_view text, JsonValue& out, std::string& error) {
  return Reader(text).Document(out, error);
}

bool CountMember(const JsonValue& object, std::string_view key, uint64_t& out) {
  const JsonValue* v = object.Find(key);
  // A number counts only if it was plain digits that fit in 64 bits.
  if (!v || v->kind != JsonValue::Kind::Number || !v->isCount) return false;
  out = v->count;
  return true;
}

bool TextMember(const JsonValue& object, std::string_view key, std::string& out) {
  const JsonValue* v = object.Find(key);
  if (!v || v->kind != JsonValue::Kind::String) return false;
  out = v->text;
  return true;
}

bool BoolMember(const JsonValue& object, std::string_view key, bool& out) {
  const JsonValue* v = object.Find(key);
  if (!v || v->kind != JsonValue::Kind::Bool) return false;
  out = v->boolean;
  return true;
}

bool NameMember(const JsonValue& object, std::string_view key, std::string& out) {
  std::string hex;
  // When a string "<key>_hex" member exists it decides alone: bad hex fails even if the plain key
  // is present.
  if (TextMember(object, std::string(key) + "_hex", hex)) return FromHex(hex, out);
  return TextMember(object, key, out);
}

}  // namespace quillo::parts
