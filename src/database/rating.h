// Signature rating: sound or dodgy (with the first rule broken), and a
// rating of 0 to 5 for sound, named signatures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

// Reason texts, indexed by code 1..7; index 0 is empty (sound).
extern const char* const DodgyReasons[8];

int DodgyCode(std::string_view text);
bool IsDodgy(std::string_view text);
std::string DodgyReason(std::string_view text);
int32_t RateSig(std::string_view name, std::string_view sig, bool epOnly);

}  // namespace quillo
