/*
 * Prepares the credits of the about scroller and lays them out line by line. The version line is
 * put into CreditText, and PrepareScrollText turns the credits into the upper-case markup the
 * scroller reads. A TCreditReel steps through that text one CR LF line at a time. LayOutLine turns
 * each line into glyph, smiley and rule draws, plus the pixels to move before the next line.
 */
#include "shell/about_text.h"

#include <algorithm>

#include "support/text.h"

namespace quillo {

// Every character here is in the font strip once upper-cased, so no line shows
// gaps; ":)" becomes a smiley and "<hl>" a rule. The fifteen empty lines at the
// end let the last line leave the area before the credits start over.
std::string CreditText =
    "\r\n"
    "Quillo %VER%\r\n"
    "\r\n"
    "Quillo is a Vorn plug-in by Kel / Tervane :)\r\n"
    "\r\n"
    "\r\n"
    "<hl>\r\n"
    "It grew from a little script that kept\r\n"
    "one user database tidy, years ago.\r\n"
    "<hl>\r\n"
    "New versions and fresh signatures wait\r\n"
    "on the author's pages. Drop by at:\r\n"
    "\r\n"
    "Tervane - Vorn Plugins\r\n"
    "<hl>\r\n"
    "How signatures are rated, and why one\r\n"
    "is called dodgy, is told in full in\r\n"
    "the help file that comes with Quillo.\r\n"
    "<hl>\r\n"
    "Beta-Tested By:\r\n"
    "\r\n"
    "Ansel Morrow\r\n"
    "Brisa Kaltenbach\r\n"
    "Corvin Dahl\r\n"
    "Dagny Ruest\r\n"
    "Emrys Fallow\r\n"
    "Fenna Quist\r\n"
    "Gideon Marr\r\n"
    "Hale Ostrand\r\n"
    "\r\n"
    "Thanks for every signature you sent in!\r\n"
    ":)\r\n"
    "\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n";

std::string AboutVersionLine(std::string_view fullVersion) {
  std::string line = CutVersion(fullVersion);
  // Any ".0000" in the version means build 0000 and adds no build part. Otherwise the last four
  // characters are read as the build, so "v2.00.0012" adds " Build 12".
  if (fullVersion.find(".0000") == std::string_view::npos) {
    const std::string_view build = fullVersion.size() >= 4 ? fullVersion.substr(fullVersion.size() - 4) : fullVersion;
    line += " Build " + Int64ToStr(StrToInt64Or(build, 0));
  }
  return line;
}

void PutVersionIntoCredits(std::string_view fullVersion) {
  CreditText = ReplaceAllNoCase("%VER%", AboutVersionLine(fullVersion), CreditText);
}

std::string PrepareScrollText(std::string_view credits) {
  // The text is upper-cased before the marks go in, since GlyphOrder holds no lower-case letters.
  const std::string smileys = ReplaceAllNoCase(":)", std::string(1, SmileyMark), UpperStr(credits));
  return ReplaceAllNoCase("<HL>", std::string(1, RuleMark), smileys);
}

int GlyphIndex(char c) {
  const size_t at = GlyphOrder.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

namespace {

constexpr int LineSteps = 11;
constexpr int SmileyLineSteps = 22;
constexpr int RuleLineSteps = 50;
constexpr int SmileyTextDrop = 6;  // text beside a smiley sits lower, level with its middle
constexpr int RuleDrop = 25;       // a rule lies in the middle of its band
constexpr int SmileyExtra = 12;    // a smiley advances 21 pixels in all

}  // namespace

TLineLayout LayOutLine(std::string_view line, int areaWidth) {
  TLineLayout layout{{}, LineSteps};
  if (line.empty()) return layout;
  int x = areaWidth / 2;
  int dy = 0;
  const int smileys = CountText(std::string(1, SmileyMark), line);
  const int rules = CountText(std::string(1, RuleMark), line);
  // Characters the strip lacks still count as glyphs, so their gaps take part in the centring.
  const int glyphs = static_cast<int>(line.size()) - smileys - rules;
  // With 20 glyphs on an area 400 wide: 180 < 400, so x = 200 - 90 = 110. A line at least as wide
  // as the area starts at 0.
  if (glyphs > 0) x = CharAdvance * glyphs < areaWidth ? x - CharAdvance * glyphs / 2 : 0;
  if (smileys > 0) {
    dy = SmileyTextDrop;
    x -= (SmileySize / 2) * smileys;
  }
  if (rules > 0) x -= RuleWidth / 2;
  for (char c : line) {
    if (const int glyph = GlyphIndex(c); glyph >= 0) {
      layout.draws.push_back({TLineDrawKind::Glyph, x, dy, glyph});
    } else if (c == SmileyMark) {
      layout.draws.push_back({TLineDrawKind::Smiley, x, 0, -1});
      x += SmileyExtra;
      layout.steps = SmileyLineSteps;
    } else if (c == RuleMark) {
      layout.draws.push_back({TLineDrawKind::Rule, x, RuleDrop, -1});
      layout.steps = RuleLineSteps;
      break;
    }
    x += CharAdvance;
  }
  return layout;
}

std::string_view CurrentLine(const TCreditReel& reel) {
  const std::string_view rest = std::string_view(reel.text).substr(std::min(reel.pos, reel.text.size()));
  const size_t cr = rest.find('\r');
  return cr == std::string_view::npos ? std::string_view() : rest.substr(0, cr);
}

void AdvanceReel(TCreditReel& reel) {
  // For "A\r\nB\r\n": from 0, the line "A" moves pos to 3. From 3, the line "B" moves it to 6, the
  // text's size, so pos goes back to 0.
  reel.pos += CurrentLine(reel).size() + 2;
  if (reel.pos >= reel.text.size() || reel.text.find('\r', reel.pos) == std::string::npos) reel.pos = 0;
}

}  // namespace quillo
