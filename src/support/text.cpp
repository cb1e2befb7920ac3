/*
 * Implements the text, number, path and command-line helpers, folding case one byte at a time
 * through UpperTable and LowerTable. SplitCommandLine fills a list kept in this file, and
 * CommandLineArg reads it until the next split. SetHostExePath sets HostExePath and HostFolder
 * together.
 */
#include "support/text.h"

#include <vector>

namespace quillo {

namespace {

// Tokens of the last SplitCommandLine call; each split clears them first.
std::vector<std::string> CommandLineArgs;

}  // namespace

std::string HostExePath;
std::string HostFolder;

std::string UpperStr(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LowerStr(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

std::string TrimChar(std::string_view text, char c) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && text[first] == c) ++first;
  while (last > first && text[last - 1] == c) --last;
  // "  ab " with c set to ' ' gives "ab"; text made only of c gives an empty string.
  return std::string(text.substr(first, last - first));
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const int ua = UpperTable[static_cast<unsigned char>(a[i])];
    const int ub = UpperTable[static_cast<unsigned char>(b[i])];
    // The first differing byte pair decides, so "abc" against "ABD" gives 'C' minus 'D', which is
    // -1. Equal prefixes fall back to length, so "ab" against "abc" gives -1.
    if (ua != ub) return ua - ub;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

std::string ReplaceAllNoCase(std::string_view pattern, std::string_view replacement, std::string_view text) {
  std::string result(text);
  if (pattern.empty()) return result;
  const std::string upperPattern = UpperStr(pattern);
  // Each pass finds the first occurrence in the whole result. Text that ends
  // before the last replacement is unchanged and held no match, so the search
  // may resume a pattern's length before it.
  size_t from = 0;
  for (;;) {
    const std::string upper = UpperStr(result);
    const size_t at = upper.find(upperPattern, from);
    if (at == std::string::npos) return result;
    result.replace(at, pattern.size(), replacement);
    // ASCII folding keeps lengths, so offsets in upper match those in result. With pattern "ab"
    // and replacement "-", "xAbab" becomes "x-ab" (search resumes from 0), then "x--" (from 1),
    // then finds no match.
    from = at + 1 >= pattern.size() ? at + 1 - pattern.size() : 0;
  }
}

std::string RemoveChar(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (ch != c) out.push_back(ch);
  return out;
}

int CountChar(char c, std::string_view text) {
  int n = 0;
  for (char ch : text) n += (ch == c);
  return n;
}

int CountText(std::string_view part, std::string_view text) {
  if (part.empty() || text.empty()) return 0;
  int n = 0;
  // Each search resumes after the last match: "aa" occurs 2 times in "aaaa" and 1 time in "aaa".
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

bool AllCharsIn(std::string_view text, std::string_view set) {
  if (text.empty()) return false;
  for (char c : text)
    if (set.find(c) == std::string_view::npos) return false;
  return true;
}

std::string KeepChars(std::string_view text, std::string_view set) {
  std::string out;
  for (char c : text)
    if (set.find(c) != std::string_view::npos) out.push_back(c);
  return out;
}

std::string Int64ToStr(int64_t value) { return std::to_string(value); }

int64_t StrToInt64Or(std::string_view text, int64_t def) {
  if (text.empty()) return def;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or prefix with no digits after it, such as "-" or "0x", gives def.
  if (i >= text.size()) return def;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return def;
    if (hex) {
      // A set top nibble means one more digit would pass 64 bits. All 16 hex digits are accepted,
      // so values from 2^63 up come out negative.
      if (value >> 60) return def;
      value = value * 16 + static_cast<unsigned>(digit);
    } else {
      // The magnitude may reach 2^63 only for a negative number.
      const uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
      // The check runs before multiplying. Positive "9223372036854775808" is refused, while the
      // same digits after '-' pass and give the smallest int64_t.
      if (value > (limit - static_cast<unsigned>(digit)) / 10) return def;
      value = value * 10 + static_cast<unsigned>(digit);
    }
  }
  const int64_t signedValue = static_cast<int64_t>(value);
  // Negating in unsigned arithmetic lets a magnitude of 2^63 map to the minimum without signed
  // overflow.
  return negative ? static_cast<int64_t>(0 - value) : signedValue;
}

const char* BoolToTrueFalse(bool value) { return value ? "True" : "False"; }
const char* BoolToYesNo(bool value) { return value ? "Yes" : "No"; }

bool TextToBool(std::string_view text) {
  const std::string t = UpperStr(TrimChar(text, ' '));
  return t == "TRUE" || t == "YES" || t == "1";
}

std::string ExtractFolder(std::string_view path) {
  const size_t at = path.find_last_of("\\:");
  if (at == std::string_view::npos) return std::string();
  // "C:\a\b.txt" gives "C:\a\", and "C:x" gives "C:".
  return std::string(path.substr(0, at + 1));
}

std::string WithTrailingBackslash(std::string_view path) {
  std::string out = TrimChar(path, ' ');
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out.push_back('\\');
  return out;
}

// prog.exe "a b" c splits into prog.exe, a b and c; quotes inside an unquoted token stay part of
// it.
void SplitCommandLine(std::string_view line) {
  CommandLineArgs.clear();
  std::string rest(line);
  // The cap matches CommandLineArg's highest index, 1000.
  while (CommandLineArgs.size() < 1001) {
    rest = TrimChar(rest, ' ');
    if (rest.size() >= 2 && rest[0] == '"' && rest[1] == '"') rest = TrimChar(rest.substr(2), ' ');
    // A zero byte at the start of a token also ends the line.
    if (rest.empty() || rest[0] == '\0') break;
    if (rest[0] == '"') {
      const size_t close = rest.find('"', 1);
      // An unclosed quote takes the rest of the line as one token.
      if (close == std::string::npos) {
        CommandLineArgs.push_back(rest.substr(1));
        break;
      }
      CommandLineArgs.push_back(rest.substr(1, close - 1));
      rest.erase(0, close + 1);
    } else {
      const size_t space = rest.find(' ');
      if (space == std::string::npos) {
        CommandLineArgs.push_back(rest);
        break;
      }
      CommandLineArgs.push_back(rest.substr(0, space));
      rest.erase(0, space + 1);
    }
  }
}

std::string CommandLineArg(int index) {
  if (index < 0 || index > 1000 || static_cast<size_t>(index) >= CommandLineArgs.size()) return std::string();
  return CommandLineArgs[static_cast<size_t>(index)];
}

void SetHostExePath(std::string_view path) {
  HostExePath = std::string(path);
  // A bare file name has no backslash or colon, so it leaves HostFolder empty.
  HostFolder = ExtractFolder(HostExePath);
}

}  // namespace quillo
