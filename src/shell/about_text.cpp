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

std::string AboutVersion = "v2.00.0000";

std::string AboutVersionLine(const std::string& fullVersion) {
  std::string line = fullVersion;
  while (CountChar('.', line) == 2) line.pop_back();
  if (fullVersion.find(".0000") == std::string::npos) {
    const std::string_view build =
        fullVersion.size() >= 4 ? std::string_view(fullVersion).substr(fullVersion.size() - 4) : fullVersion;
    line += " Build " + Int64ToStr(StrToInt64Or(build, 0));
  }
  return line;
}

void PutVersionIntoCredits() {
  CreditText = ReplaceAllNoCase("%VER%", AboutVersionLine(AboutVersion), CreditText);
}

std::string PrepareScrollText(std::string_view credits) {
  const std::string smileys = ReplaceAllNoCase(":)", std::string(1, kSmileyMark), UpperStr(credits));
  return ReplaceAllNoCase("<HL>", std::string(1, kRuleMark), smileys);
}

int GlyphIndex(char c) {
  const size_t at = GlyphOrder.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

namespace {

constexpr int kLineSteps = 11;
constexpr int kSmileyLineSteps = 22;
constexpr int kRuleLineSteps = 50;
constexpr int kSmileyTextDrop = 6;  // text beside a smiley sits lower, level with its middle
constexpr int kRuleDrop = 25;       // a rule lies in the middle of its band
constexpr int kSmileyExtra = 12;    // a smiley advances 21 pixels in all

}  // namespace

TLineLayout LayOutLine(std::string_view line, int areaWidth) {
  TLineLayout layout{{}, kLineSteps};
  if (line.empty()) return layout;
  int x = areaWidth / 2;
  int dy = 0;
  const int smileys = CountText(std::string(1, kSmileyMark), line);
  const int rules = CountText(std::string(1, kRuleMark), line);
  const int glyphs = static_cast<int>(line.size()) - smileys - rules;
  if (glyphs > 0) x = kCharAdvance * glyphs < areaWidth ? x - kCharAdvance * glyphs / 2 : 0;
  if (smileys > 0) {
    dy = kSmileyTextDrop;
    x -= (kSmileySize / 2) * smileys;
  }
  if (rules > 0) x -= kRuleWidth / 2;
  for (char c : line) {
    if (const int glyph = GlyphIndex(c); glyph >= 0) {
      layout.draws.push_back({TLineDrawKind::Glyph, x, dy, glyph});
    } else if (c == kSmileyMark) {
      layout.draws.push_back({TLineDrawKind::Smiley, x, 0, -1});
      x += kSmileyExtra;
      layout.steps = kSmileyLineSteps;
    } else if (c == kRuleMark) {
      layout.draws.push_back({TLineDrawKind::Rule, x, kRuleDrop, -1});
      layout.steps = kRuleLineSteps;
      break;
    }
    x += kCharAdvance;
  }
  return layout;
}

std::string_view CurrentLine(const TCreditReel& reel) {
  const std::string_view rest = std::string_view(reel.text).substr(std::min(reel.pos, reel.text.size()));
  const size_t cr = rest.find('\r');
  return cr == std::string_view::npos ? std::string_view() : rest.substr(0, cr);
}

void AdvanceReel(TCreditReel& reel) {
  reel.pos += CurrentLine(reel).size() + 2;
  if (reel.pos >= reel.text.size() || reel.text.find('\r', reel.pos) == std::string::npos) reel.pos = 0;
}

}  // namespace quillo
