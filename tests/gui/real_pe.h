// The entry point of a PE file made by a real toolchain (the stand-in host
// beside the tests), found by its own headers and section table.
#pragma once

#include <cstdint>
#include <string>

namespace gui {

inline uint32_t Read32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
         static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

struct PeEntryPoint {
  uint32_t offset = 0;      // in the file; 0 when not found
  uint32_t sectionEnd = 0;  // file offset where its section's raw data ends
  // ImageBase plus the entry RVA: of a PE32+ file (magic 20Bh) the low 32 bits
  // of its 64-bit ImageBase at NT headers + 48, else the field at + 52.
  uint32_t address = 0;
};

inline PeEntryPoint FindEntryPoint(const std::string& file) {
  PeEntryPoint entry;
  const uint32_t nt = Read32(file, 0x3C);
  const uint32_t entryRva = Read32(file, nt + 40);
  const uint32_t sections = static_cast<uint8_t>(file[nt + 6]) | static_cast<uint8_t>(file[nt + 7]) << 8;
  const uint32_t table = nt + 24 + (static_cast<uint8_t>(file[nt + 20]) | static_cast<uint8_t>(file[nt + 21]) << 8);
  for (uint32_t i = 0; i < sections; ++i) {
    const uint32_t header = table + 40 * i;
    const uint32_t va = Read32(file, header + 12), raw = Read32(file, header + 16), ptr = Read32(file, header + 20);
    if (entryRva >= va && entryRva < va + raw) {
      entry.offset = entryRva - va + ptr;
      entry.sectionEnd = ptr + raw;
      const bool pe32Plus = (static_cast<uint8_t>(file[nt + 24]) | static_cast<uint8_t>(file[nt + 25]) << 8) == 0x20B;
      entry.address = Read32(file, nt + (pe32Plus ? 48 : 52)) + entryRva;
      break;
    }
  }
  return entry;
}

}  // namespace gui
