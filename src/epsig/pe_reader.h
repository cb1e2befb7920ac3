// Reading the bytes at a PE file's entry point, located as pe_headers.h
// reads the headers: a file image is the file's bytes followed by the 512
// zero bytes that ReadFileData puts after them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "epsig/pe_headers.h"

namespace quillo {

constexpr uint64_t DefaultEpSigBytes = 120;
constexpr uint64_t MaxEpSigBytes = 1000;

// Up to `count` bytes from the entry point as signature text ("55 8B EC"),
// never past the end of the file; empty on any failure or when no byte is left.
std::string EntryPointBytesText(const unsigned char* image, uint64_t size, uint64_t count);

// The same for a file on disk; empty when the path is no readable file.
std::string EpSigOfFile(const std::string& path, uint64_t count);

// Value as upper-case hexadecimal of exactly `digits` characters (low digits kept).
std::string HexFixed(uint32_t value, uint8_t digits);

// The byte count asked for by the Len field: only its digits count; empty or
// digitless text gives DefaultEpSigBytes; above MaxEpSigBytes it is cut to
// that and `reduced` tells the caller to warn.
struct EpSigLength {
  uint64_t count = DefaultEpSigBytes;
  bool reduced = false;
};
EpSigLength EpSigLengthFromText(std::string_view lenText);

inline constexpr const char* EpSigReducedWarning =
    "Signature size has been reduced to 1000 bytes, which is the maximum!";

}  // namespace quillo
