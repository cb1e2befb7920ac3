#include "database/rating.h"

#include "database/paired_sig.h"
#include "database/sig_bytes.h"

namespace quillo {

const char* const DodgyReasons[DodgyCodeCount] = {
    "",
    "Empty Sig!",
    "Odd number of masked bytes!",
    "Odd number of bytes!",
    "Sig < 8 bytes!",
    "Bad chars in Sig!",
    "Wrongly masked bytes!",
    "All masked bytes!",
};

// Nothing is allocated.
SigShape ShapeOf(std::string_view text) {
  // Every drawn row and every recount runs this over a whole signature, as
  // it stands: trailing masks count. Stored signatures are in normal form,
  // which the quick road reads sixteen bytes at a time; other texts are read
  // pair by pair here.
  SigShape s;
  if (PairedShape(text, s)) return s;
  const auto add = [&s](uint8_t kind) {
    s.masks += kind == SigMaskChar;
    s.badChar |= kind == SigBadChar;
  };
  ForEachSigPair(
      text,
      [&](char a, char b) {
        const uint8_t first = SigCharKind(a);
        const uint8_t second = SigCharKind(b);
        add(first);
        add(second);
        s.halfMaskedPair |= (first == SigMaskChar) != (second == SigMaskChar);
        s.length += 2;
        return true;
      },
      [&](char c) {
        add(SigCharKind(c));
        ++s.length;
      });
  return s;
}

int DodgyCodeOf(const SigShape& s) {
  size_t k = s.masks;
  if (s.masks % 2 == 1) {
    k = 1;
  } else if (s.masks > 0 && s.halfMaskedPair) {
    return WrongMasks;
  }
  if (s.length > 0 && k == s.length) return AllMasked;
  if (s.length == 0) return EmptySig;
  if (s.masks % 2 == 1) return OddMaskCount;
  if (s.length % 2 == 1) return OddLength;
  if (s.length < 16) return ShortSig;
  if (s.badChar) return BadChars;
  return SoundSig;
}

int DodgyCode(std::string_view text) { return DodgyCodeOf(ShapeOf(text)); }

bool IsDodgy(std::string_view text) { return DodgyCode(text) != SoundSig; }

std::string DodgyReason(std::string_view text) { return DodgyReasons[DodgyCode(text)]; }

int32_t RateSig(std::string_view name, std::string_view sig, bool epOnly) {
  // Trimming and upper-casing change neither the verdict nor the counts, so
  // the texts are read as they are.
  return RateShape(ShapeOf(sig), name.find_first_not_of(' ') != std::string_view::npos, epOnly);
}

int32_t RateShape(const SigShape& s, bool named, bool epOnly) {
  if (!named || DodgyCodeOf(s) != SoundSig) return -1;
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
