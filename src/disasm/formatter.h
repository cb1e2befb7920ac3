// Step 3 of the disassembler: one instruction description as a line of
// Intel-style text, shaped by a record of options.
#pragma once

#include <cstddef>
#include <cstdint>

#include "disasm/operands.h"

namespace quillo {

struct TFormatOptions {
  bool RelativeDollar;   // branch targets as "$" and a signed offset
  bool ShowAddress;      // begin with the address
  bool ShowBytes;        // then the instruction bytes
  uint32_t Address;      // address to print; 0: the address of the bytes in memory
  uint8_t Column;        // pad with spaces to this length before the mnemonic
  bool UpperRegisters;   // register names, segment texts and 16-bit forms in upper case
  bool CapitalizeWords;  // upper-case the first letter of every word
  bool AllCaps;          // upper-case the whole line
  bool SpaceOperands;    // pad the mnemonic to 6 characters, spaces around operators
};

// The options of the disassembly listings (Address is set per instruction).
constexpr TFormatOptions ListingOptions = {false, true, true, 0, 40, true, true, false, true};

constexpr size_t FormatBufferSize = 300;

// Writes the line for `desc` as a zero-terminated string into `out`, which
// holds at least FormatBufferSize characters. Only for descriptions that
// DescribeInstruction accepted. Keeps no state: any number of threads may
// format at once.
void FormatInstruction(char* out, const TInstrDesc& desc, const TFormatOptions& options);

}  // namespace quillo
