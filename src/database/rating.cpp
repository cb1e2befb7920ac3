#include "database/rating.h"

#include "support/text.h"

namespace quillo {

const char* const DodgyReasons[8] = {
    "",
    "Empty Sig!",
    "Odd number of masked bytes!",
    "Odd number of bytes!",
    "Sig < 8 bytes!",
    "Bad chars in Sig!",
    "Wrongly masked bytes!",
    "All masked bytes!",
};

namespace {

bool IsSigChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '?'; }

// What the rules look at, gathered in one pass over the text with its spaces
// left out and its letters upper-cased; nothing is allocated.
struct SigShape {
  size_t length = 0;          // characters other than spaces
  size_t masks = 0;           // question marks
  bool badChar = false;       // a character outside 0-9, A-F, '?'
  bool oddAtChunkEnd = false; // the running mask count was odd after some pair
};

SigShape ShapeOf(std::string_view text) {
  SigShape s;
  for (char c : text) {
    if (c == ' ') continue;
    c = UpperChar(c);
    if (c == '?') ++s.masks;
    else if (!IsSigChar(c)) s.badChar = true;
    ++s.length;
    if (s.length % 2 == 0 && s.masks % 2 == 1) s.oddAtChunkEnd = true;
  }
  // The last chunk may be a single character.
  if (s.length % 2 == 1 && s.masks % 2 == 1) s.oddAtChunkEnd = true;
  return s;
}

int CodeOf(const SigShape& s) {
  size_t k = s.masks;
  if (s.masks % 2 == 1) {
    k = 1;
  } else if (s.masks > 0 && s.oddAtChunkEnd) {
    return 6;  // a pair holding exactly one '?'
  }
  if (s.length > 0 && k == s.length) return 7;
  if (s.length == 0) return 1;
  if (s.masks % 2 == 1) return 2;
  if (s.length % 2 == 1) return 3;
  if (s.length < 16) return 4;
  if (s.badChar) return 5;
  return 0;
}

}  // namespace

int DodgyCode(std::string_view text) { return CodeOf(ShapeOf(text)); }

bool IsDodgy(std::string_view text) { return DodgyCode(text) != 0; }

std::string DodgyReason(std::string_view text) { return DodgyReasons[DodgyCode(text)]; }

int32_t RateSig(std::string_view name, std::string_view sig, bool epOnly) {
  // Trimming and upper-casing change neither the verdict nor the counts, so
  // the texts are read as they are.
  if (name.find_first_not_of(' ') == std::string_view::npos) return -1;
  const SigShape s = ShapeOf(sig);
  if (CodeOf(s) != 0) return -1;
  const int32_t bytes = static_cast<int32_t>(s.length / 2);
  const int32_t masked = static_cast<int32_t>(s.masks / 2);
  if (bytes <= masked + 1) return 0;
  int32_t rating = 0;
  if (epOnly) ++rating;
  if (bytes > 20 && masked < 9) ++rating;
  if (bytes > 30 && masked < bytes / 3) ++rating;
  if (bytes > 50) ++rating;
  if (bytes > 100) ++rating;
  return rating;
}

}  // namespace quillo
