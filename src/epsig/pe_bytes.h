// Little-endian fields of a PE file image, read only where they lie inside it.
#pragma once

#include <cstdint>

namespace quillo::pe {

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
