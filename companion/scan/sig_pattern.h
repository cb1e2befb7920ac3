// A signature text as bytes to look for: a value and a mask per byte. Shared
// by the scanner and the YARA translation, so both read a text the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillo::scan {

struct SigPattern {
  std::vector<uint8_t> values;  // the byte to find; 0 where masked
  std::vector<uint8_t> masks;   // 0xFF for a fixed byte, 0 for "??"
  size_t size() const { return values.size(); }
  bool IsFixed(size_t i) const { return masks[i] != 0; }
  // The number of "??" before the first fixed byte.
  size_t LeadingMasks() const;
  // True when the pattern agrees with `size()` bytes at `data`.
  bool MatchesAt(const uint8_t* data) const;
};

// Why a text gives no pattern. Such a signature can match nothing: the
// editor's masked comparison never lets such a pair agree with file bytes.
enum class PatternFault {
  None,
  Empty,        // nothing but spaces and "??"
  BadChar,      // a character other than 0-9, A-F, a-f, "?" and the space
  HalfMasked,   // a pair with one "?" such as 5?
  OddDigits,    // a single character left at the end
  TooMany,      // beyond what one matcher can index (never met in practice)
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
inline size_t MaxPatternBytes(std::string_view text) { return text.size() / 2 + 1; }

// True when the `n` bytes at `data` agree with `values` where `masks` is 0xFF.
bool MaskedEqual(const uint8_t* values, const uint8_t* masks, size_t n, const uint8_t* data);

}  // namespace quillo::scan
