// Testing signatures against the bytes at a file's entry point.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillo {

// The number of bytes a signature text spans: its characters other than
// spaces, two to a byte (an unpaired last character counts as a byte).
uint64_t SigByteCount(std::string_view sig);

// True when `sig` is not empty, `epText` (entry-point bytes as signature
// text) has at least as many bytes, and every byte of `sig` agrees with
// `epText`, "??" agreeing with any byte.
bool EpSigMatches(std::string_view sig, std::string_view epText);

}  // namespace quillo
