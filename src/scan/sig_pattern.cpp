#include "scan/sig_pattern.h"

#include <cstring>

namespace quillo::scan {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

size_t SigPattern::LeadingMasks() const {
  // Counts the wildcard bytes at the front; the result is 0 when the first byte is fixed.
  size_t k = 0;
  while (k < masks.size() && masks[k] == 0) ++k;
  return k;
}

bool SigPattern::MatchesAt(const uint8_t* data) const {
  // Reads exactly values.size() bytes from data, so the caller must make sure that many are there.
  const size_t n = values.size();
  size_t i = 0;
  // Eight bytes at a time: most candidates fail in their first word.
  for (; i + 8 <= n; i += 8) {
    uint64_t d, m, v;
    std::memcpy(&d, data + i, 8);
    std::memcpy(&m, masks.data() + i, 8);
    std::memcpy(&v, values.data() + i, 8);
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
  // The end of the kept text: trailing spaces, "?" and zero bytes go.
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '?' || text[end - 1] == '\0')) --end;
  SigPattern pattern;
  pattern.values.reserve(end / 2 + 1);
  pattern.masks.reserve(end / 2 + 1);
  bool anyFixed = false;
  char pair[2];
  size_t have = 0;  // characters of the pair being read
  for (size_t i = 0; i < end; ++i) {
    // Spaces are skipped anywhere, even between the two digits of a byte, so "4 1" reads as 41.
    if (text[i] == ' ') continue;
    pair[have++] = text[i];
    if (have < 2) continue;
    have = 0;
    const char a = pair[0], b = pair[1];
    if (a == '?' && b == '?') {
      pattern.values.push_back(0);
      pattern.masks.push_back(0);
      continue;
    }
    const int hi = HexValue(a), lo = HexValue(b);
    if ((hi < 0 && a != '?') || (lo < 0 && b != '?')) return PatternFault::BadChar;
    if (hi < 0 || lo < 0) return PatternFault::HalfMasked;
    pattern.values.push_back(static_cast<uint8_t>(hi << 4 | lo));
    pattern.masks.push_back(0xFF);
    anyFixed = true;
  }
  if (have == 1) return HexValue(pair[0]) < 0 ? PatternFault::BadChar : PatternFault::OddDigits;
  if (!anyFixed) return PatternFault::Empty;
  out = std::move(pattern);
  return PatternFault::None;
}

}  // namespace quillo::scan
