/*
 * Builds JSON text for names that may not be valid UTF-8. JsonString walks the input one UTF-8
 * sequence at a time, writing U+FFFD for each byte that starts no valid sequence and escaping
 * quotes, backslashes and control codes. The name helpers add a '_hex' twin member holding the
 * exact bytes only when some name is not valid UTF-8, and JsonNamesHelp explains that rule to
 * users.
 */
#include "json_text.h"

#include <cstdio>

#include "text_escape.h"

namespace quillo::cli {

namespace {

void AppendUnicodeEscape(std::string& out, unsigned code) {
  char escaped[16];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
  out += escaped;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t at = 0; at < text.size();) {
    const size_t n = Utf8SequenceLength(text, at);
    if (n == 0) {
      out += "\\ufffd";
      ++at;
      continue;
    }
    const int control = ControlCode(text, at, n);
    if (text[at] == '"' || text[at] == '\\') {
      out += '\\';
      out += text[at];
    } else if (control >= 0) {
      AppendUnicodeEscape(out, static_cast<unsigned>(control));
    } else {
      out.append(text.substr(at, n));
    }
    at += n;
  }
  return out + "\"";
}

std::string HexBytes(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // High nibble first: byte 0x6f gives "6f".
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string JsonNameMember(std::string_view key, std::string_view name) {
  std::string out = JsonString(key) + ": " + JsonString(name);
  if (!IsUtf8(name)) out += ", " + JsonString(std::string(key) + "_hex") + ": \"" + HexBytes(name) + "\"";
  return out;
}

std::string JsonNameListMember(std::string_view key, const std::vector<std::string>& names) {
  std::string list, hex;
  // One non-UTF-8 name adds the hex list for all names, keeping it parallel to the main list.
  bool allUtf8 = true;
  for (const std::string& name : names) {
    const char* comma = list.empty() ? "" : ", ";
    list += comma + JsonString(name);
    hex += comma + ("\"" + HexBytes(name) + "\"");
    allUtf8 = allUtf8 && IsUtf8(name);
  }
  std::string out = JsonString(key) + ": [" + list + "]";
  if (!allUtf8) out += ", " + JsonString(std::string(key) + "_hex") + ": [" + hex + "]";
  return out;
}

const char* const JsonNamesHelp =
    "JSON output is strict UTF-8. A name (file or signature) that is not valid\n"
    "UTF-8 has each of its other bytes written as U+FFFD, and a member of the\n"
    "same key with '_hex' after it holds its exact bytes in hex (\"file\":\n"
    "\"a\\ufffdb\", \"file_hex\": \"61ff62\"); a list of names gets a list of\n"
    "the hex of each. The '_hex' member is there only for such names.\n";

}  // namespace quillo::cli
