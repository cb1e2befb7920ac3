// Self-check of the decoder's tables: every property word is one the decoder
// can handle, and the group and variant tables agree with the maps.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "disasm/decoder.h"
#include "disasm/opcode_tables.h"

namespace quillo {
namespace {

using namespace prop;

std::string Where(bool twoByte, int op) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%02X", twoByte ? "0F " : "", op);
  return text;
}

uint16_t MnemonicOf(bool twoByte, uint32_t word) {
  const uint16_t low = static_cast<uint16_t>((word & MnemonicMask) >> MnemonicShift);
  return twoByte && (word & Hi) ? static_cast<uint16_t>(low + 256) : low;
}

// Immediate bytes as the decoder counts them for one size setting.
int ImmediateBytes(bool twoByte, int op, uint32_t word, bool oper16, bool addr16) {
  int n = (word & I8 ? 1 : 0) + (word & I16 ? 2 : 0) + (word & I32 ? 4 : 0);
  if (word & (Iv | Ia)) n += ((!twoByte && op >= 0xA0 && op <= 0xA3) ? addr16 : oper16) ? 2 : 4;
  return n;
}

TEST(DisasmTables, PrefixBytesAndTheEscapeCarryNoWord) {
  for (int op : {0x0F, 0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3})
    EXPECT_EQ(OneByteProps[op], 0u) << Where(false, op);
}

TEST(DisasmTables, MnemonicListHasItsFixedNumbers) {
  ASSERT_EQ(MnemonicCount, 350);
  const auto name = [](uint16_t n) { return std::string(MnemonicNames[n].Text, MnemonicNames[n].Length); };
  EXPECT_EQ(name(0), "aaa");
  EXPECT_EQ(name(116), "lea");
  EXPECT_EQ(name(194), "int 3");
  EXPECT_EQ(name(201), "jcxz");
  EXPECT_EQ(name(214), "j");
  EXPECT_EQ(name(218), "invalid");
  EXPECT_EQ(name(233), "cmov");
  EXPECT_EQ(name(306), "movhlps");
  EXPECT_EQ(name(349), "sfence");
  for (int n = 0; n < MnemonicCount; ++n) {
    EXPECT_GT(MnemonicNames[n].Length, 0) << n;
    EXPECT_LE(MnemonicNames[n].Length, 12) << n;
  }
}

TEST(DisasmTables, EveryWordIsOneTheDecoderHandles) {
  for (bool twoByte : {false, true}) {
    const auto& map = twoByte ? TwoByteProps : OneByteProps;
    for (int op = 0; op < 256; ++op) {
      const uint32_t w = map[op];
      if (w == 0) continue;
      SCOPED_TRACE(Where(twoByte, op));
      EXPECT_EQ(w & ~Known, 0u) << "unknown bits";

      // Immediates: whole reads for every size setting (3 is enter's word and byte).
      for (bool oper16 : {false, true})
        for (bool addr16 : {false, true}) {
          const int n = ImmediateBytes(twoByte, op, w, oper16, addr16);
          EXPECT_TRUE(n == 0 || n == 1 || n == 2 || n == 3 || n == 4 || n == 6) << n;
        }
      if (w & Ia) {
        EXPECT_TRUE(!twoByte && op >= 0xA0 && op <= 0xA3) << "moffs elsewhere is sized wrongly";
      }

      // Bits whose meaning depends on the map stay in their map.
      if (twoByte) {
        EXPECT_FALSE(w & Esc);
      } else {
        EXPECT_FALSE(w & (Xmm | F3 | Sp));
        if (w & Esc) {
          EXPECT_TRUE(op >= 0xD8 && op <= 0xDF);
        }
        if (w & S3) {
          EXPECT_FALSE(w & M) << "segment in the opcode needs no ModRM";
        }
        if (w & Sr) {
          EXPECT_TRUE(w & M) << "segment in Reg needs ModRM";
        }
      }
      if (twoByte && (w & Sr)) {
        EXPECT_FALSE(w & M);
      }
      EXPECT_FALSE((w & Mm) && (w & Xmm) && twoByte);

      // Register in the opcode and ModRM exclude each other; the ModRM-only
      // bits need ModRM.
      if (w & R) {
        EXPECT_FALSE(w & M);
      }
      if (w & (Nr | Rf | T3)) {
        EXPECT_TRUE(w & M);
      }
      if (w & T3) {
        EXPECT_NE(ImmediateBytes(twoByte, op, w, false, false), 0) << "third operand without immediate";
      }
      if (w & D) {
        EXPECT_TRUE((w & M) || (!twoByte && (op == 0x37 || (op >= 0xA0 && op <= 0xA3))));
      }

      // Condition codes fill aligned blocks of sixteen.
      if (w & Cc) {
        for (int i = 0; i < 16; ++i) EXPECT_TRUE(map[(op & 0xF0) + i] & Cc);
      }

      // Groups: exactly the words with the group bit have a table.
      EXPECT_EQ((w & Grp) != 0, GroupMnemonics(twoByte, static_cast<uint8_t>(op)) != nullptr);
      if (!(w & Grp)) {
        const uint16_t mnemonic = MnemonicOf(twoByte, w);
        EXPECT_LT(mnemonic, MnemonicCount);
        EXPECT_NE(mnemonic, mn::invalid);
      }

      // 16-bit variants: the variant bit and the table agree.
      if (!twoByte) {
        EXPECT_EQ((w & Var) != 0, SizeVariant(static_cast<uint8_t>(op)) != mn::invalid);
      }

      // The scalar form after F3 is the next name in the list.
      if (w & F3) {
        const uint16_t scalar = static_cast<uint16_t>(MnemonicOf(twoByte, w) + 1);
        ASSERT_LT(scalar, MnemonicCount);
        const std::string_view name(MnemonicNames[scalar].Text, MnemonicNames[scalar].Length);
        EXPECT_TRUE(name.ends_with("ss") || name.ends_with("si")) << name;
      }
    }
  }
}

TEST(DisasmTables, EveryGroupHasEightEntriesAndAnOpcode) {
  int groups = 0;
  for (bool twoByte : {false, true}) {
    for (int op = 0; op < 256; ++op) {
      const TGroup* group = GroupMnemonics(twoByte, static_cast<uint8_t>(op));
      if (!group) continue;
      ++groups;
      SCOPED_TRACE(Where(twoByte, op));
      EXPECT_TRUE((twoByte ? TwoByteProps : OneByteProps)[op] & Grp);
      // A short row would leave zeros (aaa), which is never a group member.
      for (uint16_t m : *group) {
        EXPECT_NE(m, mn::aaa);
        EXPECT_LT(m, MnemonicCount);
      }
    }
  }
  EXPECT_EQ(groups, 25 + 10);  // one-byte 80-83 C0-C1 D0-D3 C6-C7 F6-F7 FE-FF 8F D8-DF; ten after 0F
}

TEST(DisasmTables, FpuRegisterFormsStayInsideTheirEscape) {
  int known = 0;
  for (int escape = 0xD8; escape <= 0xDF; ++escape) {
    EXPECT_TRUE(OneByteProps[escape] & Esc);
    for (int second = 0xC0; second <= 0xFF; ++second)
      if (FpuRegMnemonic(static_cast<uint8_t>(escape), static_cast<uint8_t>(second)) != mn::invalid) ++known;
  }
  // D8 64, D9 44, DA 33, DB 34, DC 64, DD 40, DE 49, DF 1.
  EXPECT_EQ(known, 64 + 44 + 33 + 34 + 64 + 40 + 49 + 1);
  EXPECT_EQ(FpuRegMnemonic(0xDF, 0xE0), mn::fstsw);
  EXPECT_EQ(FpuRegMnemonic(0xDF, 0xE1), mn::invalid);
  EXPECT_EQ(FpuRegMnemonic(0xD9, 0x40), mn::invalid);  // not a register form
}

TEST(DisasmTables, GroupImmediatesBelongToTestOnly) {
  ASSERT_EQ(GroupImmSizes.size(), 2u);
  for (const TGroupImmSize& entry : GroupImmSizes) {
    const TGroup* group = GroupMnemonics(false, entry.Opcode);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ((*group)[0], mn::test);
    EXPECT_EQ(OneByteProps[entry.Opcode] & (I8 | I16 | I32 | Iv | Ia), 0u);
  }
}

}  // namespace
}  // namespace quillo
