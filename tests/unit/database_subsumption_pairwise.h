// Covered signatures found the plain way: every signature tried as the cover
// of every other, at every offset the rule allows. The unit tests check the
// indexed search against it on random databases; the benchmark times it as
// the baseline.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "lint/subsumption.h"

namespace quillo::dbtest {

// Cells of a signature text: 0..255 fixed, -1 for ??; empty when the text
// is not pairs of hex digits and ?? or has no fixed byte.
inline std::vector<int> PairwiseCells(std::string_view sig) {
  std::string digits;
  for (char c : sig)
    if (c != ' ') digits += c;
  std::vector<int> cells;
  bool anyFixed = false;
  auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  if (digits.size() % 2) return {};
  for (size_t i = 0; i < digits.size(); i += 2) {
    if (digits[i] == '?' && digits[i + 1] == '?') {
      cells.push_back(-1);
    } else if (hex(digits[i]) >= 0 && hex(digits[i + 1]) >= 0) {
      cells.push_back(hex(digits[i]) * 16 + hex(digits[i + 1]));
      anyFixed = true;
    } else {
      return {};
    }
  }
  return anyFixed ? cells : std::vector<int>{};
}

// The smallest offset at which `a` covers `b`, or -1.
inline int64_t PairwiseCoverOffset(const std::vector<int>& a, bool aEp, const std::vector<int>& b, bool bEp) {
  if (a.empty() || b.empty() || a.size() > b.size() || (aEp && !bEp)) return -1;
  const size_t lastOffset = aEp ? 0 : b.size() - a.size();
  for (size_t d = 0; d <= lastOffset; ++d) {
    bool agrees = true;
    for (size_t i = 0; i < a.size() && agrees; ++i) agrees = a[i] == -1 || a[i] == b[d + i];
    if (agrees) return static_cast<int64_t>(d);
  }
  return -1;
}

inline std::vector<TCover> PairwiseCovers(const std::vector<TCoverCandidate>& sigs) {
  std::vector<std::vector<int>> cells;
  std::vector<size_t> fixed;
  for (const TCoverCandidate& s : sigs) {
    cells.push_back(PairwiseCells(s.sig));
    size_t n = 0;
    for (int c : cells.back()) n += c >= 0;
    fixed.push_back(n);
  }
  auto moreSpecific = [&](size_t a, size_t b) {
    if (fixed[a] != fixed[b]) return fixed[a] > fixed[b];
    if (sigs[a].epOnly != sigs[b].epOnly) return sigs[a].epOnly;
    if (cells[a].size() != cells[b].size()) return cells[a].size() > cells[b].size();
    return a < b;
  };
  std::vector<TCover> covers(sigs.size());
  for (size_t b = 0; b < sigs.size(); ++b) {
    for (size_t a = 0; a < sigs.size(); ++a) {
      if (a == b || !sigs[a].canCover) continue;
      if (cells[a] == cells[b] && sigs[a].epOnly == sigs[b].epOnly) continue;  // duplicates
      const int64_t offset = PairwiseCoverOffset(cells[a], sigs[a].epOnly, cells[b], sigs[b].epOnly);
      if (offset < 0) continue;
      if (covers[b].by < 0 || moreSpecific(a, static_cast<size_t>(covers[b].by)))
        covers[b] = TCover{static_cast<int32_t>(a), static_cast<uint32_t>(offset)};
    }
  }
  return covers;
}

}  // namespace quillo::dbtest
