/*
 * Tests the text helpers, each called directly: case folding, trimming, case-blind comparing and
 * replacing, counting, integer parsing with a default, boolean texts, Windows path parts and
 * command-line splitting. Two tests also set shared state before reading it back. SetHostExePath
 * fills HostFolder, and SplitCommandLine fills the argument list that CommandLineArg reads.
 */
#include "support/text.h"

#include <gtest/gtest.h>

using namespace quillo;

TEST(CaseFolding, OnlyAsciiLettersChange) {
  // Only a to z and A to Z change case; 0xE9, 0xC9, '_' and digits pass through unchanged.
  EXPECT_EQ(UpperStr("abc\xe9z_1"), "ABC\xe9Z_1");
  EXPECT_EQ(LowerStr("ABC\xc9Z_1"), "abc\xc9z_1");
}

TEST(TrimChar, RemovesRunsAtBothEndsOnly) {
  EXPECT_EQ(TrimChar("  A B  ", ' '), "A B");
  EXPECT_EQ(TrimChar("    ", ' '), "");
  // Only the given character is trimmed, so the leading tab stays.
  EXPECT_EQ(TrimChar("\tA ", ' '), "\tA");
}

TEST(CompareNoCase, Table) {
  // "a_" against "AA" is positive only if both sides are folded to upper case: '_' (0x5F) sorts
  // after 'A' (0x41) but before 'a' (0x61). A proper prefix sorts first.
  struct Case { const char* a; const char* b; int sign; } cases[] = {
      {"abc", "ABCD", -1}, {"abc", "ABC", 0}, {"a_", "AA", 1}, {"", "", 0}, {"b", "A", 1},
  };
  for (const auto& c : cases) {
    const int r = CompareNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  // The result is exactly -1 here, not just some negative number.
  EXPECT_EQ(CompareNoCase("abc", "ABCD"), -1);
}

TEST(ReplaceAllNoCase, ReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceAllNoCase(":)", "\x01", "hi :) there :)"), "hi \x01 there \x01");
  EXPECT_EQ(ReplaceAllNoCase(" ", "", " a b  c "), "abc");
  // An empty pattern leaves the text as it is instead of looping.
  EXPECT_EQ(ReplaceAllNoCase("", "x", "abc"), "abc");
  // The scan goes over the result again. "aab" becomes "ab" after the first replacement, and that
  // forms a new match, which gives "b".
  EXPECT_EQ(ReplaceAllNoCase("ab", "b", "aab"), "b");  // a new match formed across the edge
  EXPECT_EQ(ReplaceAllNoCase("%ver%", "v2.00", "Version %VER%!"), "Version v2.00!");
}

TEST(Counting, CharsAndTexts) {
  EXPECT_EQ(CountChar('.', "v2.00.0000"), 2);
  // Matches do not overlap: "aaaa" holds two "aa", and "aaa" holds only one.
  EXPECT_EQ(CountText("aa", "aaaa"), 2);
  EXPECT_EQ(CountText("aa", "aaa"), 1);
  EXPECT_EQ(CountText("", "aaa"), 0);
  // An empty text counts as false, not as vacuously all in the set.
  EXPECT_FALSE(AllCharsIn("", "abc"));
  EXPECT_TRUE(AllCharsIn("cab", "abc"));
  EXPECT_EQ(KeepChars("1 2x3", "0123456789"), "123");
}

TEST(Numbers, StrToInt64Or) {
  // A leading space is accepted but a trailing one gives the default. "$", "0x" and "X" mark hex.
  // A decimal past INT64_MAX gives the default. Sixteen hex F digits wrap to -1, while seventeen
  // hex digits give the default.
  struct Case { const char* text; int64_t def; int64_t want; } cases[] = {
      {"", 7, 7},          {"12 ", 7, 7},        {" 12", 7, 12},       {"-9", 0, -9},
      {"+5", 0, 5},        {"$0C", 120, 12},     {"0x1f", 0, 31},      {"X10", 0, 16},
      {"12pt", 120, 120},  {"-", 3, 3},          {"0x", 3, 3},         {"abc", 120, 120},
      {"9223372036854775807", 0, INT64_MAX},     {"9223372036854775808", 1, 1},
      {"-9223372036854775808", 0, INT64_MIN},    {"$FFFFFFFFFFFFFFFF", 0, -1},
      {"$10000000000000000", 5, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt64Or(c.text, c.def), c.want) << '"' << c.text << '"';
  EXPECT_EQ(Int64ToStr(-42), "-42");
  EXPECT_EQ(Int64ToStr(0), "0");
}

TEST(Booleans, Texts) {
  EXPECT_STREQ(BoolToTrueFalse(true), "True");
  EXPECT_STREQ(BoolToYesNo(false), "No");
  // Spaces are trimmed and case is ignored. Only true, yes and 1 count; "on" and "2" do not.
  for (const char* t : {"true", " YES ", "1", "True"}) EXPECT_TRUE(TextToBool(t)) << t;
  for (const char* t : {"on", "", "2", "yes please"}) EXPECT_FALSE(TextToBool(t)) << t;
}

TEST(Paths, FolderAndBackslash) {
  // The folder part runs up to and including the last backslash or drive colon; a bare file name
  // has none.
  EXPECT_EQ(ExtractFolder("file.txt"), "");
  EXPECT_EQ(ExtractFolder("C:file.txt"), "C:");
  EXPECT_EQ(ExtractFolder("C:\\a\\b.exe"), "C:\\a\\");
  EXPECT_EQ(WithTrailingBackslash(""), "");
  EXPECT_EQ(WithTrailingBackslash("C:/x/"), "C:/x/");
  // Surrounding spaces are trimmed first. A trailing '/' already counts as a separator, and an
  // empty path stays empty.
  EXPECT_EQ(WithTrailingBackslash(" C:\\x "), "C:\\x\\");
  SetHostExePath("C:\\Tools\\Vorn.exe");
  // HostFolder is the folder part of the path passed to SetHostExePath.
  EXPECT_EQ(HostFolder, "C:\\Tools\\");
}

TEST(CommandLine, Tokens) {
  // Quotes group a token and are removed, and runs of spaces separate tokens.
  SplitCommandLine("\"C:\\Program Files\\Vorn.exe\"  -a \"b c\" d");
  EXPECT_EQ(CommandLineArg(0), "C:\\Program Files\\Vorn.exe");
  EXPECT_EQ(CommandLineArg(1), "-a");
  EXPECT_EQ(CommandLineArg(2), "b c");
  EXPECT_EQ(CommandLineArg(3), "d");
  EXPECT_EQ(CommandLineArg(4), "");
  // An index past the last token, however large, gives an empty text.
  EXPECT_EQ(CommandLineArg(1001), "");
  // An empty quoted pair gives no token, and an unclosed quote runs to the end of the line.
  SplitCommandLine("\"\" x \"open");
  EXPECT_EQ(CommandLineArg(0), "x");
  EXPECT_EQ(CommandLineArg(1), "open");
}
