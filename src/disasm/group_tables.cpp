// Mnemonics that the property word alone does not give: the group tables
// (by the Reg field), the x87 register forms (by the byte after the escape)
// and the 16-bit variants of one-byte opcodes.
#include <cstddef>

#include "disasm/opcode_tables.h"

namespace quillo {

namespace {
using namespace mn;
constexpr uint16_t Inv = invalid;  // short, so that the rows line up

// One row gives the mnemonic for each Reg value 0-7 of every opcode from first to last in one map,
// either the one-byte map or the map after 0F; e.g. 80-83 share one row, so 83 with Reg 5 is sub.
struct GroupRow {
  bool twoByte;
  uint8_t first;
  uint8_t last;
  TGroup reg;  // Reg 0-7
};

// Rows of the same map must not overlap; a row's position here is the index that GroupIndex
// stores, so every row needs its own opcodes.
constexpr GroupRow GroupRows[] = {
    {false, 0x80, 0x83, {add, or_, adc, sbb, and_, sub, xor_, cmp}},
    {false, 0xC0, 0xC1, {rol, ror, rcl, rcr, shl, shr, Inv, sar}},
    {false, 0xD0, 0xD3, {rol, ror, rcl, rcr, shl, shr, Inv, sar}},
    {false, 0xC6, 0xC7, {mov, Inv, Inv, Inv, Inv, Inv, Inv, Inv}},
    {false, 0xF6, 0xF7, {test, Inv, not_, neg, mul, imul, div, idiv}},
    {false, 0xFE, 0xFF, {inc, dec, call, call, jmp, jmp, push, Inv}},
    {false, 0x8F, 0x8F, {pop, Inv, Inv, Inv, Inv, Inv, Inv, Inv}},
    // x87 memory forms
    {false, 0xD8, 0xD8, {fadd, fmul, fcom, fcomp, fsub, fsubr, fdiv, fdivr}},
    {false, 0xDC, 0xDC, {fadd, fmul, fcom, fcomp, fsub, fsubr, fdiv, fdivr}},
    {false, 0xDA, 0xDA, {fiadd, fimul, ficom, ficomp, fisub, fisubr, fidiv, fidivr}},
    {false, 0xDE, 0xDE, {fiadd, fimul, ficom, ficomp, fisub, fisubr, fidiv, fidivr}},
    {false, 0xD9, 0xD9, {fld, Inv, fst, fstp, fldenv, fldcw, fstenv, fnstcw}},
    {false, 0xDB, 0xDB, {fild, Inv, fist, fistp, Inv, fld, Inv, fstp}},
    {false, 0xDD, 0xDD, {fld, Inv, fst, fstp, frstor, Inv, fsave, fstsw}},
    {false, 0xDF, 0xDF, {fild, Inv, fist, fistp, fbld, fild, fbstp, fistp}},
    // after 0F
    {true, 0x00, 0x00, {sldt, str, lldt, ltr, verr, verw, Inv, Inv}},
    {true, 0x01, 0x01, {sgdt, sidt, lgdt, lidt, smsw, Inv, lmsw, invlpg}},
    {true, 0x18, 0x18, {prefetchnta, prefetcht0, prefetcht1, prefetcht2, Inv, Inv, Inv, Inv}},
    {true, 0x1F, 0x1F, {nop, Inv, Inv, Inv, Inv, Inv, Inv, Inv}},
    {true, 0x71, 0x71, {Inv, Inv, psrlw, Inv, psraw, Inv, psllw, Inv}},
    {true, 0x72, 0x72, {Inv, Inv, psrld, Inv, psrad, Inv, pslld, Inv}},
    {true, 0x73, 0x73, {Inv, Inv, psrlq, Inv, Inv, Inv, psllq, Inv}},
    {true, 0xAE, 0xAE, {fxsave, fxrstor, ldmxcsr, stmxcsr, Inv, Inv, Inv, sfence}},  // Mod not looked at
    {true, 0xBA, 0xBA, {Inv, Inv, Inv, Inv, bt, bts, btr, btc}},
    {true, 0xC7, 0xC7, {Inv, cmpxchg8b, Inv, Inv, Inv, Inv, Inv, Inv}},
};

// Group row index + 1 for each opcode of both maps (0: no group).
constexpr std::array<uint8_t, 512> BuildGroupIndex() {
  // Slots 0-255 are the one-byte opcodes and 256-511 those after 0F; a value is the row index plus
  // one so that 0 means no group, which allows at most 255 rows.
  std::array<uint8_t, 512> index{};
  for (size_t g = 0; g < std::size(GroupRows); ++g) {
    const GroupRow& row = GroupRows[g];
    for (int op = row.first; op <= row.last; ++op) {
      // E.g. 0F BA goes to slot 256 + 0xBA = 442.
      const int slot = (row.twoByte ? 256 : 0) + op;
      // GroupIndex is constexpr, so this throw turns a duplicate opcode into a build error.
      if (index[slot] != 0) throw "group listed twice";
      index[slot] = static_cast<uint8_t>(g + 1);
    }
  }
  return index;
}
constexpr std::array<uint8_t, 512> GroupIndex = BuildGroupIndex();

// x87 register forms: second bytes first-last after an escape.
struct FpuRegRow {
  uint8_t escape;
  uint8_t first;
  uint8_t last;
  uint16_t mnemonic;
};

// The D8 and DC blocks differ in direction: E0-E7 is fsub after D8 but fsubr after DC, and F0-F7
// is fdiv after D8 but fdivr after DC.
constexpr FpuRegRow FpuRegRows[] = {
    {0xD8, 0xC0, 0xC7, fadd}, {0xD8, 0xC8, 0xCF, fmul}, {0xD8, 0xD0, 0xD7, fcom}, {0xD8, 0xD8, 0xDF, fcomp},
    {0xD8, 0xE0, 0xE7, fsub}, {0xD8, 0xE8, 0xEF, fsubr}, {0xD8, 0xF0, 0xF7, fdiv}, {0xD8, 0xF8, 0xFF, fdivr},

    {0xD9, 0xC0, 0xC7, fld}, {0xD9, 0xC8, 0xCF, fxch}, {0xD9, 0xD0, 0xD0, fnop},
    {0xD9, 0xE0, 0xE0, fchs}, {0xD9, 0xE1, 0xE1, fabs}, {0xD9, 0xE4, 0xE4, ftst}, {0xD9, 0xE5, 0xE5, fxam},
    {0xD9, 0xE8, 0xE8, fld1}, {0xD9, 0xE9, 0xE9, fldl2t}, {0xD9, 0xEA, 0xEA, fldl2e}, {0xD9, 0xEB, 0xEB, fldpi},
    {0xD9, 0xEC, 0xEC, fldlg2}, {0xD9, 0xED, 0xED, fldln2}, {0xD9, 0xEE, 0xEE, fldz},
    {0xD9, 0xF0, 0xF0, f2xm1}, {0xD9, 0xF1, 0xF1, fyl2x}, {0xD9, 0xF2, 0xF2, fptan}, {0xD9, 0xF3, 0xF3, fpatan},
    {0xD9, 0xF4, 0xF4, fxtract}, {0xD9, 0xF5, 0xF5, fprem1}, {0xD9, 0xF6, 0xF6, fdecstp}, {0xD9, 0xF7, 0xF7, fincstp},
    {0xD9, 0xF8, 0xF8, fprem}, {0xD9, 0xF9, 0xF9, fyl2xp1}, {0xD9, 0xFA, 0xFA, fsqrt}, {0xD9, 0xFB, 0xFB, fsincos},
    {0xD9, 0xFC, 0xFC, frndint}, {0xD9, 0xFD, 0xFD, fscale}, {0xD9, 0xFE, 0xFE, fsin}, {0xD9, 0xFF, 0xFF, fcos},

    {0xDA, 0xC0, 0xC7, fcmovb}, {0xDA, 0xC8, 0xCF, fcmove}, {0xDA, 0xD0, 0xD7, fcmovbe}, {0xDA, 0xD8, 0xDF, fcmovu},
    {0xDA, 0xE9, 0xE9, fucompp},

    {0xDB, 0xC0, 0xC7, fcmovnb}, {0xDB, 0xC8, 0xCF, fcmovne}, {0xDB, 0xD0, 0xD7, fcmovnbe}, {0xDB, 0xD8, 0xDF, fcmovnu},
    {0xDB, 0xE2, 0xE2, fclex}, {0xDB, 0xE3, 0xE3, finit},

    {0xDC, 0xC0, 0xC7, fadd}, {0xDC, 0xC8, 0xCF, fmul}, {0xDC, 0xD0, 0xD7, fcom}, {0xDC, 0xD8, 0xDF, fcomp},
    {0xDC, 0xE0, 0xE7, fsubr}, {0xDC, 0xE8, 0xEF, fsub}, {0xDC, 0xF0, 0xF7, fdivr}, {0xDC, 0xF8, 0xFF, fdiv},

    {0xDD, 0xC0, 0xC7, ffree}, {0xDD, 0xD0, 0xD7, fst}, {0xDD, 0xD8, 0xDF, fstp}, {0xDD, 0xE0, 0xE7, fucom},
    {0xDD, 0xE8, 0xEF, fucomp},

    {0xDE, 0xC0, 0xC7, faddp}, {0xDE, 0xC8, 0xCF, fmulp}, {0xDE, 0xD9, 0xD9, fcompp}, {0xDE, 0xE0, 0xE7, fsubrp},
    {0xDE, 0xE8, 0xEF, fsubp}, {0xDE, 0xF0, 0xF7, fdivrp}, {0xDE, 0xF8, 0xFF, fdivp},

    {0xDF, 0xE0, 0xE0, fstsw},
};

// [escape - D8][second byte - C0], expanded from the rows.
using FpuRegTable = std::array<std::array<uint16_t, 64>, 8>;
constexpr FpuRegTable BuildFpuRegTable() {
  FpuRegTable table{};
  // Unlisted slots answer mn::invalid, e.g. D9 D1; the duplicate check below compares against this
  // same value.
  for (auto& escape : table) escape.fill(invalid);
  for (const FpuRegRow& row : FpuRegRows) {
    // Rows index the table directly, so an escape outside D8-DF, a first byte below C0 or an empty
    // range is refused at compile time.
    if (row.escape < 0xD8 || row.escape > 0xDF || row.first < 0xC0 || row.first > row.last) throw "bad row";
    for (int second = row.first; second <= row.last; ++second) {
      uint16_t& slot = table[row.escape - 0xD8][second - 0xC0];
      if (slot != invalid) throw "register form listed twice";
      slot = row.mnemonic;
    }
  }
  return table;
}
constexpr FpuRegTable FpuRegMnemonics = BuildFpuRegTable();

struct SizeVariantRow {
  uint8_t opcode;
  uint16_t mnemonic16;
};
// Each opcode's 16-bit mnemonic, e.g. 98 gives cbw and 99 gives cwd; opcodes not listed answer
// mn::invalid.
constexpr SizeVariantRow SizeVariantRows[] = {
    {0x60, pusha}, {0x61, popa},  {0x98, cbw},   {0x99, cwd},   {0xA5, movsw},  {0xA7, cmpsw},
    {0xAB, stosw}, {0xAD, lodsw}, {0xAF, scasw}, {0xCF, iret},  {0x6F, outsw},  {0x6D, insw},
};
constexpr std::array<uint16_t, 256> BuildSizeVariants() {
  std::array<uint16_t, 256> table{};
  table.fill(invalid);
  // There is no duplicate check here: a later row for the same opcode replaces the earlier one.
  for (const SizeVariantRow& row : SizeVariantRows) table[row.opcode] = row.mnemonic16;
  return table;
}
constexpr std::array<uint16_t, 256> SizeVariants = BuildSizeVariants();
}  // namespace

// Pairs F6 with prop::I8 and F7 with prop::Iv, the immediate-size property each of these two group
// opcodes is given.
const std::array<TGroupImmSize, 2> GroupImmSizes = {{{0xF6, prop::I8}, {0xF7, prop::Iv}}};

// The pointer refers to a row of the static table and stays valid for the whole program; it is
// nullptr when the opcode has no group, e.g. (false, C1) finds row 1 and returns its shift
// mnemonics.
const TGroup* GroupMnemonics(bool twoByte, uint8_t opcode) {
  const uint8_t index = GroupIndex[(twoByte ? 256 : 0) + opcode];
  return index ? &GroupRows[index - 1].reg : nullptr;
}

// Second bytes below C0 are memory forms, whose mnemonics come from the D8-DF rows of the group
// table instead, so they answer mn::invalid here.
uint16_t FpuRegMnemonic(uint8_t escape, uint8_t second) {
  if (escape < 0xD8 || escape > 0xDF || second < 0xC0) return invalid;
  return FpuRegMnemonics[escape - 0xD8][second - 0xC0];
}

// The uint8_t opcode covers all 256 slots, so no range check is needed.
uint16_t SizeVariant(uint8_t opcode) { return SizeVariants[opcode]; }

}  // namespace quillo
