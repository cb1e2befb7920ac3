#include "scan/atom_choice.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace quillo::scan {

namespace {

// How often a byte turns up in executables, relative to a byte drawn at
// random (1): padding, the usual opcodes, ModRM bytes and small constants.
constexpr std::array<uint8_t, 256> MakeByteWeights() {
  std::array<uint8_t, 256> w{};
  for (uint8_t& v : w) v = 1;
  w[0x00] = 24;
  w[0xFF] = 8;
  w[0x8B] = 6;
  w[0xCC] = 4;
  w[0x89] = 4;
  w[0x48] = 4;
  w[0x83] = 4;
  for (const int b : {0x90, 0x55, 0xE8, 0x45, 0x24, 0xC0, 0x0F, 0x01, 0x20, 0x8D, 0x04, 0x08})
    w[static_cast<size_t>(b)] = 3;
  for (const int b : {0xEC, 0x85, 0x74, 0x75, 0x50, 0x53, 0x56, 0x57, 0x5D, 0xC3, 0x6A, 0x68, 0xEB, 0x33, 0xC7,
                      0x10, 0x02, 0xE9, 0x4C, 0x44, 0x8E, 0xF0})
    w[static_cast<size_t>(b)] = 2;
  return w;
}
constexpr std::array<uint8_t, 256> ByteWeights = MakeByteWeights();

// A window's bytes and length folded into one key (a collision only makes
// two windows look more common than they are).
uint64_t WindowKey(const uint8_t* bytes, size_t length) {
  uint64_t h = 0xCBF29CE484222325ull ^ length;
  for (size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
  return h;
}

// Calls visit(at, length) for each window of up to maxLength fixed bytes:
// in every run of fixed bytes, each window as long as the run allows.
template <typename Visit>
void ForEachWindow(const PatternPlace& p, size_t maxLength, Visit visit) {
  const uint8_t* masks = p.Masks();
  for (size_t start = 0; start < p.size;) {
    if (!masks[start]) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < p.size && masks[end]) ++end;
    const size_t length = std::min(maxLength, end - start);
    for (size_t at = start; at + length <= end; ++at) visit(at, length);
    start = end;
  }
}

// The chance that a window's bytes stand at a position of typical code,
// times 256 per byte.
double CodeOdds(const uint8_t* bytes, size_t length) {
  double odds = 1;
  for (size_t i = 0; i < length; ++i) odds *= ByteWeights[bytes[i]] / 256.0;
  return odds;
}

}  // namespace

std::vector<AtomPlace> ChooseAtoms(const std::vector<PatternPlace>& patterns, size_t maxLength) {
  std::unordered_map<uint64_t, uint32_t> counts;
  for (const PatternPlace& p : patterns)
    ForEachWindow(p, maxLength, [&](size_t at, size_t length) { ++counts[WindowKey(p.Values() + at, length)]; });
  // The expected work a window brings to a position of a file: how often it
  // stands there, times the signatures keyed on it (at most all that have it).
  std::vector<AtomPlace> chosen(patterns.size());
  for (size_t i = 0; i < patterns.size(); ++i) {
    const PatternPlace& p = patterns[i];
    double best = 0;
    ForEachWindow(p, maxLength, [&](size_t at, size_t length) {
      const uint8_t* bytes = p.Values() + at;
      const double cost = CodeOdds(bytes, length) * counts[WindowKey(bytes, length)];
      if (chosen[i].length == 0 || cost < best) {
        best = cost;
        chosen[i] = {at, length};
      }
    });
  }
  return chosen;
}

}  // namespace quillo::scan
