// Step 1 of the disassembler: split 32-bit x86 machine code into prefixes,
// opcode, ModRM, SIB, displacement and immediate, and choose the mnemonic.
// Pure and table-driven: no state, no allocation, no system calls.
#pragma once

#include <cstdint>

#include "disasm/mnemonics.h"
#include "disasm/opcode_tables.h"

namespace quillo {

// Prefix bits, kept in TDecodedInstr::Prefixes and TInstrDesc::Prefixes.
namespace pfx {
constexpr uint16_t OperandSize = 0x0001;  // 66
constexpr uint16_t AddressSize = 0x0002;  // 67
constexpr uint16_t CS = 0x0004;           // 2E
constexpr uint16_t DS = 0x0008;           // 3E
constexpr uint16_t ES = 0x0010;           // 26
constexpr uint16_t SS = 0x0020;           // 36
constexpr uint16_t FS = 0x0040;           // 64
constexpr uint16_t GS = 0x0080;           // 65
constexpr uint16_t Rep = 0x0100;          // F3
constexpr uint16_t Repnz = 0x0200;        // F2
constexpr uint16_t Lock = 0x0400;         // F0
constexpr uint16_t Segments = CS | DS | ES | SS | FS | GS;
}  // namespace pfx

// ModRM and SIB field values that change what the other fields mean.
namespace modrm {
constexpr uint8_t RegisterMod = 3;  // Mod 3: r/m names a register
constexpr uint8_t SibRm = 4;        // r/m 4 with 32-bit addressing and Mod 0-2: a SIB byte follows
constexpr uint8_t DirectRm32 = 5;   // Mod 0, r/m 5, 32-bit addressing: the displacement alone
constexpr uint8_t DirectRm16 = 6;   // Mod 0, r/m 6, 16-bit addressing: the displacement alone
constexpr uint8_t NoIndex = 4;      // SIB index 4: no index register
constexpr uint8_t NoBase = 5;       // SIB base 5 with Mod 0: no base, a 32-bit displacement
}  // namespace modrm

// The decoded instruction. The caller zero-fills it before each instruction.
struct TDecodedInstr {
  uint16_t Prefixes;
  bool F3Taken;      // an F3 prefix became part of the mnemonic (SSE scalar forms)
  uint16_t Opcode;   // x87 register form: escape byte | second byte << 8; after 0F: the second byte
  bool FpuRegForm;   // the byte after a D8-DF escape had mod 3 and belongs to Opcode
  bool TwoByte;      // the opcode came after 0F
  bool HasModRM;
  uint8_t Mod, Reg, RM;
  bool HasSIB;
  uint8_t Scale, Index, Base;
  uint32_t Disp;     // zero-extended from its width
  uint8_t DispBits;  // 0, 8, 16 or 32
  uint8_t DispAt;    // where the displacement's bytes start, counted from Code (0 without one)
  uint32_t Imm;      // zero-extended; the first four bytes of a wider one
  uint16_t ImmHigh;  // bytes 5 and 6 of a six-byte immediate (a far pointer's selector)
  uint8_t ImmBits;   // 8 x the number of immediate bytes
  uint8_t ImmAt;     // where the immediate's bytes start, counted from Code (0 without one)
  bool Addr16;
  bool Oper16;
  const uint8_t* Code;  // first byte of the instruction (first prefix)
  uint8_t Length;       // total length; stays 0 when it exceeds 15
};

// Decodes one instruction and returns its length (which may exceed 15). Reads
// as many bytes as the encoding asks for, up to 28 from `code`, one more than
// the instruction holds for `enter`: the caller keeps them readable (the
// listings place 100 zero bytes behind their data). mode16 selects 16-bit
// defaults; the listings always pass false.
uint32_t DecodeInstruction(const uint8_t* code, TDecodedInstr& decoded, bool mode16);

// The property word of the decoded opcode (either map).
inline uint32_t PropertyWord(const TDecodedInstr& decoded) {
  const uint8_t opcode = static_cast<uint8_t>(decoded.Opcode);
  return decoded.TwoByte ? TwoByteProps[opcode] : OneByteProps[opcode];
}

// True when the ModRM byte addresses memory by its displacement alone.
inline bool IsDirectAddress(const TDecodedInstr& decoded) {
  return decoded.Mod == 0 && decoded.RM == (decoded.Addr16 ? modrm::DirectRm16 : modrm::DirectRm32);
}

// The mnemonic number (mn::invalid when there is none). Takes an F3 prefix
// into an SSE scalar mnemonic, clearing rep and repnz and setting F3Taken.
uint16_t SelectMnemonic(TDecodedInstr& decoded, uint32_t propertyWord);

}  // namespace quillo
