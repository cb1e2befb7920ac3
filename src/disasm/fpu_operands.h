// The operands of x87 instructions: the register forms' stack operands and
// the memory forms' size words.
#pragma once

#include <cstdint>

namespace quillo {

enum class FpuRegPattern : uint8_t {
  None,
  St0Sti,  // st(0), st(i)
  Sti,     // st(i)
  StiSt0,  // st(i), st(0)
  Ax,      // ax
};

// The operands of a register form (escape D8-DF, second byte C0-FF).
FpuRegPattern FpuRegOperands(uint8_t escape, uint8_t second);

// The explicit size word of a memory form (an xsize index), or -1 for none.
int FpuMemSize(uint8_t escape, uint8_t reg);

}  // namespace quillo
