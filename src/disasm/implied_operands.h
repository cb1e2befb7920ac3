// The operands that one-byte opcodes imply without a ModRM byte: the
// accumulator, DX, CL, the constant 1 and the direct address of A0-A3.
#pragma once

#include <cstdint>

namespace quillo {

enum class ImpliedPattern : uint8_t {
  None,
  Acc,          // al/ax/eax (before the immediate, if any)
  AccLast,      // al/ax/eax after the immediate (the port of out)
  AccDx,        // al/ax/eax, dx
  DxAcc,        // dx, al/ax/eax
  AccAddress,   // al/ax/eax, then the direct address in the immediate
  AddressAcc,   // the direct address, then al/ax/eax
  One,          // the constant 1
  Cl,           // cl
};

// The implied operands of a one-byte opcode.
ImpliedPattern ImpliedOperands(uint8_t opcode);

}  // namespace quillo
