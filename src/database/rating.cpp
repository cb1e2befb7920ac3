#include "database/rating.h"

#include <array>

#include "database/paired_sig.h"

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

// Character classes for the one pass over a signature text: every character
// but the space is kept; "?" is a mask; anything but 0-9, A-F, a-f, "?" and
// the space is bad.
enum : uint8_t { Kept = 1, Mask = 2, Bad = 4 };

constexpr std::array<uint8_t, 256> MakeClassTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    t[c] = c == ' ' ? 0 : c == '?' ? (Kept | Mask) : hex ? Kept : (Kept | Bad);
  }
  return t;
}
constexpr auto CharClass = MakeClassTable();

}  // namespace

// Nothing is allocated.
SigShape ShapeOf(std::string_view text) {
  // Every drawn row and every recount runs this over a whole signature.
  // Stored signatures are in normal form, which the quick road reads eight
  // bytes at a time; other texts are read here character by character.
  // A pair with exactly one mask is the first point where the running mask
  // count turns odd. (The last, single character needs no test: the count
  // after it is the total, which is only looked at when even.)
  SigShape s;
  if (PairedShape(text, s)) return s;
  uint32_t classes = 0;
  uint32_t pairMasks = 0;  // masks in the pair being read, mod 2
  uint32_t oddPair = 0;
  for (const char c : text) {
    const uint32_t k = CharClass[static_cast<unsigned char>(c)];
    if (k == 0) continue;  // a space
    classes |= k;
    const uint32_t mask = (k & Mask) >> 1;
    s.masks += mask;
    pairMasks ^= mask;
    if (++s.length % 2 == 0) {
      oddPair |= pairMasks;
      pairMasks = 0;
    }
  }
  s.badChar = (classes & Bad) != 0;
  s.oddAfterAPair = oddPair != 0;
  return s;
}

int DodgyCodeOf(const SigShape& s) {
  size_t k = s.masks;
  if (s.masks % 2 == 1) {
    k = 1;
  } else if (s.masks > 0 && s.oddAfterAPair) {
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

int DodgyCode(std::string_view text) { return DodgyCodeOf(ShapeOf(text)); }

bool IsDodgy(std::string_view text) { return DodgyCode(text) != 0; }

std::string DodgyReason(std::string_view text) { return DodgyReasons[DodgyCode(text)]; }

int32_t RateSig(std::string_view name, std::string_view sig, bool epOnly) {
  // Trimming and upper-casing change neither the verdict nor the counts, so
  // the texts are read as they are.
  return RateShape(ShapeOf(sig), name.find_first_not_of(' ') != std::string_view::npos, epOnly);
}

int32_t RateShape(const SigShape& s, bool named, bool epOnly) {
  if (!named || DodgyCodeOf(s) != 0) return -1;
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
