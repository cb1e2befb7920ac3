// A small JSON reader for the lines that `quillo scan --format jsonl` and
// `quillo scan list` write, so that `quillo scan merge` can read them back.
// Strings are read as UTF-8 (escapes give the code point's UTF-8 bytes);
// a name that is not UTF-8 comes back byte for byte from the member that
// the writer puts beside it, its key with "_hex" after it (NameMember).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillo::parts {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  bool isCount = false;  // a whole number from 0 to 2^64 - 1, exact in `count`
  uint64_t count = 0;
  std::string text;
  std::vector<JsonValue> items;
  // An object's members in the order read: names and values side by side
  // (a vector may hold the type being defined; a pair may not).
  std::vector<std::string> names;
  std::vector<JsonValue> values;

  // The member `key` of an object, or null when there is none.
  const JsonValue* Find(std::string_view key) const;
};

// One JSON value filling the whole of `text` (blanks around it allowed).
// False with `error` set for the user when it is not; nesting deeper than
// MaxJsonDepth is refused, so hostile input cannot exhaust the stack.
bool ParseJson(std::string_view text, JsonValue& out, std::string& error);

constexpr int MaxJsonDepth = 32;

// The member `key` as a count, a string or a Boolean: false when it is
// missing or of another kind.
bool CountMember(const JsonValue& object, std::string_view key, uint64_t& out);
bool TextMember(const JsonValue& object, std::string_view key, std::string& out);
bool BoolMember(const JsonValue& object, std::string_view key, bool& out);
// A name the writer wrote with JsonNameMember: the exact bytes of the
// member `key` + "_hex" (two hex digits a byte) when there is one, else the
// member `key` as text. False when missing or malformed.
bool NameMember(const JsonValue& object, std::string_view key, std::string& out);

}  // namespace quillo::parts
