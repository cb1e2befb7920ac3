// What masking needs to know of a PE file beyond its entry point: its
// machine, where it is loaded and how large the loaded image is, and which of
// its bytes the loader rewrites when it loads it elsewhere (the base
// relocations of the .reloc directory).
#pragma once

#include <cstdint>
#include <vector>

#include "epsig/pe_reader.h"

namespace quillo {

constexpr uint16_t MachineI386 = 0x14C;
constexpr uint16_t Pe32Magic = 0x10B;

struct TPeLayout {
  uint16_t machine = 0;
  uint16_t magic = 0;        // optional header: 0x10B for PE32
  uint32_t imageBase = 0;
  uint32_t sizeOfImage = 0;
  uint32_t relocRva = 0;     // the base relocation directory; 0 when the file has none
  uint32_t relocSize = 0;
};

// Reads the fields above. False when the NT headers lie outside the image.
// A PE32 file whose optional header is too short for the base relocation
// directory, or lists fewer than six directories, has none.
bool ReadPeLayout(const unsigned char* image, uint64_t size, TPeLayout& out);

struct TBaseRelocation {
  uint32_t rva;   // the first byte the loader rewrites
  uint8_t width;  // bytes rewritten: 2, 4 or 8
};

// The relocations of the directory, in table order, found through the file's
// section table `sections` (as LocateEntryPoint read it). Every block is
// checked against the directory and the image: a block that runs outside
// either, or is shorter than its own header, ends the reading and sets
// `damaged`; the relocations read before it are returned. A directory that
// runs past the image sets `damaged` too; its blocks inside are read.
std::vector<TBaseRelocation> ReadBaseRelocations(const unsigned char* image, uint64_t size, const TPeLayout& layout,
                                                 const TPeSections& sections, bool& damaged);

}  // namespace quillo
