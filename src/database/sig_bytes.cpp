/*
 * Reads signature text into per-byte values and masks through the shared pair cutter
 * ForEachSigPair, so every reader cuts a text the same way. ReadSigBytes sizes its buffers from
 * MaxSigBytes, and ReadSigBytesInto fills them and reports the first fault. The buffers are then
 * cut down to the bytes actually read.
 */
#include "database/sig_bytes.h"

namespace quillo {

std::string_view KeptSigText(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '?' || text[end - 1] == '\0')) --end;
  return text.substr(0, end);
}

const char* SigFaultText(SigFault fault) {
  switch (fault) {
    case SigFault::None: return "";
    case SigFault::Empty: return "empty signature";
    case SigFault::BadChar: return "a character that is not hexadecimal";
    case SigFault::HalfMasked: return "a half-masked byte";
    case SigFault::OddDigits: return "an odd number of digits";
  }
  return "";
}

size_t SigBytes::LeadingMasks() const {
  size_t k = 0;
  while (k < masks.size() && masks[k] == 0) ++k;
  return k;
}

SigFault ReadSigBytesInto(std::string_view text, uint8_t* values, uint8_t* masks, size_t& size) {
  size = 0;
  SigFault fault = SigFault::None;
  bool anyFixed = false;
  size_t n = 0;
  ForEachSigPair(
      text,
      [&](char a, char b) {
        const uint8_t first = SigCharKind(a);
        const uint8_t second = SigCharKind(b);
        if (first == SigBadChar || second == SigBadChar) {
          fault = SigFault::BadChar;
        } else if ((first == SigMaskChar) != (second == SigMaskChar)) {
          fault = SigFault::HalfMasked;
        } else {
          const bool fixed = first != SigMaskChar;
          // A fixed pair packs its digit kinds high then low: "5C" gives 5 << 4 | 12 = 0x5C.
          values[n] = fixed ? static_cast<uint8_t>(first << 4 | second) : 0;
          masks[n] = fixed ? 0xFF : 0;
          anyFixed |= fixed;
          ++n;
        }
        // Returning false on a fault stops the walk, so `fault` keeps the first fault found and
        // later pairs are never written.
        return fault == SigFault::None;
      },
      [&](char c) {
        const uint8_t kind = SigCharKind(c);
        fault = kind == SigBadChar ? SigFault::BadChar : kind == SigMaskChar ? SigFault::HalfMasked : SigFault::OddDigits;
      });
  if (fault == SigFault::None && !anyFixed) fault = SigFault::Empty;
  if (fault == SigFault::None) size = n;
  return fault;
}

SigFault ReadSigBytes(std::string_view text, SigBytes& out) {
  const size_t room = MaxSigBytes(text);
  out.values.resize(room);
  out.masks.resize(room);
  size_t size = 0;
  const SigFault fault = ReadSigBytesInto(text, out.values.data(), out.masks.data(), size);
  out.values.resize(size);
  out.masks.resize(size);
  return fault;
}

}  // namespace quillo
