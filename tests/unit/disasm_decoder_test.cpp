// The decoded record: lengths, sizes, prefixes, immediates and mnemonics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disasm/decoder.h"
#include "disasm/listing.h"

namespace quillo {
namespace {

// Bundles what one decode yields: the record, the length DecodeInstruction returned, and the
// mnemonic chosen from the record.
struct Decoded {
  TDecodedInstr record{};
  uint32_t length = 0;
  uint16_t mnemonic = 0;
  std::vector<uint8_t> bytes;  // kept alive for record.Code
};

// Parses the signature text and appends ListingSlack zero bytes, so reads past the given bytes see
// zeros (the "0F" case decodes as 0F 00 00). It then decodes from the first byte and picks the
// mnemonic from the record and its PropertyWord.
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

// Both the returned length and record.Length are checked. The sixteen-prefix test shows they can
// differ, so every case here is shorter than that.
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

  // With 67h, ModRM 06 in mod 0 is a 16-bit direct address, so the displacement is 16 bits: 34 12
  // is read as 1234h.
  const Decoded direct16 = Decode("67 8B 06 34 12");
  EXPECT_EQ(direct16.record.DispBits, 16);
  EXPECT_EQ(direct16.record.Disp, 0x1234u);

  // ModRM 04 calls for a SIB byte. SIB 85h splits into scale field 2, index 0 and base 5, and base
  // 5 with mod 0 means a disp32 follows: 00 10 40 00 read little-endian is 00401000h. Scale holds
  // the raw 2-bit field, not the factor 4.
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
  // The far call's six bytes split into the 32-bit offset in Imm and the 16-bit selector in
  // ImmHigh, which together make 48 bits.
  const Decoded far = Decode("9A 78 56 34 12 1B 00");
  EXPECT_EQ(far.record.Imm, 0x12345678u);
  EXPECT_EQ(far.record.ImmHigh, 0x001B);
  EXPECT_EQ(far.record.ImmBits, 48);

  const Decoded enter = Decode("C8 10 00 05");
  EXPECT_EQ(enter.record.ImmBits, 24);
  // enter's immediate is the word 0010h and the byte 05h, packed as 050010h. The mask drops the
  // fourth byte that the decoder reads along with them.
  EXPECT_EQ(enter.record.Imm & 0xFFFFFF, 0x050010u);

  EXPECT_EQ(Decode("66 F7 C0 34 12").record.ImmBits, 16);
  EXPECT_EQ(Decode("F7 D8").record.ImmBits, 0);  // neg has none
}

struct OperandBytesCase {
  const char* sig;
  uint8_t dispAt, dispBits, immAt, immBits;
};

// Where the displacement and immediate bytes lie, counted from the first prefix.
const OperandBytesCase OperandBytesCases[] = {
    {"E8 10 20 30 40", 0, 0, 1, 32},                    // call rel32
    {"0F 85 10 20 30 40", 0, 0, 2, 32},                 // jnz rel32
    {"66 E8 00 10", 0, 0, 2, 16},                       // call rel16
    {"EB 05", 0, 0, 1, 8},
    {"A1 00 10 40 00", 0, 0, 1, 32},                    // moffs: an address read as an immediate
    {"64 A1 00 00 00 00", 0, 0, 2, 32},
    {"8B 0D 00 10 40 00", 2, 32, 0, 0},                 // [disp32]
    {"8B 04 85 00 10 40 00", 3, 32, 0, 0},              // SIB, then disp32
    {"8B 45 08", 2, 8, 0, 0},
    {"67 8B 06 34 12", 3, 16, 0, 0},
    {"C7 05 00 10 40 00 01 00 00 00", 2, 32, 6, 32},    // both
    {"F0 2E 81 84 88 00 00 40 00 01 00 00 00", 5, 32, 9, 32},  // prefixes, SIB, both
    {"68 00 10 40 00", 0, 0, 1, 32},
    {"C8 10 00 05", 0, 0, 1, 24},                        // enter: word and byte
    {"9A 78 56 34 12 1B 00", 0, 0, 1, 48},              // far pointer
    {"F6 05 00 10 40 00 01", 2, 32, 6, 8},              // test with the group's immediate
    {"8B EC", 0, 0, 0, 0},
    {"D9 C9", 0, 0, 0, 0},
};

// DispAt and ImmAt count from the first byte, prefixes included. In F0 2E 81 84 88 the two
// prefixes put the opcode at 2, ModRM at 3 and SIB at 4, so the disp32 starts at 5 and the imm32
// at 9. A field that is absent reports 0 for both its position and its size.
TEST(DisasmDecoder, OperandBytePositions) {
  for (const OperandBytesCase& c : OperandBytesCases) {
    SCOPED_TRACE(c.sig);
    const Decoded d = Decode(c.sig);
    EXPECT_EQ(d.record.DispAt, c.dispAt);
    EXPECT_EQ(d.record.DispBits, c.dispBits);
    EXPECT_EQ(d.record.ImmAt, c.immAt);
    EXPECT_EQ(d.record.ImmBits, c.immBits);
  }
}

// On any bytes: the immediate ends the instruction, the displacement comes
// just before it, and the bytes at both places hold the decoded values.
TEST(DisasmDecoder, OperandBytePositionsHoldTheOperands) {
  // 4096 pseudo-random bytes plus zero slack, so an instruction starting near the end reads only
  // zeros beyond the data.
  std::vector<uint8_t> bytes(4096 + ListingSlack, 0);
  uint32_t seed = 12345;
  // One linear congruential step per byte, taking bits 16 to 23 of the state. The fixed seed gives
  // the same stream on every run.
  for (size_t i = 0; i < 4096; ++i) bytes[i] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  auto value = [&](size_t at, int n) {
    uint32_t v = 0;
    // Reads at most four bytes, little-endian. For the 48-bit far pointer only the offset's four
    // bytes are compared with Imm.
    for (int k = std::min(n, 4) - 1; k >= 0; --k) v = v << 8 | bytes[at + static_cast<size_t>(k)];
    return v;
  };
  int both = 0;
  // Walks the stream as a listing does, each instruction starting where the previous one ended.
  for (size_t at = 0; at < 4096;) {
    TDecodedInstr d{};
    const uint32_t length = DecodeInstruction(bytes.data() + at, d, false);
    const int dispBytes = d.DispBits / 8, immBytes = d.ImmBits / 8;
    if (immBytes) {
      EXPECT_EQ(d.ImmAt + immBytes, static_cast<int>(length)) << "at " << at;
      // enter's immediate is read as four bytes; only three belong to it
      if (immBytes != 3) {
        EXPECT_EQ(value(at + d.ImmAt, immBytes), d.Imm) << "at " << at;
      }
    }
    if (dispBytes) {
      EXPECT_EQ(d.DispAt + dispBytes + immBytes, static_cast<int>(length)) << "at " << at;
      EXPECT_EQ(value(at + d.DispAt, dispBytes), d.Disp) << "at " << at;
    }
    both += dispBytes && immBytes;
    at += length;
  }
  // Requires that the random stream actually produced instructions with both a displacement and an
  // immediate, so the combined position check was exercised.
  EXPECT_GT(both, 10);
}

TEST(DisasmDecoder, X87RegisterFormTakesTheSecondByte) {
  const Decoded reg = Decode("D9 C9");
  EXPECT_TRUE(reg.record.FpuRegForm);
  EXPECT_FALSE(reg.record.HasModRM);
  // In the register form the second byte is folded into Opcode, read little-endian: D9 then C9
  // gives C9D9h.
  EXPECT_EQ(reg.record.Opcode, 0xC9D9);

  const Decoded mem = Decode("D9 45 08");
  EXPECT_FALSE(mem.record.FpuRegForm);
  EXPECT_TRUE(mem.record.HasModRM);
  EXPECT_EQ(mem.record.DispBits, 8);
}

TEST(DisasmDecoder, LastPrefixOfAKindWins) {
  // ES then FS: segment prefixes replace one another, leaving only FS. F2 and F3 also replace each
  // other, while prefixes of different kinds combine as flags.
  EXPECT_EQ(Decode("26 64 8B 00").record.Prefixes, pfx::FS);
  EXPECT_EQ(Decode("F2 F3 A5").record.Prefixes, pfx::Rep);
  EXPECT_EQ(Decode("F3 F2 A5").record.Prefixes, pfx::Repnz);
  EXPECT_EQ(Decode("F0 66 67 2E 90").record.Prefixes, pfx::Lock | pfx::OperandSize | pfx::AddressSize | pfx::CS);
}

TEST(DisasmDecoder, SixteenPrefixesThenTheOpcode) {
  // Sixteen 66h prefixes are still accepted, and the 90h after them decodes as nop with a returned
  // length of 17. record.Length, however, is expected to read 0 here.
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
  // F3 before 0F 10 selects the scalar form. The decoder marks F3Taken and clears it from
  // Prefixes, so it is not also treated as rep.
  const Decoded movss = Decode("F3 0F 10 C1");
  EXPECT_EQ(movss.mnemonic, mn::movss);
  EXPECT_TRUE(movss.record.F3Taken);
  EXPECT_EQ(movss.record.Prefixes & (pfx::Rep | pfx::Repnz), 0);

  // F2 does not select a scalar form here: the mnemonic stays movups and Repnz stays in Prefixes.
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
