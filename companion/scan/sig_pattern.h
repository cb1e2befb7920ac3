// A signature text as bytes to look for, read as the editor reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/sig_bytes.h"

namespace quillo::scan {

struct SigPattern : SigBytes {
  // True when the pattern agrees with `size()` bytes at `data`.
  bool MatchesAt(const uint8_t* data) const;
};

// Why a text gives no pattern: why it gives no bytes, or that the matcher
// has no room for it.
enum class PatternFault : uint8_t {
  None = static_cast<uint8_t>(SigFault::None),
  Empty = static_cast<uint8_t>(SigFault::Empty),
  BadChar = static_cast<uint8_t>(SigFault::BadChar),
  HalfMasked = static_cast<uint8_t>(SigFault::HalfMasked),
  OddDigits = static_cast<uint8_t>(SigFault::OddDigits),
  TooMany,  // beyond what one matcher can index (never met in practice)
};
const char* PatternFaultText(PatternFault fault);

// Reads a signature text as the editor pairs it: spaces anywhere are
// dropped, trailing "?" characters go, the rest is cut into pairs, as
// FormatSig cuts it. `out` is left empty on a fault; its memory is reused,
// so one pattern can read many texts.
PatternFault ParseSigPattern(std::string_view text, SigPattern& out);

// ParseSigPattern into the caller's room: `values` and `masks` each have
// room for MaxPatternBytes(text) bytes; `size` is the number read (0 on a
// fault).
PatternFault ParseSigPatternInto(std::string_view text, uint8_t* values, uint8_t* masks, size_t& size);
inline size_t MaxPatternBytes(std::string_view text) { return MaxSigBytes(text); }

// True when the `n` bytes at `data` agree with `values` where `masks` is 0xFF.
bool MaskedEqual(const uint8_t* values, const uint8_t* masks, size_t n, const uint8_t* data);

}  // namespace quillo::scan
