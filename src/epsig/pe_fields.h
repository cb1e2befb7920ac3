// The fields of a PE file image that the readers use: where they lie, and
// little-endian reads that stay inside the image.
#pragma once

#include <cstdint>

namespace quillo::pe {

// The DOS header: "MZ", and at its end the file offset of the NT headers.
constexpr uint64_t DosHeaderSize = 0x40;
constexpr uint64_t LfanewOffset = 0x3C;

// The NT headers start with "PE\0\0".
constexpr uint32_t PeSignature = 0x00004550;

// Offsets from the start of the NT headers (those of the optional header
// are for PE32).
constexpr uint64_t MachineAt = 4;
constexpr uint64_t NumberOfSectionsAt = 6;
constexpr uint64_t SizeOfOptionalHeaderAt = 20;
constexpr uint64_t OptionalHeaderAt = 24;  // after the signature and the file header
constexpr uint64_t MagicAt = 24;
constexpr uint64_t EntryPointAt = 40;
constexpr uint64_t ImageBaseAt = 52;
constexpr uint64_t ImageBase64At = 48;  // PE32+: a 64-bit ImageBase
constexpr uint16_t Pe32PlusMagic = 0x20B;
constexpr uint64_t SizeOfImageAt = 80;
constexpr uint64_t SizeOfHeadersAt = 84;
constexpr uint64_t DirectoryCountAt = 116;  // NumberOfRvaAndSizes
constexpr uint64_t RelocDirectoryAt = 160;  // directory 5: RVA, then size

constexpr uint64_t SectionHeaderSize = 40;

inline uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t Read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// True when `length` bytes from `offset` lie inside an image of `size` bytes.
inline bool Inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// A 32-bit field at `offset`, or 0 when it lies past the end of the image.
inline uint32_t Read32Or0(const unsigned char* image, uint64_t size, uint64_t offset) {
  return Inside(offset, 4, size) ? Read32(image + offset) : 0;
}

}  // namespace quillo::pe
