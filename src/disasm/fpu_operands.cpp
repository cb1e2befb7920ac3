/*
 * Answers two questions that describing an x87 instruction raises: which stack or ax operands a
 * register form (second byte C0-FF) shows, and which size word a memory form prints. Both answers
 * come from constant tables built at compile time. Both lookups give None or -1 for an escape
 * outside D8-DF.
 */
#include "disasm/fpu_operands.h"

#include <array>

namespace quillo {

namespace {
using P = FpuRegPattern;

struct FpuOperandRow {
  uint8_t escape;
  uint8_t first;  // second bytes first-last
  uint8_t last;
  FpuRegPattern pattern;
};

// Second bytes that no row covers stay None and show no operands, e.g. D9 D0 (fnop) or DA E9.
constexpr FpuOperandRow FpuOperandRows[] = {
    {0xD8, 0xC0, 0xCF, P::St0Sti}, {0xD8, 0xD0, 0xDF, P::Sti}, {0xD8, 0xE0, 0xFF, P::St0Sti},
    {0xDC, 0xC0, 0xCF, P::StiSt0}, {0xDC, 0xE0, 0xFF, P::StiSt0},
    {0xDE, 0xC0, 0xCF, P::StiSt0}, {0xDE, 0xE0, 0xFF, P::StiSt0},
    {0xDA, 0xC0, 0xDF, P::St0Sti}, {0xDB, 0xC0, 0xDF, P::St0Sti},  // conditional moves
    {0xD9, 0xC0, 0xCF, P::Sti},
    {0xDD, 0xC0, 0xC7, P::Sti}, {0xDD, 0xD0, 0xEF, P::Sti},
    {0xDF, 0xE0, 0xE0, P::Ax},
};

using PatternTable = std::array<std::array<FpuRegPattern, 64>, 8>;
constexpr PatternTable BuildPatterns() {
  PatternTable table{};
  for (const FpuOperandRow& row : FpuOperandRows) {
    for (int second = row.first; second <= row.last; ++second) {
      FpuRegPattern& slot = table[row.escape - 0xD8][second - 0xC0];
      // Patterns is constexpr, so overlapping rows stop the build instead of failing at run time.
      if (slot != P::None) throw "register form listed twice";
      slot = row.pattern;
    }
  }
  return table;
}
constexpr PatternTable Patterns = BuildPatterns();

constexpr int8_t NoSize = -1;  // the form shows no size word
using namespace xsize;
// [escape - D8][Reg]
constexpr int8_t MemSizes[8][8] = {
    /* D8 */ {Real4, Real4, Real4, Real4, Real4, Real4, Real4, Real4},
    /* D9 */ {Real4, NoSize, Real4, Real4, NoSize, NoSize, NoSize, NoSize},
    /* DA */ {Dword, Dword, Dword, Dword, Dword, Dword, Dword, Dword},
    /* DB */ {Dword, NoSize, Dword, Dword, NoSize, Real10, NoSize, Real10},
    /* DC */ {Real8, Real8, Real8, Real8, Real8, Real8, Real8, Real8},
    /* DD */ {Real8, NoSize, Real8, Real8, NoSize, NoSize, NoSize, NoSize},
    /* DE */ {Word, Word, Word, Word, Word, Word, Word, Word},
    /* DF */ {Word, NoSize, Word, Word, Tbyte, Qword, Tbyte, Qword},
};
}  // namespace

FpuRegPattern FpuRegOperands(uint8_t escape, uint8_t second) {
  // A second byte below C0 is a memory form; a uint8_t cannot pass FF, so the index stays within
  // 0-63.
  if (escape < 0xD8 || escape > 0xDF || second < 0xC0) return P::None;
  return Patterns[escape - 0xD8][second - 0xC0];
}

int FpuMemSize(uint8_t escape, uint8_t reg) {
  if (escape < 0xD8 || escape > 0xDF || reg > 7) return NoSize;
  return MemSizes[escape - 0xD8][reg];
}

}  // namespace quillo
