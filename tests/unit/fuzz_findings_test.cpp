// Inputs the fuzz targets found trouble with, kept as plain tests so that the
// sanitizer run of the unit tests checks them on every run. Their files are
// also in the targets' seed corpora (fuzz/corpus/).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "disasm/decoder.h"
#include "disasm/formatter.h"
#include "disasm/listing.h"
#include "disasm/operands.h"

namespace quillo {
namespace {

// fuzz/corpus/disasm/mode16: a memory operand without a segment prefix put an
// empty segment text (no data pointer) through memcpy; seen with every set
// of format options, in both address modes.
TEST(FuzzFindings, MemoryOperandsWithoutSegmentFormatUnderEveryOption) {
  const std::vector<uint8_t> code = {0x8B, 0x46, 0x02, 0x8E, 0xD8, 0x0F, 0x13, 0x00};
  for (const bool mode16 : {false, true}) {
    for (int bits = 0; bits < 128; ++bits) {
      std::vector<uint8_t> bytes = code;
      bytes.resize(code.size() + ListingSlack, 0);
      TFormatOptions options{};
      options.RelativeDollar = bits & 1;
      options.ShowAddress = bits & 2;
      options.ShowBytes = bits & 4;
      options.UpperRegisters = bits & 8;
      options.CapitalizeWords = bits & 16;
      options.AllCaps = bits & 32;
      options.SpaceOperands = bits & 64;
      options.Column = static_cast<uint8_t>(bits * 2);
      for (size_t pos = 0; pos < code.size();) {
        TDecodedInstr decoded{};
        TInstrDesc desc{};
        const uint32_t length = DecodeInstruction(bytes.data() + pos, decoded, mode16);
        ASSERT_GT(length, 0u);
        if (DescribeInstruction(decoded, desc, mode16)) {
          char line[FormatBufferSize];
          std::memset(line, 0x7F, sizeof line);
          FormatInstruction(line, desc, options);
          ASSERT_NE(std::memchr(line, 0, sizeof line), nullptr);
        }
        pos += length;
      }
    }
  }
  EXPECT_EQ(ListSigText("8B 46 02", SignatureStartAddress).size(), 1u);
}

}  // namespace
}  // namespace quillo
