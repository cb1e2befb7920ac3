// The entry-point bytes that the disassembly window lists in file mode.
#pragma once

#include <cstdint>
#include <string>

namespace quillo {

constexpr uint64_t MaxEpListingBytes = 512;

// Up to 512 bytes from the entry point of a PE file image (the file's bytes
// and the 512 zero bytes after them), as signature text: to the end of the
// raw data of the first section that holds the entry point, or SizeOfHeaders
// bytes when none does, and never past the end of the file. Sets
// `startAddress` to ImageBase (its low 32 bits for a PE32+ image) +
// AddressOfEntryPoint once the entry point is found; empty when the image has
// nothing to show, also when its 248 bytes of NT headers reach past the zero
// bytes.
std::string EpBytesText(const unsigned char* image, uint64_t size, uint32_t& startAddress);

// The same for a file on disk; empty when the path is no readable file.
std::string EpBytesTextOfFile(const std::string& path, uint32_t& startAddress);

}  // namespace quillo
