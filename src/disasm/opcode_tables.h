// The decoder's tables: the property words of the one-byte map and of the
// two-byte map after 0F, the group tables, the x87 register forms and the
// 16-bit mnemonic variants. The rows that fill them are in one_byte_map.cpp,
// two_byte_map.cpp and group_tables.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "disasm/mnemonics.h"

namespace quillo {

// Property word bits. Bits 16-23 hold the low eight bits of the mnemonic
// number. A word of 0 marks an invalid opcode, a prefix byte or 0F.
// Sx/B, S3/Mm and Var/Hi may share bits 8, 9 and 14: every reader tests the
// map (TDecodedInstr::TwoByte) before the bit, so the two meanings never meet.
namespace prop {
constexpr uint32_t M = 1u << 0;     // ModRM follows
constexpr uint32_t I8 = 1u << 1;    // 8-bit immediate
constexpr uint32_t I16 = 1u << 2;   // 16-bit immediate
constexpr uint32_t I32 = 1u << 3;   // 32-bit immediate
constexpr uint32_t Iv = 1u << 4;    // immediate of operand size (2 or 4 bytes)
constexpr uint32_t Ia = 1u << 5;    // offset of address size (2 or 4 bytes)
constexpr uint32_t W = 1u << 6;     // opcode bit 0 selects byte (0) or full size (1)
constexpr uint32_t D = 1u << 7;     // opcode bit 1 is a direction bit
constexpr uint32_t Sx = 1u << 8;    // one-byte map: the 8-bit immediate is sign-extended
constexpr uint32_t B = 1u << 8;     // two-byte map: the operation is byte-sized
constexpr uint32_t S3 = 1u << 9;    // one-byte map: segment register in opcode bits 4-3
constexpr uint32_t Mm = 1u << 9;    // two-byte map: operands are MMX registers
constexpr uint32_t Sr = 1u << 10;   // one-byte: segment register in Reg; two-byte: in opcode bits 5-3
constexpr uint32_t Cc = 1u << 11;   // condition code in the opcode's low four bits
constexpr uint32_t Sp = 1u << 12;   // two-byte map: control, debug or test register in Reg
constexpr uint32_t Esc = 1u << 13;  // one-byte map: x87 escape, a following mod-3 byte is opcode
constexpr uint32_t Var = 1u << 14;  // one-byte map: 16-bit variant in SizeVariant()
constexpr uint32_t Hi = 1u << 14;   // two-byte map: the mnemonic number is 256 higher
constexpr uint32_t R = 1u << 15;    // register number in opcode bits 2-0
constexpr uint32_t MnemonicShift = 16;
constexpr uint32_t MnemonicMask = 0xFFu << MnemonicShift;
constexpr uint32_t Grp = 1u << 24;  // the mnemonic comes from the group table by Reg
constexpr uint32_t Rf = 1u << 25;   // the r/m operand is written first
constexpr uint32_t Nr = 1u << 26;   // the Reg field is no operand
constexpr uint32_t T3 = 1u << 27;   // third operand is the immediate; Reg left out when equal to r/m
constexpr uint32_t Xmm = 1u << 28;  // operands are XMM registers
constexpr uint32_t F3 = 1u << 29;   // with an F3 prefix the mnemonic is the next one
constexpr uint32_t Known = (1u << 30) - 1;
}  // namespace prop

extern const std::array<uint32_t, 256> OneByteProps;
extern const std::array<uint32_t, 256> TwoByteProps;

using TGroup = std::array<uint16_t, 8>;  // mnemonic numbers by Reg 0-7

// The group table of an opcode, or nullptr when it has none.
const TGroup* GroupMnemonics(bool twoByte, uint8_t opcode);

// The mnemonic of an x87 register form (escape D8-DF, second byte C0-FF);
// mn::invalid for a second byte outside the escape's list.
uint16_t FpuRegMnemonic(uint8_t escape, uint8_t second);

// The 16-bit mnemonic of a one-byte opcode with prop::Var; mn::invalid when
// the opcode has none.
uint16_t SizeVariant(uint8_t opcode);

// F6 and F7 with Reg 0 (test) carry an immediate that the group's property
// word does not: these are the size bits to add.
struct TGroupImmSize {
  uint8_t Opcode;
  uint32_t SizeBits;
};
extern const std::array<TGroupImmSize, 2> GroupImmSizes;

}  // namespace quillo
