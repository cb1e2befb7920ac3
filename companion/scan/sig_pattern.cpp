/*
 * Turns signature text into value and mask bytes through the database reader, and compares them
 * with data. PatternFault shares SigFault's numbers, so faults pass through by a cast, and only
 * TooMany needs its own text.
 */
#include "scan/sig_pattern.h"

#include <cstring>

namespace quillo::scan {

bool SigPattern::MatchesAt(const uint8_t* data) const { return MaskedEqual(values.data(), masks.data(), size(), data); }

bool MaskedEqual(const uint8_t* values, const uint8_t* masks, size_t n, const uint8_t* data) {
  size_t i = 0;
  // Eight bytes at a time: most candidates fail in their first word.
  for (; i + 8 <= n; i += 8) {
    uint64_t d, m, v;
    std::memcpy(&d, data + i, 8);
    std::memcpy(&m, masks + i, 8);
    std::memcpy(&v, values + i, 8);
    if ((d & m) != v) return false;
  }
  for (; i < n; ++i)
    if ((data[i] & masks[i]) != values[i]) return false;
  return true;
}

const char* PatternFaultText(PatternFault fault) {
  if (fault == PatternFault::TooMany) return "too many signatures for one scan";
  return SigFaultText(static_cast<SigFault>(fault));
}

PatternFault ParseSigPattern(std::string_view text, SigPattern& out) {
  return static_cast<PatternFault>(ReadSigBytes(KeptSigText(text), out));
}

PatternFault ParseSigPatternInto(std::string_view text, uint8_t* values, uint8_t* masks, size_t& size) {
  return static_cast<PatternFault>(ReadSigBytesInto(KeptSigText(text), values, masks, size));
}

}  // namespace quillo::scan
