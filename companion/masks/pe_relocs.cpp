#include "masks/pe_relocs.h"

#include <algorithm>

#include "epsig/pe_fields.h"

namespace quillo {

using namespace pe;

namespace {

constexpr uint32_t RelocDirectoryIndex = 5;
constexpr uint16_t MinOptionalHeaderForRelocs = 96 + 8 * (RelocDirectoryIndex + 1);

// Bytes rewritten by a relocation type; 0 for padding and for types the
// loader of a 32-bit x86 file does not use.
uint8_t WidthOfType(uint16_t type) {
  switch (type) {
    case 1:  // high 16 bits
    case 2:  // low 16 bits
    case 4: return 2;  // high 16 bits adjusted; the next entry is its parameter
    case 3: return 4;  // the whole 32-bit address
    case 10: return 8;  // a 64-bit address
    default: return 0;
  }
}

}  // namespace

bool ReadPeLayout(const unsigned char* image, uint64_t size, TPeLayout& out) {
  if (!image || !Inside(LfanewOffset, 4, size)) return false;
  const uint64_t nt = Read32(image + LfanewOffset);
  if (!Inside(nt, MagicAt + 2, size)) return false;
  TPeLayout layout;
  layout.machine = Read16(image + nt + MachineAt);
  layout.magic = Read16(image + nt + MagicAt);
  if (layout.magic == Pe32Magic) {
    layout.imageBase = Read32Or0(image, size, nt + ImageBaseAt);
    layout.sizeOfImage = Read32Or0(image, size, nt + SizeOfImageAt);
    const uint16_t optionalSize = Read16(image + nt + SizeOfOptionalHeaderAt);
    if (optionalSize >= MinOptionalHeaderForRelocs &&
        Read32Or0(image, size, nt + DirectoryCountAt) > RelocDirectoryIndex) {
      layout.relocRva = Read32Or0(image, size, nt + RelocDirectoryAt);
      layout.relocSize = Read32Or0(image, size, nt + RelocDirectoryAt + 4);
    }
  }
  out = layout;
  return true;
}

std::vector<TBaseRelocation> ReadBaseRelocations(const unsigned char* image, uint64_t size, const TPeLayout& layout,
                                                 const TPeSections& sections, bool& damaged) {
  damaged = false;
  std::vector<TBaseRelocation> relocations;
  if (layout.relocRva == 0 || layout.relocSize == 0) return relocations;
  const uint64_t start = RvaToOffset(sections, layout.relocRva);
  // A directory that runs past the file is damaged, but its blocks before
  // the end of the file are read like the others.
  if (!Inside(start, layout.relocSize, size)) damaged = true;
  if (start >= size) return relocations;
  const uint64_t end = std::min(start + layout.relocSize, size);
  for (uint64_t block = start; block + 8 <= end;) {
    const uint32_t pageRva = Read32(image + block);
    const uint32_t blockSize = Read32(image + block + 4);
    if (blockSize < 8 || blockSize > end - block) {
      damaged = true;
      break;
    }
    for (uint64_t at = block + 8; at + 2 <= block + blockSize; at += 2) {
      const uint16_t entry = Read16(image + at);
      const uint16_t type = entry >> 12;
      const uint8_t width = WidthOfType(type);
      if (width) relocations.push_back({pageRva + (entry & 0xFFFu), width});
      if (type == 4) at += 2;
    }
    block += blockSize;
  }
  return relocations;
}

}  // namespace quillo
