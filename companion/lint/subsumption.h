// Signatures that can never add a match because another signature matches
// every file they match ("covered" signatures).
//
// The rule. A signature is a row of cells, each a fixed byte or ?? (any
// byte). An entry-point signature (ep_only) matches when its cells agree with
// the bytes from the entry point on; a deep one matches when they agree with
// the bytes at any offset of the file. A covers B when:
//   - both are ep_only: A is no longer than B and, at each position i of A,
//     A has ?? or the same fixed byte as B;
//   - A is deep and B ep_only or deep: there is an offset d, with A ending
//     no later than B (d + length A <= length B), such that at each position
//     i of A, A has ?? or the same fixed byte as B at d + i;
//   - A is ep_only and B deep: never (B may match away from the entry point).
// A ?? of B agrees only with a ?? of A. Whatever bytes match B, A then
// matches the same bytes (at B's place, d bytes in), so every file B matches
// A matches too. The rule is the one that can be read off the two texts; it
// does not look for covers that need bytes outside B's match (A starting
// before B or running past its end), which no file is bound to have.
//
// Two signatures with the same cells and the same mode cover each other: they
// are duplicates, not covers, and are never reported here. The same cells in
// both modes are a cover: the deep one covers the ep_only one.
//
// Of several covers of B, the most specific is reported: the one with the
// most fixed bytes (it matches the fewest files), then an ep_only one before
// a deep one, then the longer, then the earlier. Its offset is the smallest
// at which it covers B.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillo {

struct TCoverCandidate {
  std::string_view sig;  // normal form; text that is not pairs of hex digits and ??, or has no
                         // fixed byte, takes no part
  bool epOnly = false;
  bool canCover = true;  // false: may be covered but is never named as a cover
};

struct TCover {
  int32_t by = -1;      // index of the most specific cover; -1 when nothing covers it
  uint32_t offset = 0;  // where the cover's first cell lies in the covered signature
};

// How many covers may share the run they are indexed by before they are
// kept in a trie of their cells instead (a bucket that large would be
// compared in full with every signature that has the run).
constexpr size_t DefaultCrowdedKey = 32;

// For every candidate, its most specific cover among the others. Indexed:
// each cover is looked up by its rarest run of four fixed bytes (or its
// longest shorter run), so only signatures that share that run are compared
// in full; covers whose run more than `crowdedKey` covers share are found
// by walking a trie of their cells instead.
std::vector<TCover> FindCovers(const std::vector<TCoverCandidate>& sigs, size_t crowdedKey = DefaultCrowdedKey);

}  // namespace quillo
