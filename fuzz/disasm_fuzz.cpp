// The disassembler on any machine code: decode, describe and format every
// instruction with options taken from the input, in both address modes, and
// the listings built on them (from bytes and from signature text).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "disasm/decoder.h"
#include "disasm/formatter.h"
#include "disasm/listing.h"
#include "disasm/operands.h"
#include "fuzz_support.h"

using namespace quillo;

namespace {

TFormatOptions OptionsFrom(uint8_t bits, uint8_t column, uint32_t address) {
  TFormatOptions options{};
  options.RelativeDollar = bits & 1;
  options.ShowAddress = bits & 2;
  options.ShowBytes = bits & 4;
  options.UpperRegisters = bits & 8;
  options.CapitalizeWords = bits & 16;
  options.AllCaps = bits & 32;
  options.SpaceOperands = bits & 64;
  options.Column = column;
  options.Address = address;
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t bits = data[0];
  const uint8_t column = data[1];
  const bool mode16 = bits & 128;
  data += 2;
  size -= 2;
  // The code, then the zeros that the listings keep behind their data.
  std::vector<uint8_t> code(data, data + size);
  code.resize(size + ListingSlack, 0);

  char line[FormatBufferSize];
  for (size_t pos = 0; pos < size;) {
    TDecodedInstr decoded{};
    TInstrDesc desc{};
    const uint32_t length = DecodeInstruction(code.data() + pos, decoded, mode16);
    if (length == 0 || length > 28) std::abort();
    if (DescribeInstruction(decoded, desc, mode16)) {
      std::memset(line, 0x7F, sizeof line);
      FormatInstruction(line, desc, OptionsFrom(bits, column, static_cast<uint32_t>(pos) * 0x01010101u));
      if (std::memchr(line, 0, sizeof line) == nullptr) std::abort();
    }
    pos += length;
  }

  ListInstructions(code.data(), static_cast<uint32_t>(size), 0xFFFFFFF0u);
  ListSigText(fuzz::AsText(data, size), SignatureStartAddress);
  return 0;
}
