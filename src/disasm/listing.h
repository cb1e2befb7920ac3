// The disassembly window's listings, as pure functions: each instruction
// becomes one line of address, colon, bytes and instruction text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

// Zero bytes that the listings place behind their data, so that the last
// instruction may reach past the data and still be decoded.
constexpr uint32_t ListingSlack = 100;

// The address printed for the first byte of a signature.
constexpr uint32_t SignatureStartAddress = 0x00401000;

// Disassembles `count` bytes into lines, the first at `address`. The
// ListingSlack bytes after the data must be readable (zeros). Instructions
// that cannot be shown add no line; their bytes are skipped.
std::vector<std::string> ListInstructions(const uint8_t* bytes, uint32_t count, uint32_t address);

// Signature text ("55 8B EC", "558bec", "E8 ?? ?? ?? ??") to lines: spaces
// are ignored, "??" is read as 90, a pair that is not hexadecimal as 00 and a
// last single character not at all. Empty for a text without a whole byte.
std::vector<std::string> ListSigText(std::string_view text, uint32_t address);

// The bytes ListSigText disassembles for a signature text.
std::vector<uint8_t> SigTextBytes(std::string_view text);

}  // namespace quillo
