// Text, number, Boolean and path helpers. Strings are 8-bit with an explicit
// length; case folding is plain ASCII whatever the locale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

// The line end of the files and messages the system writes.
inline constexpr const char* Crlf = "\r\n";

// Case tables, built at compile time: one lookup per byte when folding.
constexpr std::array<unsigned char, 256> MakeCaseTable(unsigned char from, unsigned char to, int shift) {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int i = from; i <= to; ++i) t[i] = static_cast<unsigned char>(i + shift);
  return t;
}
inline constexpr auto UpperTable = MakeCaseTable('a', 'z', -0x20);
inline constexpr auto LowerTable = MakeCaseTable('A', 'Z', 0x20);

inline char UpperChar(char c) { return static_cast<char>(UpperTable[static_cast<unsigned char>(c)]); }
inline char LowerChar(char c) { return static_cast<char>(LowerTable[static_cast<unsigned char>(c)]); }

// `text` begins with `upperWord`, which is upper case already; the letters of
// `text` are compared as upper case. Inline: searches run it per position.
inline bool StartsWithUpper(std::string_view text, std::string_view upperWord) {
  if (text.size() < upperWord.size()) return false;
  for (size_t i = 0; i < upperWord.size(); ++i)
    if (UpperChar(text[i]) != upperWord[i]) return false;
  return true;
}
// `a` and `b` are equal with their letters compared as upper case.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::string UpperStr(std::string_view text);
std::string LowerStr(std::string_view text);
// The text without any run of `c` at its start and at its end.
std::string TrimChar(std::string_view text, char c = ' ');
// Negative, zero or positive; letters compare as upper case, then by length.
int CompareNoCase(std::string_view a, std::string_view b);
// Every occurrence of `pattern` (ASCII case-insensitive) replaced; an empty
// pattern is never found. `replacement` must not contain `pattern`.
std::string ReplaceAllNoCase(std::string_view pattern, std::string_view replacement, std::string_view text);
// Like ReplaceAllNoCase for the spaces-to-nothing case, in one pass.
std::string RemoveChar(std::string_view text, char c);
int CountChar(char c, std::string_view text);
// Non-overlapping occurrences counted from the left; 0 for empty part or text.
int CountText(std::string_view part, std::string_view text);
// True when the text is not empty and every character is in `set`.
bool AllCharsIn(std::string_view text, std::string_view set);
std::string KeepChars(std::string_view text, std::string_view set);

std::string Int64ToStr(int64_t value);
// Decimal, or hexadecimal after "$", "x", "X", "0x", "0X"; optional sign after
// leading spaces; nothing may follow the digits. Anything else gives `def`.
int64_t StrToInt64Or(std::string_view text, int64_t def = 0);
const char* BoolToTrueFalse(bool value);
const char* BoolToYesNo(bool value);
// "TRUE", "YES" or "1" after trimming spaces and upper-casing.
bool TextToBool(std::string_view text);

// The path up to and including its last '\' or ':'; empty when it has neither.
std::string ExtractFolder(std::string_view path);
// Spaces trimmed; a '\' appended unless empty or ending in '\' or '/'.
std::string WithTrailingBackslash(std::string_view path);

// Splits a command line into at most 1001 tokens (the rules of the host's
// loader: quoted tokens, a leading pair of quotes skipped).
void SplitCommandLine(std::string_view commandLine);
// Token `index` of the last split; empty beyond the tokens or beyond 1000.
std::string CommandLineArg(int index);

// The host executable's full path and its folder (with trailing backslash).
// Set at library start on Windows; tests set them directly.
extern std::string HostExePath;
extern std::string HostFolder;
void SetHostExePath(std::string_view path);

}  // namespace quillo
