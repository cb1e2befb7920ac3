// The about scroller's text: the credits, the version line put into them,
// the markup the scroller reads, the bitmap font's glyph order and where each
// line's glyphs, smileys and rules go.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/version.h"

namespace quillo {

// The credits, lines ended by CR LF. "%VER%" is replaced by the version line
// at the first opening of the about window and stays replaced.
extern std::string CreditText;

// "v2.00" from "v2.00.0000"; a build other than 0000 adds " Build " and its
// number ("v2.00.0012" gives "v2.00 Build 12"; digits that are no number, 0).
std::string AboutVersionLine(std::string_view fullVersion);
// Replaces every "%VER%" in CreditText by the version line of `fullVersion`
// (the library's AboutVersion).
void PutVersionIntoCredits(std::string_view fullVersion = AboutVersion);

// Markup after preparation: a smiley picture, a separator rule.
constexpr char SmileyMark = '\x01';
constexpr char RuleMark = '\x02';
// Upper-cased, every ":)" turned into a smiley mark and every "<hl>" into a
// rule mark.
std::string PrepareScrollText(std::string_view credits);

// The font strip: 57 glyphs of 8 x 9 pixels side by side.
constexpr int GlyphCount = 57;
constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 9;
constexpr int CharAdvance = GlyphWidth + 1;
// The characters of the strip in their order ("&" and "*" are not in it).
inline constexpr std::string_view GlyphOrder = " !\"#$%'()@+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(GlyphOrder.size() == GlyphCount);
// Index of `c` in the strip (0 for the space); -1 when the strip lacks it.
int GlyphIndex(char c);

// What one line of the scroller draws, relative to the line's top.
enum class TLineDrawKind { Glyph, Smiley, Rule };
struct TLineDraw {
  TLineDrawKind kind;
  int x;
  int y;
  int glyph;  // the strip index for a glyph
};
struct TLineLayout {
  std::vector<TLineDraw> draws;
  int steps;  // pixels (frames) the text moves up before the next line
};
constexpr int SmileySize = 20;
constexpr int RuleWidth = 200;
// Lays out one prepared line on an area `areaWidth` pixels wide: centred by
// its glyph count, smileys pulling it left, the rest of a line after a rule
// mark dropped; characters the strip lacks leave a gap.
TLineLayout LayOutLine(std::string_view line, int areaWidth);

// Walks the prepared text line by line and starts over at its end.
struct TCreditReel {
  std::string text;
  size_t pos = 0;
};
// The line at the reel's position, up to its CR; empty when no CR follows.
std::string_view CurrentLine(const TCreditReel& reel);
// Moves past the current line and its CR LF; back to the start when nothing
// with a CR is left.
void AdvanceReel(TCreditReel& reel);

}  // namespace quillo
