/*
 * Entry-point signature checks: a byte count, then the masked comparison.
 */
#include "scan/ep_match.h"

#include "database/sigtext.h"
#include "support/text.h"

namespace quillo {

uint64_t SigByteCount(std::string_view sig) {
  const uint64_t chars = sig.size() - static_cast<uint64_t>(CountChar(' ', sig));
  // Odd counts round up: "8B FF 5" has 5 characters, which gives 3 bytes.
  return (chars + 1) / 2;
}

bool EpSigMatches(std::string_view sig, std::string_view epText) {
  const uint64_t bytes = SigByteCount(sig);
  return bytes > 0 && bytes <= SigByteCount(epText) && SigsMatchMasked(sig, epText);
}

}  // namespace quillo
