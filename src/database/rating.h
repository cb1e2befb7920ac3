// Signature rating: sound or dodgy (with the first rule broken), and a
// rating of 0 to 5 for sound, named signatures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

// Reason texts, indexed by code 1..7; index 0 is empty (sound).
extern const char* const DodgyReasons[8];

// What the rules look at in a signature text, with the spaces left out.
struct SigShape {
  size_t length = 0;           // characters other than spaces
  size_t masks = 0;            // question marks
  bool badChar = false;        // a character outside 0-9, A-F (any case), '?'
  bool oddAfterAPair = false;  // the running mask count was odd after some pair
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
