// Shared by the differential targets of the scan matcher and the cover
// search: a list of signatures read from the fuzzer's bytes, in a compact
// form that mutates well, then whatever follows (the file to scan).
//
//   byte 0       free for the target (settings)
//   byte 1       the number of signatures described (each may bring copies)
//   per signature: a head byte (bits 0-4: length - 1; bit 5: ep_only; bit 6:
//                not a cover; bit 7: brings copies), then as many value
//                bytes, then one mask byte per eight cells (bit set: ??);
//                with bit 7, a count byte: that many copies follow, copy k
//                with cell k % length set to the value byte k (so that the
//                copies share most of their bytes, as families do)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillo::fuzz {

struct FuzzSig {
  std::string text;  // "55 ?? 8B": upper-case pairs
  bool epOnly = false;
  bool canCover = true;
};

struct SigListInput {
  uint8_t settings = 0;
  std::vector<FuzzSig> sigs;
  const uint8_t* rest = nullptr;
  size_t restSize = 0;
};

inline std::string CellsText(const std::vector<int>& cells) {
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  for (const int c : cells) {
    if (!text.empty()) text += ' ';
    if (c < 0) {
      text += "??";
    } else {
      text += hex[c >> 4];
      text += hex[c & 15];
    }
  }
  return text;
}

// At most `maxSigs` signatures in all, copies included.
inline SigListInput ReadSigList(const uint8_t* data, size_t size, size_t maxSigs) {
  SigListInput in;
  size_t at = 0;
  auto next = [&](uint8_t& byte) {
    if (at >= size) return false;
    byte = data[at++];
    return true;
  };
  uint8_t count = 0;
  if (!next(in.settings) || !next(count)) return in;
  for (uint8_t s = 0; s < count && in.sigs.size() < maxSigs; ++s) {
    uint8_t head = 0;
    if (!next(head)) break;
    const size_t length = (head & 31u) + 1;
    if (size - at < length + (length + 7) / 8) break;
    std::vector<int> cells(data + at, data + at + length);
    at += length;
    for (size_t i = 0; i < length; ++i)
      if (data[at + i / 8] >> (i % 8) & 1) cells[i] = -1;
    at += (length + 7) / 8;
    const bool epOnly = head & 0x20, canCover = !(head & 0x40);
    in.sigs.push_back({CellsText(cells), epOnly, canCover});
    uint8_t copies = 0;
    if (!(head & 0x80) || !next(copies)) continue;
    for (size_t k = 0; k < copies && in.sigs.size() < maxSigs; ++k) {
      std::vector<int> copy = cells;
      copy[k % length] = static_cast<int>(k & 0xFF);
      in.sigs.push_back({CellsText(copy), epOnly, canCover});
    }
  }
  in.rest = data + at;
  in.restSize = size - at;
  return in;
}

}  // namespace quillo::fuzz
