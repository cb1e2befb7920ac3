#include "scan/sig_pattern.h"

#include <array>
#include <cstring>

namespace quillo::scan {

namespace {

// What a character of a signature text is: a hex digit's value, or one of these.
constexpr uint8_t Mask = 0x10, Space = 0x20, Bad = 0xFF;
constexpr std::array<uint8_t, 256> MakeDigitTable() {
  std::array<uint8_t, 256> t{};
  for (uint8_t& v : t) v = Bad;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
  t['?'] = Mask;
  t[' '] = Space;
  return t;
}
constexpr std::array<uint8_t, 256> DigitTable = MakeDigitTable();

uint8_t Digit(char c) { return DigitTable[static_cast<unsigned char>(c)]; }

}  // namespace

size_t SigPattern::LeadingMasks() const {
  size_t k = 0;
  while (k < masks.size() && masks[k] == 0) ++k;
  return k;
}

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
  switch (fault) {
    case PatternFault::None: return "";
    case PatternFault::Empty: return "empty signature";
    case PatternFault::BadChar: return "a character that is not hexadecimal";
    case PatternFault::HalfMasked: return "a half-masked byte";
    case PatternFault::OddDigits: return "an odd number of digits";
    case PatternFault::TooMany: return "too many signatures for one scan";
  }
  return "";
}

PatternFault ParseSigPattern(std::string_view text, SigPattern& out) {
  const size_t room = MaxPatternBytes(text);
  out.values.resize(room);
  out.masks.resize(room);
  size_t size = 0;
  const PatternFault fault = ParseSigPatternInto(text, out.values.data(), out.masks.data(), size);
  out.values.resize(size);
  out.masks.resize(size);
  return fault;
}

PatternFault ParseSigPatternInto(std::string_view text, uint8_t* values, uint8_t* masks, size_t& size) {
  size = 0;
  // The end of the kept text: trailing spaces, "?" and zero bytes go.
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '?' || text[end - 1] == '\0')) --end;
  bool anyFixed = false;
  size_t n = 0;
  uint8_t first = 0;  // the pair's first character, read
  bool half = false;   // a pair is begun
  for (size_t i = 0; i < end; ++i) {
    const uint8_t d = Digit(text[i]);
    if (d == Space) continue;
    if (!half) {
      if (d == Bad) return PatternFault::BadChar;
      first = d;
      half = true;
      continue;
    }
    half = false;
    if (d == Bad) return PatternFault::BadChar;
    if ((first == Mask) != (d == Mask)) return PatternFault::HalfMasked;
    const bool fixed = d != Mask;
    values[n] = fixed ? static_cast<uint8_t>(first << 4 | d) : 0;
    masks[n] = fixed ? 0xFF : 0;
    anyFixed |= fixed;
    ++n;
  }
  if (half) return first == Mask ? PatternFault::BadChar : PatternFault::OddDigits;
  if (!anyFixed) return PatternFault::Empty;
  size = n;
  return PatternFault::None;
}

}  // namespace quillo::scan
