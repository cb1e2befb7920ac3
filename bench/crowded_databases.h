// Databases whose signatures share their keys, for the benchmarks that check
// that no database makes a scan or a lint crawl: deep signatures that all
// start with the usual function prologue (beside as many that share no
// start), a file made of prologues, and entries over a two-letter alphabet.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quillo::benchdata {

inline void AppendHexByte(std::string& sig, uint8_t byte) {
  static const char hex[] = "0123456789ABCDEF";
  if (!sig.empty()) sig += ' ';
  sig += hex[byte >> 4];
  sig += hex[byte & 15];
}

// `count` deep signatures of 12 to 40 bytes, random after their start, one
// byte in 16 masked: all start "55 8B EC" when `sharedStart`, else each
// starts with random bytes.
inline std::vector<std::string> DeepSigs(int32_t count, bool sharedStart, uint32_t seed = 31) {
  std::mt19937 random(seed);
  std::vector<std::string> sigs;
  for (int32_t i = 0; i < count; ++i) {
    std::string sig;
    const int bytes = 12 + static_cast<int>(random() % 29);
    for (int k = 0; k < bytes; ++k) {
      if (sharedStart && k < 3) {
        AppendHexByte(sig, k == 0 ? 0x55 : k == 1 ? 0x8B : 0xEC);
      } else if (k > 3 && k + 1 < bytes && random() % 16 == 0) {
        sig += " ??";
      } else {
        AppendHexByte(sig, static_cast<uint8_t>(random()));
      }
    }
    sigs.push_back(sig);
  }
  return sigs;
}

// `bytes` of functions: each "55 8B EC" then 13 random bytes.
inline std::vector<uint8_t> PrologueFile(size_t bytes, uint32_t seed = 37) {
  std::mt19937 random(seed);
  std::vector<uint8_t> file(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    const size_t k = i % 16;
    file[i] = k == 0 ? 0x55 : k == 1 ? 0x8B : k == 2 ? 0xEC : static_cast<uint8_t>(random());
  }
  return file;
}

// `count` signatures of 6 to 30 bytes over the two bytes 41 and 42, one in
// ten with a "??" inside, one in three ep_only: every four-byte run of one
// is a run of many others.
struct TwoLetterEntry {
  std::string sig;
  bool epOnly = false;
};
inline std::vector<TwoLetterEntry> TwoLetterEntries(int32_t count, uint32_t seed = 41) {
  std::mt19937 random(seed);
  std::vector<TwoLetterEntry> entries;
  for (int32_t i = 0; i < count; ++i) {
    std::string sig;
    const int bytes = 6 + static_cast<int>(random() % 25);
    const int masked = random() % 10 == 0 ? 1 + static_cast<int>(random() % static_cast<uint32_t>(bytes - 2)) : -1;
    for (int k = 0; k < bytes; ++k) {
      if (k == masked) {
        sig += " ??";
      } else {
        AppendHexByte(sig, random() % 2 ? 0x41 : 0x42);
      }
    }
    entries.push_back({sig, random() % 3 == 0});
  }
  return entries;
}

}  // namespace quillo::benchdata
