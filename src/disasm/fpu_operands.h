// The operands of x87 instructions: the register forms' stack operands and
// the memory forms' size words.
#pragma once

#include <cstdint>

namespace quillo {

// Indexes of the explicit size words (flag::ExplicitSize), which only the x87
// memory forms show.
namespace xsize {
constexpr uint8_t Word = 0, Dword = 1, Qword = 2, Real4 = 3, Real8 = 4, Real10 = 5, Tbyte = 6;
}  // namespace xsize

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
