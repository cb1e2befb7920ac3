// The one-byte opcode map (Intel's primary map), one row per opcode or range.
// Opcodes not listed carry the word 0: the prefixes 26 2E 36 3E 64-67 F0 F2
// F3 and the escape 0F.
#include "disasm/opcode_rows.h"

namespace quillo {

namespace {
using namespace prop;
using rows::OpcodeRow;
// Every row that uses this value also sets prop::Grp, and BuildMap skips the mnemonic of any such
// row, so Group never reaches a property word. The mnemonic bits of a group word stay 0, and the
// name reads better than a number in the mnemonic column.
constexpr uint16_t Group = mn::invalid;  // group rows take the mnemonic from Reg

// Rows may appear in any order, but they must not overlap, since BuildMap rejects an opcode listed
// twice. Each opcode in a row's first-last range gets the same word, and the decoder tells them
// apart by the opcode's own bits. For example, 00-03 all carry add|M|W|D. W makes 00 and 02
// byte-sized because bit 0 is clear. D with bit 1 clear puts r/m first, so 00 is add r/m8, r8 and
// 03 is add r32, r/m32. Likewise, 70-7F share one word, and Cc takes the condition from the low
// four bits.
constexpr OpcodeRow OneByteRows[] = {
    // 00-3F: the eight ALU operations, segment push/pop, decimal adjust
    {0x00, 0x03, mn::add, M | W | D},
    {0x04, 0x04, mn::add, I8 | W},
    {0x05, 0x05, mn::add, Iv | W},
    {0x06, 0x06, mn::push, S3},
    {0x07, 0x07, mn::pop, S3},
    {0x08, 0x0B, mn::or_, M | W | D},
    {0x0C, 0x0C, mn::or_, I8 | W},
    {0x0D, 0x0D, mn::or_, Iv | W},
    {0x0E, 0x0E, mn::push, S3},
    {0x10, 0x13, mn::adc, M | W | D},
    {0x14, 0x14, mn::adc, I8 | W},
    {0x15, 0x15, mn::adc, Iv | W},
    {0x16, 0x16, mn::push, S3},
    {0x17, 0x17, mn::pop, S3},
    {0x18, 0x1B, mn::sbb, M | W | D},
    {0x1C, 0x1C, mn::sbb, I8 | W},
    {0x1D, 0x1D, mn::sbb, Iv | W},
    {0x1E, 0x1E, mn::push, S3},
    {0x1F, 0x1F, mn::pop, S3},
    {0x20, 0x23, mn::and_, M | W | D},
    {0x24, 0x24, mn::and_, I8 | W},
    {0x25, 0x25, mn::and_, Iv | W},
    {0x27, 0x27, mn::daa, 0},
    {0x28, 0x2B, mn::sub, M | W | D},
    {0x2C, 0x2C, mn::sub, I8 | W},
    {0x2D, 0x2D, mn::sub, Iv | W},
    {0x2F, 0x2F, mn::das, 0},
    {0x30, 0x33, mn::xor_, M | W | D},
    {0x34, 0x34, mn::xor_, I8 | W},
    {0x35, 0x35, mn::xor_, Iv | W},
    {0x37, 0x37, mn::aaa, D},  // D only so that the word of mnemonic 0 is not 0
    {0x38, 0x3B, mn::cmp, M | W | D},
    {0x3C, 0x3C, mn::cmp, I8 | W},
    {0x3D, 0x3D, mn::cmp, Iv | W},
    {0x3F, 0x3F, mn::aas, 0},
    // 40-6F
    {0x40, 0x47, mn::inc, R},
    {0x48, 0x4F, mn::dec, R},
    {0x50, 0x57, mn::push, R},
    {0x58, 0x5F, mn::pop, R},
    {0x60, 0x60, mn::pushad, Var},
    {0x61, 0x61, mn::popad, Var},
    {0x62, 0x62, mn::bound, M},
    {0x63, 0x63, mn::arpl, M},
    {0x68, 0x68, mn::push, Iv | Sx},
    {0x69, 0x69, mn::imul, M | Iv | T3},
    {0x6A, 0x6A, mn::push, I8 | Sx},
    {0x6B, 0x6B, mn::imul, M | I8 | T3},
    {0x6C, 0x6C, mn::insb, W},
    {0x6D, 0x6D, mn::insd, W | Var},
    {0x6E, 0x6E, mn::outsb, W},
    {0x6F, 0x6F, mn::outsd, W | Var},
    // 70-7F: short conditional jumps
    {0x70, 0x7F, mn::j, I8 | Cc},
    // 80-8F
    {0x80, 0x80, Group, M | W | Sx | Grp | I8},
    {0x81, 0x81, Group, M | W | Sx | Grp | Iv},
    {0x82, 0x82, Group, M | W | Sx | Grp | I8},  // same Group as 80
    {0x83, 0x83, Group, M | W | Sx | Grp | I8},
    {0x84, 0x85, mn::test, M | W},
    {0x86, 0x87, mn::xchg, M | W},
    {0x88, 0x8B, mn::mov, M | W | D},
    {0x8C, 0x8C, mn::mov, M | D | Sr},
    {0x8D, 0x8D, mn::lea, M},
    {0x8E, 0x8E, mn::mov, M | D | Sr},
    {0x8F, 0x8F, Group, M | Grp | Nr},
    // 90-9F
    {0x90, 0x90, mn::nop, R},
    {0x91, 0x97, mn::xchg, R},
    {0x98, 0x98, mn::cwde, Var},
    {0x99, 0x99, mn::cdq, Var},
    {0x9A, 0x9A, mn::call, I16 | Iv},  // selector and an offset of operand size (ptr16:16 after 66)
    {0x9B, 0x9B, mn::wait, 0},
    {0x9C, 0x9C, mn::pushfd, 0},
    {0x9D, 0x9D, mn::popfd, 0},
    {0x9E, 0x9E, mn::sahf, 0},
    {0x9F, 0x9F, mn::lahf, 0},
    // A0-AF: moffs moves and string operations
    {0xA0, 0xA3, mn::mov, Ia | W | D},
    {0xA4, 0xA4, mn::movsb, W},
    {0xA5, 0xA5, mn::movsd, W | Var},
    {0xA6, 0xA6, mn::cmpsb, W},
    {0xA7, 0xA7, mn::cmpsd, W | Var},
    {0xA8, 0xA8, mn::test, I8 | W},
    {0xA9, 0xA9, mn::test, Iv | W},
    {0xAA, 0xAA, mn::stosb, W},
    {0xAB, 0xAB, mn::stosd, W | Var},
    {0xAC, 0xAC, mn::lodsb, W},
    {0xAD, 0xAD, mn::lodsd, W | Var},
    {0xAE, 0xAE, mn::scasb, W},
    {0xAF, 0xAF, mn::scasd, W | Var},
    // B0-BF: register loads
    {0xB0, 0xB7, mn::mov, I8 | R},
    {0xB8, 0xBF, mn::mov, Iv | R},
    // C0-CF
    {0xC0, 0xC1, Group, M | I8 | W | Grp},
    {0xC2, 0xC2, mn::retn, I16},
    {0xC3, 0xC3, mn::ret, 0},
    {0xC4, 0xC4, mn::les, M},
    {0xC5, 0xC5, mn::lds, M},
    {0xC6, 0xC6, Group, M | I8 | W | Grp},
    {0xC7, 0xC7, Group, M | Iv | W | Grp},
    {0xC8, 0xC8, mn::enter, I8 | I16},
    {0xC9, 0xC9, mn::leave, 0},
    {0xCA, 0xCA, mn::retf, I16},
    {0xCB, 0xCB, mn::retf, 0},
    {0xCC, 0xCC, mn::int3, 0},
    {0xCD, 0xCD, mn::int_, I8},
    {0xCE, 0xCE, mn::into, 0},
    {0xCF, 0xCF, mn::iretd, Var},
    // D0-DF
    {0xD0, 0xD3, Group, M | W | Grp | Nr},
    {0xD4, 0xD4, mn::aam, I8},
    {0xD5, 0xD5, mn::aad, I8},
    {0xD6, 0xD6, mn::setalc, 0},
    {0xD7, 0xD7, mn::xlat, 0},
    {0xD8, 0xDF, Group, M | Esc | Grp | Nr},  // x87 escapes
    // E0-EF
    {0xE0, 0xE0, mn::loopnz, I8},
    {0xE1, 0xE1, mn::loopz, I8},
    {0xE2, 0xE2, mn::loop, I8},
    {0xE3, 0xE3, mn::jecxz, I8},
    {0xE4, 0xE5, mn::in, I8 | W},
    {0xE6, 0xE7, mn::out, I8 | W},
    {0xE8, 0xE8, mn::call, Iv},
    {0xE9, 0xE9, mn::jmp, Iv},
    {0xEA, 0xEA, mn::jmp, I16 | Iv},  // as 9A
    {0xEB, 0xEB, mn::jmp, I8},
    {0xEC, 0xED, mn::in, W},
    {0xEE, 0xEF, mn::out, W},
    // F0-FF
    {0xF1, 0xF1, mn::icebp, 0},
    {0xF4, 0xF4, mn::hlt, 0},
    {0xF5, 0xF5, mn::cmc, 0},
    {0xF6, 0xF7, Group, M | W | Grp | Nr},
    {0xF8, 0xF8, mn::clc, 0},
    {0xF9, 0xF9, mn::stc, 0},
    {0xFA, 0xFA, mn::cli, 0},
    {0xFB, 0xFB, mn::sti, 0},
    {0xFC, 0xFC, mn::cld, 0},
    {0xFD, 0xFD, mn::std_, 0},
    {0xFE, 0xFF, Group, M | W | Grp | Nr},
};
}  // namespace

// The map is built with twoByte false, so any row whose mnemonic number is 256 or above throws,
// and no word here ever carries prop::Hi. Because this is a constexpr variable, each throw in
// BuildMap (reversed range, duplicate opcode, empty word) fails constant evaluation and turns a
// bad row into a compile error.
constexpr std::array<uint32_t, 256> OneByteMap = rows::BuildMap(OneByteRows, false);
// Other files read the table through this object, which opcode_tables.h declares extern. That
// earlier declaration gives it external linkage, which a namespace-scope const would otherwise
// lack. It is a copy of the constexpr map above, so its contents are fixed during compilation.
const std::array<uint32_t, 256> OneByteProps = OneByteMap;

}  // namespace quillo
