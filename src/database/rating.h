// Signature rating: sound or dodgy (with the first rule broken), and a
// rating of 0 to 5 for sound, named signatures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

// Why a signature is dodgy; SoundSig when it is not. The rules are tried in
// their own order (see DodgyCode), not in the order of the codes.
enum DodgyCodes : int {
  SoundSig = 0,
  EmptySig = 1,
  OddMaskCount = 2,
  OddLength = 3,
  ShortSig = 4,
  BadChars = 5,
  WrongMasks = 6,
  AllMasked = 7,
  DodgyCodeCount = 8,
};

// Reason texts, indexed by code; the sound code's is empty.
extern const char* const DodgyReasons[DodgyCodeCount];

// What the rules look at in a signature text, with the spaces left out.
struct SigShape {
  size_t length = 0;           // characters other than spaces
  size_t masks = 0;            // question marks
  bool badChar = false;        // a character outside 0-9, A-F (any case), '?'
  bool halfMaskedPair = false;  // a pair held exactly one '?'
};
SigShape ShapeOf(std::string_view text);
int DodgyCodeOf(const SigShape& shape);
// RateSig of a signature whose shape is known; `named` when the name holds
// more than spaces.
int32_t RateShape(const SigShape& shape, bool named, bool epOnly);

int DodgyCode(std::string_view text);
bool IsDodgy(std::string_view text);
std::string DodgyReason(std::string_view text);
int32_t RateSig(std::string_view name, std::string_view sig, bool epOnly);

}  // namespace quillo
