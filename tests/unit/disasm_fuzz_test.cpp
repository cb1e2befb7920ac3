// Random byte strings through decode, describe and format, each in a heap
// block of exactly its length plus the listings' zero bytes: under
// AddressSanitizer any read past that block fails the run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "disasm/formatter.h"
#include "disasm/listing.h"

namespace quillo {
namespace {

// The most an instruction can read: 16 prefixes, 0F and opcode, ModRM, SIB,
// a 32-bit displacement and a 32-bit immediate.
constexpr uint32_t MaxInstructionReach = 16 + 2 + 1 + 1 + 4 + 4;

// Prefix-heavy strings reach the sixteen-prefix limit and the far ends of
// the tables more often than uniform bytes do.
uint8_t NextByte(std::mt19937& random, bool prefixHeavy) {
  static const uint8_t prefixes[] = {0x66, 0x67, 0xF0, 0xF2, 0xF3, 0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x0F};
  if (prefixHeavy && random() % 3 == 0) return prefixes[random() % sizeof prefixes];
  return static_cast<uint8_t>(random());
}

TEST(DisasmFuzz, NeverReadsPastTheDataAndItsZeroBytes) {
  std::mt19937 random(20240601);
  TFormatOptions options = ListingOptions;
  char line[FormatBufferSize];
  int instructions = 0, shown = 0;
  while (instructions < 300000) {
    const uint32_t count = 1 + random() % 48;
    const bool prefixHeavy = random() % 4 == 0;
    // Exactly count + slack bytes, so that the sanitizer's redzone follows.
    std::unique_ptr<uint8_t[]> block(new uint8_t[count + ListingSlack]);
    for (uint32_t i = 0; i < count; ++i) block[i] = NextByte(random, prefixHeavy);
    std::memset(block.get() + count, 0, ListingSlack);

    for (uint32_t pos = 0; pos < count;) {
      TDecodedInstr decoded{};
      TInstrDesc desc{};
      const uint32_t length = DecodeInstruction(block.get() + pos, decoded, false);
      ASSERT_GE(length, 1u);
      ASSERT_LE(length, MaxInstructionReach);
      ASSERT_LE(pos + length, count + ListingSlack);
      if (DescribeInstruction(decoded, desc, false)) {
        ASSERT_LE(desc.OperandCount, 4);
        options.Address = 0x00401000 + pos;
        std::memset(line, 'x', sizeof line);
        FormatInstruction(line, desc, options);
        ASSERT_NE(std::memchr(line, '\0', sizeof line), nullptr);
        ++shown;
      }
      pos += length;
      ++instructions;
    }
  }
  EXPECT_GT(shown, instructions / 2);
}

}  // namespace
}  // namespace quillo
