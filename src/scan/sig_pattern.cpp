#include "scan/sig_pattern.h"

#include <cstring>
#include <string>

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
  size_t k = 0;
  while (k < masks.size() && masks[k] == 0) ++k;
  return k;
}

bool SigPattern::MatchesAt(const uint8_t* data) const {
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
  std::string chars;
  chars.reserve(text.size());
  for (char c : text)
    if (c != ' ') chars.push_back(c);
  while (!chars.empty() && (chars.back() == '?' || chars.back() == '\0')) chars.pop_back();
  SigPattern pattern;
  pattern.values.reserve(chars.size() / 2 + 1);
  pattern.masks.reserve(chars.size() / 2 + 1);
  bool anyFixed = false;
  for (size_t i = 0; i < chars.size(); i += 2) {
    if (i + 1 == chars.size()) return HexValue(chars[i]) < 0 ? PatternFault::BadChar : PatternFault::OddDigits;
    const char a = chars[i], b = chars[i + 1];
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
  if (!anyFixed) return PatternFault::Empty;
  out = std::move(pattern);
  return PatternFault::None;
}

}  // namespace quillo::scan
