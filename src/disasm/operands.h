// Step 2 of the disassembler: the instruction description, that is the
// mnemonic, a few flags and up to four operands in display order.
#pragma once

#include <cstdint>

#include "disasm/decoder.h"

namespace quillo {

// TInstrDesc::Flags.
namespace flag {
constexpr uint16_t Condition = 0x0001;      // bits 1-4 hold the condition code
constexpr int ConditionShift = 1;
constexpr uint16_t SizeNeeded = 0x0040;     // the memory operand needs a size word
constexpr uint16_t ExplicitSize = 0x0080;   // bits 8-10 index ExplicitSizeWords (an xsize index)
constexpr int ExplicitShift = 8;
constexpr uint16_t Relative = 0x0800;       // the immediate is a relative branch target
constexpr uint16_t Far = 0x1000;
constexpr uint16_t FarPointer = 0x2000;     // the immediate is a far pointer (with Far)
}  // namespace flag

// TOperand::Kind: the operand type in bits 0-2, the size class in bits 3-6.
namespace opkind {
constexpr uint8_t Immediate = 0;
constexpr uint8_t Displacement = 1;  // a direct address alone, else beside a memory operand
constexpr uint8_t Register = 2;
constexpr uint8_t SibMemory = 3;     // Value: base + 256 x index + 65536 x scale
constexpr uint8_t RegMemory = 4;     // Value: register number | 8 (32-bit) or 16-bit form 0-7
constexpr uint8_t TypeMask = 7;
constexpr uint8_t ClassMask = 0x78;
constexpr uint8_t Addr32 = 8;        // RegMemory: 32-bit addressing
}  // namespace opkind

// Size classes (also the first register code of each general class).
namespace cls {
constexpr uint8_t Byte = 0;
constexpr uint8_t Word = 8;
constexpr uint8_t Dword = 16;
constexpr uint8_t FarPtr = 24;
constexpr uint8_t Mmx = 72;
constexpr uint8_t Xmm = 80;
}  // namespace cls

// Register codes: a general register of class c and number n is c + n.
namespace reg {
constexpr uint8_t AL = 0, CL = 1;
constexpr uint8_t AX = 8, DX = 10;
constexpr uint8_t EAX = 16, ESP = 20;
constexpr uint8_t Control = 24;  // cr0, cr2, cr3, cr4 at 24, 26, 27, 28
constexpr uint8_t Segment = 32;  // es, cs, ss, ds, fs, gs
constexpr uint8_t Debug = 40;
constexpr uint8_t St = 48;
constexpr uint8_t None = 56;
constexpr uint8_t Test = 64;
constexpr uint8_t Mm = 72;
constexpr uint8_t Xmm = 80;
constexpr int Count = 88;
}  // namespace reg

struct TOperand {
  uint8_t Kind;
  uint16_t Aux;    // far pointer: the selector; displacement: its memory access class
  uint32_t Value;  // immediate or displacement value, register code, memory form
};

struct TInstrDesc {
  uint16_t Prefixes;  // after SelectMnemonic
  uint16_t Mnemonic;
  uint16_t Flags;
  uint8_t OperandCount;
  bool Oper16;
  TOperand Operands[4];
  const uint8_t* Code;
  uint8_t Length;  // 0 when the instruction exceeded 15 bytes
};

// Fills `desc` (zero-filled by the caller) from a decoded instruction. False
// when the instruction cannot be shown: the caller shows nothing and goes on
// after its length. May update the decoded prefixes (see SelectMnemonic).
bool DescribeInstruction(TDecodedInstr& decoded, TInstrDesc& desc, bool mode16);

}  // namespace quillo
