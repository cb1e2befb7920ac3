/*
 * Tells which operands a one-byte opcode implies without a ModRM byte, read from a 256-entry table
 * built at compile time from opcode ranges; opcodes in no range answer None.
 */
#include "disasm/implied_operands.h"

#include <array>

namespace quillo {

namespace {
using P = ImpliedPattern;

struct ImpliedRow {
  uint8_t first;  // opcodes first-last
  uint8_t last;
  ImpliedPattern pattern;
};

// Order matters in the output: E6-E7 use AccLast because out puts the port immediate first, while
// E4-E5 (in) put the accumulator first.
constexpr ImpliedRow ImpliedRows[] = {
    {0x04, 0x05, P::Acc}, {0x0C, 0x0D, P::Acc}, {0x14, 0x15, P::Acc}, {0x1C, 0x1D, P::Acc},  // ALU acc, imm
    {0x24, 0x25, P::Acc}, {0x2C, 0x2D, P::Acc}, {0x34, 0x35, P::Acc}, {0x3C, 0x3D, P::Acc},
    {0x91, 0x97, P::Acc},                                                                      // xchg reg, acc
    {0xA0, 0xA1, P::AccAddress}, {0xA2, 0xA3, P::AddressAcc},                                 // mov acc, moffs
    {0xA8, 0xA9, P::Acc},                                                                      // test acc, imm
    {0xD0, 0xD1, P::One}, {0xD2, 0xD3, P::Cl},                                                 // shifts by 1, cl
    {0xE4, 0xE5, P::Acc}, {0xE6, 0xE7, P::AccLast},                                            // in/out, port imm
    {0xEC, 0xED, P::AccDx}, {0xEE, 0xEF, P::DxAcc},                                            // in/out, port dx
};

using PatternTable = std::array<ImpliedPattern, 256>;
constexpr PatternTable BuildPatterns() {
  PatternTable table{};
  for (const ImpliedRow& row : ImpliedRows) {
    for (int op = row.first; op <= row.last; ++op) {
      // Patterns is constexpr, so overlapping ranges stop the build.
      if (table[op] != P::None) throw "opcode listed twice";
      table[op] = row.pattern;
    }
  }
  return table;
}
constexpr PatternTable Patterns = BuildPatterns();
}  // namespace

// Any uint8_t is a valid index, so no range check is needed.
ImpliedPattern ImpliedOperands(uint8_t opcode) { return Patterns[opcode]; }

}  // namespace quillo
