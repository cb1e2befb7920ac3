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

int DodgyCode(std::string_view text);
bool IsDodgy(std::string_view text);
std::string DodgyReason(std::string_view text);
int32_t RateSig(std::string_view name, std::string_view sig, bool epOnly);

}  // namespace quillo
