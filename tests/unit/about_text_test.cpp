/*
 * Checks the About box text pieces: the short version line built from a full version string, the
 * layout of the global CreditText that the box scrolls, and the in-place version substitution. It
 * also checks scroll preparation, which upper-cases text and turns ":)" and "<hl>" into one-byte
 * marks, the glyph-strip index of each character, the pixel layout of one prepared line, and the
 * reel that hands out CreditText line by line and wraps. The substitution test saves and restores
 * CreditText, since the substitution rewrites that global.
 */
#include "shell/about_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/text.h"

using namespace quillo;

namespace {

// Splits text at each CR LF and drops the terminators, so "a\r\n\r\nb\r\n" gives {"a", "", "b"}.
// Anything after the last CR LF is not returned and fails the calling test through the check
// below. Empty text gives no lines.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t crlf; (crlf = text.find("\r\n", start)) != std::string::npos; start = crlf + 2)
    lines.push_back(text.substr(start, crlf - start));
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

}  // namespace

// The build part is the four characters after the second dot. "0000" drops the build, leading
// zeros go ("0012" is 12), and a part that is not all digits, or no part at all, reads as Build 0.
TEST(AboutVersionLine, Table) {
  struct Case {
    const char* full;
    const char* line;
  } cases[] = {
      {"v2.00.0000", "v2.00"},
      {"v2.00.0012", "v2.00 Build 12"},
      {"v2.00.1234", "v2.00 Build 1234"},
      {"v2.00.12ab", "v2.00 Build 0"},  // digits that are no number
      {"v2.00", "v2.00 Build 0"},       // no build part at all
  };
  for (const Case& c : cases) EXPECT_EQ(AboutVersionLine(c.full), c.line) << c.full;
}

TEST(Credits, HaveTheScrollersStructure) {
  const std::vector<std::string> lines = SplitCrLf(CreditText);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "");
  // Either form is accepted because PutVersionIntoCredits rewrites the global CreditText in place,
  // so this line may already hold the version.
  EXPECT_TRUE(lines[1] == "Quillo %VER%" || lines[1].rfind("Quillo v", 0) == 0) << lines[1];
  EXPECT_EQ(lines[2], "");
  EXPECT_NE(lines[3].find("Vorn"), std::string::npos);
  // A trailing ":)" is what PrepareScrollText turns into the smiley mark.
  EXPECT_EQ(lines[3].substr(lines[3].size() - 2), ":)");
  // Joining the two lines checks that both are empty in one comparison.
  EXPECT_EQ(lines[4] + lines[5], "");

  // Four paragraphs, each after a rule line: 2, 4, 3 and 13 lines long.
  std::vector<size_t> rules;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "<hl>") rules.push_back(i);
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_EQ(rules[0], 6u);
  EXPECT_EQ(rules[1] - rules[0], 3u);
  EXPECT_EQ(rules[2] - rules[1], 5u);
  EXPECT_EQ(rules[3] - rules[2], 4u);
  EXPECT_EQ(lines[rules[1] + 3], "");
  const size_t testers = rules[3] + 1;
  EXPECT_EQ(lines[testers], "Beta-Tested By:");
  EXPECT_EQ(lines[testers + 1], "");
  for (size_t i = testers + 2; i < testers + 10; ++i) EXPECT_NE(lines[i], "") << "tester line " << i;
  EXPECT_EQ(lines[testers + 10], "");
  EXPECT_NE(lines[testers + 11], "");
  EXPECT_EQ(lines[testers + 12], ":)");
  // The last paragraph's 13 lines are followed by exactly 15 empty lines, so with testers at 19
  // the text has 47 lines.
  ASSERT_EQ(lines.size(), testers + 13 + 15);
  for (size_t i = testers + 13; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << "closing line " << i;
}

// Upper-casing first catches any letter case of the address parts. Every character left after
// preparation must have a glyph in the strip or be a mark or line end, otherwise the scroller
// would draw a gap.
TEST(Credits, BuildInNoWebAddressAndShowNoGaps) {
  const std::string upper = UpperStr(CreditText);
  for (const char* address : {"HTTP", "WWW.", "://", ".COM", ".ORG", ".NET"})
    EXPECT_EQ(upper.find(address), std::string::npos) << address;
  for (char c : PrepareScrollText(CreditText))
    EXPECT_TRUE(GlyphIndex(c) >= 0 || c == SmileyMark || c == RuleMark || c == '\r' || c == '\n')
        << "character " << static_cast<int>(static_cast<unsigned char>(c)) << " has no glyph";
}

// Every "%VER%" is replaced by the version line, in any letter case. Once replaced, no placeholder
// is left, so a later call with another version leaves the text as it is.
TEST(Credits, VersionIsPutInOnceAndStays) {
  const std::string saved = CreditText;
  CreditText = "\r\nQuillo %VER%\r\nagain %ver%\r\n";
  PutVersionIntoCredits("v2.00.0012");
  EXPECT_EQ(CreditText, "\r\nQuillo v2.00 Build 12\r\nagain v2.00 Build 12\r\n");
  PutVersionIntoCredits("v2.00.0000");  // a second opening: nothing left to replace
  EXPECT_EQ(CreditText, "\r\nQuillo v2.00 Build 12\r\nagain v2.00 Build 12\r\n");
  CreditText = saved;
}

TEST(PrepareScrollText, UpperCasesAndMarksSmileysAndRules) {
  // Marks are found anywhere on a line and in any case, and text after a rule mark is kept at this
  // stage. Only the exact forms ":)" and "<hl>" match, as the spaced forms on the next line show.
  EXPECT_EQ(PrepareScrollText("hi :)\r\n<hl>\r\n<HL>x :) :)\r\n"), "HI \x01\r\n\x02\r\n\x02X \x01 \x01\r\n");
  EXPECT_EQ(PrepareScrollText(": ) <h l>"), ": ) <H L>");
}

// The strip runs from space to ')' without '&' (0 to 8), then '@' (9), then '+' to '?' (10 to 30),
// then 'A' to 'Z' (31 to 56). Lower case, other punctuation, control bytes, the marks and bytes
// above 127 give -1.
TEST(GlyphIndex, FollowsTheStripOrder) {
  struct Case {
    char c;
    int index;
  } cases[] = {
      {' ', 0},  {'!', 1},   {'%', 5},  {'\'', 6}, {'(', 7},  {')', 8},   {'@', 9},    {'+', 10},   {'/', 14},
      {'0', 15}, {'9', 24},  {':', 25}, {'?', 30}, {'A', 31}, {'Z', 56},  {'&', -1},   {'*', -1},   {'a', -1},
      {'[', -1}, {'\r', -1}, {'\0', -1}, {SmileyMark, -1}, {RuleMark, -1}, {'\xC9', -1},
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphIndex(c.c), c.index) << static_cast<int>(c.c);
}

namespace {

// Renders a layout as "steps N:" followed by one item per draw: g plus the glyph index, s for a
// smiley or r for a rule, then "@x,y". A whole layout then compares as one string.
std::string Describe(const TLineLayout& layout) {
  std::string out = "steps " + std::to_string(layout.steps) + ":";
  for (const TLineDraw& d : layout.draws) {
    const char* kind = d.kind == TLineDrawKind::Glyph ? "g" : d.kind == TLineDrawKind::Smiley ? "s" : "r";
    out += " " + std::string(kind) + (d.kind == TLineDrawKind::Glyph ? std::to_string(d.glyph) : "") + "@" +
           std::to_string(d.x) + "," + std::to_string(d.y);
  }
  return out;
}

}  // namespace

// Glyphs advance 9 pixels and the line is centred with the halves truncated, so "AB" spans 18
// pixels and starts at (400 - 18) / 2 = 191. The step count follows the tallest item: 11 for text,
// 22 with a smiley, 50 with a rule. Beside a smiley, glyphs sit 6 pixels lower, and a rule is
// drawn 25 pixels down.
TEST(LayOutLine, Table) {
  struct Case {
    const char* line;
    int width;
    const char* layout;
  } cases[] = {
      {"", 400, "steps 11:"},
      {"AB", 400, "steps 11: g31@191,0 g32@200,0"},             // 18 pixels wide, centred
      {"ABC", 401, "steps 11: g31@187,0 g32@196,0 g33@205,0"},  // halves truncated
      {"A&B", 400, "steps 11: g31@187,0 g32@205,0"},            // "&" leaves a 9-pixel gap
      {"\x01", 400, "steps 22: s@190,0"},                       // a lone smiley, centred
      {"\x02", 400, "steps 50: r@100,25"},                      // a lone rule, centred
      {"\x02" "AB", 400, "steps 50: r@91,25"},                  // nothing after a rule is drawn
      {"HI \x01", 400, "steps 22: g38@177,6 g39@186,6 g0@195,6 s@204,0"},
      {"\x01\x01", 400, "steps 22: s@180,0 s@201,0"},           // a smiley advances 21 pixels
      {"ABCD", 36, "steps 11: g31@0,0 g32@9,0 g33@18,0 g34@27,0"},  // as wide as the area: from the left
      {"ABCD", 37, "steps 11: g31@0,0 g32@9,0 g33@18,0 g34@27,0"},
      {"ABCD", 38, "steps 11: g31@1,0 g32@10,0 g33@19,0 g34@28,0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(LayOutLine(c.line, c.width)), c.layout) << c.line;
}

// CurrentLine gives the text from pos up to the next CR LF, and AdvanceReel moves pos past it,
// going back to 0 after the last terminated line. Seven reads over three lines therefore reach the
// start twice more.
TEST(CreditReel, WalksLineByLineAndStartsOver) {
  TCreditReel reel{"A\r\n\r\nBC\r\n", 0};
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) {
    seen.emplace_back(CurrentLine(reel));
    AdvanceReel(reel);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "", "BC", "A", "", "BC", "A"}));

  TCreditReel tail{"A\r\nB", 0};  // a last line without CR is never shown
  EXPECT_EQ(CurrentLine(tail), "A");
  AdvanceReel(tail);
  // Past "A" there is no further CR LF, so the reel returns to the start instead of stopping on
  // "B".
  EXPECT_EQ(tail.pos, 0u);

  TCreditReel none{"no line end", 0};
  // With no CR LF at all, the line is empty and pos stays at 0, so the reel never moves.
  EXPECT_EQ(CurrentLine(none), "");
  AdvanceReel(none);
  EXPECT_EQ(none.pos, 0u);
}
