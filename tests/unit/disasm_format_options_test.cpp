// FormatInstruction with options other than the listings' own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disasm/formatter.h"
#include "disasm/listing.h"

namespace quillo {
namespace {

std::string Format(const std::string& sig, TFormatOptions options) {
  std::vector<uint8_t> bytes = SigTextBytes(sig);
  bytes.resize(bytes.size() + ListingSlack, 0);
  TDecodedInstr decoded{};
  TInstrDesc desc{};
  DecodeInstruction(bytes.data(), decoded, false);
  if (!DescribeInstruction(decoded, desc, false)) return "(none)";
  char out[FormatBufferSize];
  FormatInstruction(out, desc, options);
  return out;
}

// Bare text: no address, no bytes, no column, no capitals, no spacing.
constexpr TFormatOptions Plain = {false, false, false, 0x00401000, 0, false, false, false, false};

TEST(DisasmFormatOptions, EachOptionShapesTheLine) {
  struct Case {
    const char* sig;
    TFormatOptions options;
    const char* line;
  };
  TFormatOptions upper = Plain;
  upper.UpperRegisters = true;
  TFormatOptions capitals = Plain;
  capitals.CapitalizeWords = true;
  TFormatOptions allCaps = Plain;
  allCaps.AllCaps = true;
  TFormatOptions dollar = Plain;
  dollar.RelativeDollar = true;
  TFormatOptions spaced = Plain;
  spaced.SpaceOperands = true;
  TFormatOptions address = Plain;
  address.ShowAddress = true;
  address.Column = 12;

  const Case cases[] = {
      {"8B 44 8B FC", Plain, "mov eax, [ebx+ecx*4-04h]"},
      {"26 8B 44 8B FC", upper, "mov EAX, ES:[EBX+ECX*4-04h]"},
      {"67 8B 46 FE", upper, "mov EAX, [BP-02h]"},
      {"C6 00 01", capitals, "Mov Byte Ptr [eax], 01h"},
      {"C6 00 01", allCaps, "MOV BYTE PTR [EAX], 01H"},
      {"EB FE", dollar, "jmp $+00h"},
      {"E8 00 00 00 00", dollar, "call $+00000005h"},
      {"74 F0", dollar, "jz $-0Eh"},
      {"8B 44 8B FC", spaced, "mov    eax, [ebx + ecx * 4 - 04h]"},
      {"55", address, "00401000:   push ebp"},  // padded to column 12
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.sig, c.options), c.line) << c.sig;
}

TEST(DisasmFormatOptions, AddressZeroPrintsWhereTheBytesAre) {
  std::vector<uint8_t> bytes(1 + ListingSlack, 0);
  bytes[0] = 0x55;
  TDecodedInstr decoded{};
  TInstrDesc desc{};
  DecodeInstruction(bytes.data(), decoded, false);
  ASSERT_TRUE(DescribeInstruction(decoded, desc, false));
  TFormatOptions options = Plain;
  options.Address = 0;
  options.ShowAddress = true;
  char out[FormatBufferSize];
  FormatInstruction(out, desc, options);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%08X: push ebp",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(bytes.data()) & 0xFFFFFFFFu));
  EXPECT_STREQ(out, expected);
}

}  // namespace
}  // namespace quillo
