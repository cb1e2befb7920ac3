// JSON text that is always strict UTF-8, whatever bytes the names hold.
// A name (a file or signature name) that is valid UTF-8 is written as it
// is. One that is not is written twice: in its member with each byte that
// is not part of valid UTF-8 as U+FFFD, so that the document stays
// readable, and in a member of the same name with "_hex" after it, the
// exact bytes in lowercase hex (two digits a byte), so that nothing is
// lost and two such names never read alike:
//   "file": "a\ufffdb", "file_hex": "61ff62"
// The "_hex" member is there exactly when the name is not UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillo::cli {

// A JSON string literal: quote, backslash and control characters (C0, DEL,
// C1) escaped, bytes that are not part of valid UTF-8 as \ufffd.
std::string JsonString(std::string_view text);

// Two lowercase hex digits a byte.
std::string HexBytes(std::string_view bytes);

// `"key": "name"`, followed by `, "key_hex": "..."` when `name` is not UTF-8.
std::string JsonNameMember(std::string_view key, std::string_view name);

// `"key": [names]`, followed, when any name is not UTF-8, by
// `, "key_hex": [...]` with the hex of every name, in the same order.
std::string JsonNameListMember(std::string_view key, const std::vector<std::string>& names);

// The lines of --help that tell the "_hex" members.
extern const char* const JsonNamesHelp;

}  // namespace quillo::cli
