// The decoded record: lengths, sizes, prefixes, immediates and mnemonics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disasm/decoder.h"
#include "disasm/listing.h"

namespace quillo {
namespace {

struct Decoded {
  TDecodedInstr record{};
  uint32_t length = 0;
  uint16_t mnemonic = 0;
  std::vector<uint8_t> bytes;  // kept alive for record.Code
};

Decoded Decode(const std::string& sig) {
  Decoded d;
  d.bytes = SigTextBytes(sig);
  d.bytes.resize(d.bytes.size() + ListingSlack, 0);
  d.length = DecodeInstruction(d.bytes.data(), d.record, false);
  d.mnemonic = SelectMnemonic(d.record, PropertyWord(d.record));
  return d;
}

struct LengthCase {
  const char* sig;
  uint32_t length;
  uint16_t mnemonic;
};

// Lengths and mnemonics, the last four where the Intel manuals give the length.
const LengthCase LengthCases[] = {
    {"55", 1, mn::push},
    {"8B EC", 2, mn::mov},
    {"8B 04 85 00 10 40 00", 7, mn::mov},
    {"8B 44 24 04", 4, mn::mov},
    {"66 8B 45 08", 4, mn::mov},
    {"67 8B 07", 3, mn::mov},
    {"67 8B 06 34 12", 5, mn::mov},
    {"9A 78 56 34 12 1B 00", 7, mn::call},
    {"C8 10 00 00", 4, mn::enter},
    {"F6 C4 01", 3, mn::test},
    {"F6 D8", 2, mn::neg},
    {"F7 C0 78 56 34 12", 6, mn::test},
    {"66 F7 C0 34 12", 5, mn::test},
    {"D9 C9", 2, mn::fxch},
    {"D9 45 08", 3, mn::fld},
    {"0F", 3, mn::sldt},  // 0F 00 00 from the zero bytes behind
    {"0F 04", 2, mn::invalid},
    {"0F 0F", 2, mn::invalid},
    {"0F FF", 2, mn::invalid},
    {"DC EE", 2, mn::fsub},
    {"D9 D8", 2, mn::invalid},
    {"DE D8", 2, mn::invalid},
    {"DF E1", 2, mn::invalid},
    {"67 E3 05", 3, mn::jcxz},
    {"E3 05", 2, mn::jecxz},
    {"66 98", 2, mn::cbw},
    {"98", 1, mn::cwde},
    {"67 98", 2, mn::cbw},
    {"66 9A 34 12 1B 00", 6, mn::call},  // ptr16:16
    {"0F 20 05", 3, mn::mov},            // mod is ignored: no displacement
    {"0F 13 00", 3, mn::movlps},
    {"0F 1F 44 00 00", 5, mn::nop},
};

TEST(DisasmDecoder, LengthsAndMnemonics) {
  for (const LengthCase& c : LengthCases) {
    SCOPED_TRACE(c.sig);
    const Decoded d = Decode(c.sig);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.record.Length, c.length);
    EXPECT_EQ(d.mnemonic, c.mnemonic);
  }
}

TEST(DisasmDecoder, SizeOverridesAndAddressing) {
  const Decoded oper = Decode("66 8B 45 08");
  EXPECT_TRUE(oper.record.Oper16);
  EXPECT_FALSE(oper.record.Addr16);

  const Decoded addr = Decode("67 8B 07");
  EXPECT_TRUE(addr.record.Addr16);
  EXPECT_FALSE(addr.record.HasSIB);

  const Decoded direct16 = Decode("67 8B 06 34 12");
  EXPECT_EQ(direct16.record.DispBits, 16);
  EXPECT_EQ(direct16.record.Disp, 0x1234u);

  const Decoded sib = Decode("8B 04 85 00 10 40 00");
  EXPECT_TRUE(sib.record.HasSIB);
  EXPECT_EQ(sib.record.Scale, 2);
  EXPECT_EQ(sib.record.Index, 0);
  EXPECT_EQ(sib.record.Base, 5);
  EXPECT_EQ(sib.record.DispBits, 32);
  EXPECT_EQ(sib.record.Disp, 0x00401000u);

  const Decoded negative = Decode("8B 45 FC");
  EXPECT_EQ(negative.record.Disp, 0xFCu);  // not sign-extended
}

TEST(DisasmDecoder, Immediates) {
  const Decoded far = Decode("9A 78 56 34 12 1B 00");
  EXPECT_EQ(far.record.Imm, 0x12345678u);
  EXPECT_EQ(far.record.ImmHigh, 0x001B);
  EXPECT_EQ(far.record.ImmBits, 48);

  const Decoded enter = Decode("C8 10 00 05");
  EXPECT_EQ(enter.record.ImmBits, 24);
  EXPECT_EQ(enter.record.Imm & 0xFFFFFF, 0x050010u);

  EXPECT_EQ(Decode("66 F7 C0 34 12").record.ImmBits, 16);
  EXPECT_EQ(Decode("F7 D8").record.ImmBits, 0);  // neg has none
}

TEST(DisasmDecoder, X87RegisterFormTakesTheSecondByte) {
  const Decoded reg = Decode("D9 C9");
  EXPECT_TRUE(reg.record.FpuRegForm);
  EXPECT_FALSE(reg.record.HasModRM);
  EXPECT_EQ(reg.record.Opcode, 0xC9D9);

  const Decoded mem = Decode("D9 45 08");
  EXPECT_FALSE(mem.record.FpuRegForm);
  EXPECT_TRUE(mem.record.HasModRM);
  EXPECT_EQ(mem.record.DispBits, 8);
}

TEST(DisasmDecoder, LastPrefixOfAKindWins) {
  EXPECT_EQ(Decode("26 64 8B 00").record.Prefixes, pfx::FS);
  EXPECT_EQ(Decode("F2 F3 A5").record.Prefixes, pfx::Rep);
  EXPECT_EQ(Decode("F3 F2 A5").record.Prefixes, pfx::Repnz);
  EXPECT_EQ(Decode("F0 66 67 2E 90").record.Prefixes, pfx::Lock | pfx::OperandSize | pfx::AddressSize | pfx::CS);
}

TEST(DisasmDecoder, SixteenPrefixesThenTheOpcode) {
  const Decoded d = Decode("66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 90");
  EXPECT_EQ(d.length, 17u);
  EXPECT_EQ(d.record.Length, 0);
  EXPECT_EQ(d.mnemonic, mn::nop);

  // A seventeenth prefix byte is the opcode: invalid, 17 bytes.
  const Decoded seventeen = Decode("66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 90");
  EXPECT_EQ(seventeen.length, 17u);
  EXPECT_EQ(seventeen.mnemonic, mn::invalid);
}

TEST(DisasmDecoder, F3IsTakenIntoScalarMnemonics) {
  const Decoded movss = Decode("F3 0F 10 C1");
  EXPECT_EQ(movss.mnemonic, mn::movss);
  EXPECT_TRUE(movss.record.F3Taken);
  EXPECT_EQ(movss.record.Prefixes & (pfx::Rep | pfx::Repnz), 0);

  const Decoded movups = Decode("F2 0F 10 C1");
  EXPECT_EQ(movups.mnemonic, mn::movups);
  EXPECT_FALSE(movups.record.F3Taken);
  EXPECT_EQ(movups.record.Prefixes, pfx::Repnz);

  EXPECT_EQ(Decode("F3 0F 2C C1").mnemonic, mn::cvttss2si);
  EXPECT_EQ(Decode("F3 0F C2 C1 00").mnemonic, mn::cmpss);
  EXPECT_EQ(Decode("F3 0F 28 C1").mnemonic, mn::movaps);  // no scalar form
}

}  // namespace
}  // namespace quillo
