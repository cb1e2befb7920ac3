#include "disasm/operands.h"

#include <array>

#include "disasm/fpu_operands.h"
#include "disasm/implied_operands.h"
#include "disasm/opcode_tables.h"

namespace quillo {

namespace {

// Appends operands to the description; a fifth one marks the description as
// unusable instead of writing past the array.
struct OperandList {
  TInstrDesc& desc;
  bool overflow = false;
  bool exchange = false;  // the first two are to be exchanged when all are in

  void Add(uint8_t kind, uint32_t value, uint16_t aux = 0) {
    if (desc.OperandCount >= 4) {
      overflow = true;
      return;
    }
    desc.Operands[desc.OperandCount++] = TOperand{kind, aux, value};
  }
  void AddRegister(uint32_t code) { Add(opkind::Register, code); }
  void Remove(int index) {
    for (int i = index; i + 1 < desc.OperandCount; ++i) desc.Operands[i] = desc.Operands[i + 1];
    --desc.OperandCount;
  }
  void PutInOrder() {
    if (!exchange || desc.OperandCount < 2) return;
    const TOperand first = desc.Operands[0];
    desc.Operands[0] = desc.Operands[1];
    desc.Operands[1] = first;
  }
};

// The decoded instruction with what its property word says about it, as the
// operand steps below read it.
struct Instruction {
  const TDecodedInstr& d;
  uint32_t props;
  uint8_t op;    // the opcode byte (of an x87 register form: the escape)
  bool one;      // one-byte map
  bool two;      // two-byte map (after 0F)
  uint8_t size;  // the operation's size class
  bool x87;      // escape D8-DF
};

inline uint8_t ClassOfWidth(int bits) {
  return bits == 8 ? cls::Byte : bits == 16 ? cls::Word : bits == 48 ? cls::FarPtr : cls::Dword;
}

// The size class of a register operand, for the size-word rule.
inline uint8_t RegisterClass(uint32_t code) {
  if (code < reg::Control) return static_cast<uint8_t>(code & ~7u);
  if (code >= reg::Segment && code < reg::Debug) return cls::Word;
  if (code >= reg::Mm) return static_cast<uint8_t>(code & ~7u);
  return cls::Dword;  // control, debug, test (and the x87 stack, which never meets memory)
}

// Register codes that an encoding reaches but no line shows: cr1, cr5-cr7,
// segment registers 6 and 7, and tr0.
constexpr std::array<bool, reg::Count> BuildHiddenRegisters() {
  std::array<bool, reg::Count> hidden{};
  for (const int code : {reg::Control + 1, reg::Control + 5, reg::Control + 6, reg::Control + 7, reg::Segment + 6,
                         reg::Segment + 7, reg::Test + 0})
    hidden[code] = true;
  return hidden;
}
constexpr std::array<bool, reg::Count> HiddenRegisters = BuildHiddenRegisters();
inline bool Hidden(uint32_t code) { return code < reg::Count && HiddenRegisters[code]; }

// The register classes of the ModRM operands where they are not the
// operation's size class: the first register code of the class that Reg
// names, of the class that a register r/m names, and the memory access class.
namespace rule {
constexpr uint8_t OfSize = 0xFF;               // the operation's size class
constexpr uint8_t DwordAfterF3 = 0xFE;         // a dword register in the F3 (scalar) form, else MMX
constexpr uint8_t WordThroughRegister = 0xFD;  // word with Mod 0 through a register, else OfSize
}  // namespace rule

struct ModRMClasses {
  uint8_t reg = rule::OfSize;
  uint8_t rm = rule::OfSize;
  uint8_t memory = rule::OfSize;
};

struct ModRMClassRow {
  bool twoByte;
  uint8_t opcode;
  ModRMClasses classes;
};

using rule::DwordAfterF3;
using rule::OfSize;
using rule::WordThroughRegister;
// Columns: the Reg register, the r/m register, the memory access.
constexpr ModRMClassRow ModRMClassRows[] = {
    {false, 0x8C, {reg::Segment, OfSize, cls::Word}},         // mov r/m16, sreg
    {false, 0x8E, {reg::Segment, cls::Word, cls::Word}},      // mov sreg, r/m16
    {true, 0x00, {OfSize, cls::Word, cls::Word}},             // sldt ... verw
    {true, 0x01, {OfSize, OfSize, WordThroughRegister}},      // sgdt ... invlpg
    {true, 0x20, {reg::Control, cls::Dword, OfSize}},         // mov r32, crN
    {true, 0x21, {reg::Debug, cls::Dword, OfSize}},           // mov r32, drN
    {true, 0x22, {reg::Control, cls::Dword, OfSize}},         // mov crN, r32
    {true, 0x23, {reg::Debug, cls::Dword, OfSize}},           // mov drN, r32
    {true, 0x24, {reg::Test, cls::Dword, OfSize}},            // mov r32, trN
    {true, 0x26, {reg::Test, cls::Dword, OfSize}},            // mov trN, r32
    {true, 0x2A, {OfSize, DwordAfterF3, OfSize}},             // cvtpi2ps, cvtsi2ss
    {true, 0x2C, {DwordAfterF3, OfSize, OfSize}},             // cvttps2pi, cvttss2si
    {true, 0x2D, {DwordAfterF3, OfSize, OfSize}},             // cvtps2pi, cvtss2si
    {true, 0x50, {cls::Dword, OfSize, OfSize}},               // movmskps
    {true, 0x6E, {OfSize, cls::Dword, OfSize}},               // movd mm, r/m32
    {true, 0x7E, {OfSize, cls::Dword, OfSize}},               // movd r/m32, mm
    {true, 0xB6, {cls::Dword, cls::Byte, cls::Byte}},         // movzx r32, r/m8
    {true, 0xB7, {cls::Dword, cls::Word, cls::Word}},         // movzx r32, r/m16
    {true, 0xBE, {cls::Dword, cls::Byte, cls::Byte}},         // movsx r32, r/m8
    {true, 0xBF, {cls::Dword, cls::Word, cls::Word}},         // movsx r32, r/m16
    {true, 0xC4, {OfSize, cls::Dword, OfSize}},               // pinsrw
    {true, 0xC5, {cls::Dword, OfSize, OfSize}},               // pextrw
    {true, 0xD7, {cls::Dword, OfSize, OfSize}},               // pmovmskb
};

// The rows by opcode (one-byte map 0-255, two-byte map 256-511).
using ModRMClassMap = std::array<ModRMClasses, 512>;
constexpr ModRMClassMap BuildModRMClassMap() {
  ModRMClassMap map{};
  for (const ModRMClassRow& row : ModRMClassRows) map[(row.twoByte ? 256 : 0) + row.opcode] = row.classes;
  return map;
}
constexpr ModRMClassMap ModRMClassesByOpcode = BuildModRMClassMap();

inline uint8_t ResolveClass(uint8_t wanted, const Instruction& in) {
  if (wanted == rule::OfSize) return in.size;
  if (wanted == rule::DwordAfterF3) return in.d.F3Taken ? cls::Dword : cls::Mmx;
  return wanted;
}

inline uint8_t MemoryClass(uint8_t wanted, const Instruction& in) {
  if (wanted != rule::WordThroughRegister) return ResolveClass(wanted, in);
  const TDecodedInstr& d = in.d;
  return d.Mod == 0 && !d.HasSIB && !IsDirectAddress(d) ? cls::Word : in.size;
}

bool IsBranch(uint16_t mnemonic) {
  switch (mnemonic) {
    case mn::jmp: case mn::j: case mn::call: case mn::jcxz: case mn::jecxz:
    case mn::loop: case mn::loopz: case mn::loopnz:
      return true;
    default:
      return false;
  }
}

// The operation's size class: byte, word or dword by the width bit and the
// operand size; MMX or XMM in the two-byte map.
uint8_t OperationSize(const TDecodedInstr& d, uint32_t props) {
  const uint8_t op = static_cast<uint8_t>(d.Opcode);
  uint8_t size = d.Oper16 ? cls::Word : cls::Dword;
  if (((props & prop::W) && !(op & 1)) || (d.TwoByte && (props & prop::B))) size = cls::Byte;
  if (d.TwoByte && (props & prop::Mm)) size = cls::Mmx;
  if (d.TwoByte && (props & prop::Xmm)) size = cls::Xmm;
  return size;
}

// Registers that the opcode byte names: a general register in bits 2-0 (its
// class by the immediate's width), a segment register in bits 4-3 or 5-3.
void AddOpcodeRegisters(const Instruction& in, OperandList& ops) {
  const TDecodedInstr& d = in.d;
  if ((in.props & prop::R) && !(in.one && in.op == 0x90)) {  // 90 is nop, not xchg eax, eax
    const uint8_t regClass = d.ImmBits == 8 ? cls::Byte : d.ImmBits == 16 ? cls::Word
                           : d.ImmBits == 32 ? cls::Dword : (d.Oper16 ? cls::Word : cls::Dword);
    ops.AddRegister(regClass + (in.op & 7u));
  }
  if (in.one && (in.props & prop::S3)) ops.AddRegister(reg::Segment + ((in.op >> 3) & 3u));
  if (in.two && (in.props & prop::Sr) && !d.HasModRM) ops.AddRegister(reg::Segment + ((in.op >> 3) & 7u));
}

// x87: the stack registers of a register form, or the size word of a memory
// form.
void AddFpuOperands(const Instruction& in, TInstrDesc& desc, OperandList& ops) {
  const TDecodedInstr& d = in.d;
  if (!d.FpuRegForm) {
    const int explicitSize = FpuMemSize(in.op, d.Reg);
    if (explicitSize >= 0) desc.Flags |= static_cast<uint16_t>(flag::ExplicitSize | explicitSize << flag::ExplicitShift);
    return;
  }
  const uint8_t second = static_cast<uint8_t>(d.Opcode >> 8);
  const uint32_t st0 = reg::St, sti = reg::St + (second & 7u);
  switch (FpuRegOperands(in.op, second)) {
    case FpuRegPattern::St0Sti: ops.AddRegister(st0); ops.AddRegister(sti); break;
    case FpuRegPattern::Sti: ops.AddRegister(sti); break;
    case FpuRegPattern::StiSt0: ops.AddRegister(sti); ops.AddRegister(st0); break;
    case FpuRegPattern::Ax: ops.AddRegister(reg::AX); break;
    case FpuRegPattern::None: break;
  }
}

// The r/m operand in memory: through the SIB byte, through a register or a
// 16-bit form, or (a direct address) nothing here: the displacement follows
// as an operand of its own. False for a SIB byte that cannot be shown.
bool AddMemoryOperand(const TDecodedInstr& d, uint8_t memClass, OperandList& ops) {
  if (!d.HasSIB) {
    if (!IsDirectAddress(d)) ops.Add(opkind::RegMemory | memClass, d.Addr16 ? d.RM : (d.RM | opkind::Addr32));
    return true;
  }
  constexpr uint8_t EspNumber = reg::ESP - reg::EAX;
  if (d.Scale == 0 && d.Index == modrm::NoIndex && d.Base == EspNumber) {  // SIB 24h: [esp]
    ops.Add(opkind::RegMemory | memClass, EspNumber | opkind::Addr32);
    return true;
  }
  if (d.Index == modrm::NoIndex && d.Scale != 0) return false;
  const uint32_t base = (d.Base == modrm::NoBase && d.Mod == 0) ? reg::None : reg::EAX + d.Base;
  const uint32_t index = d.Index == modrm::NoIndex ? reg::None : reg::EAX + d.Index;
  ops.Add(opkind::SibMemory | memClass, base | index << 8 | static_cast<uint32_t>(d.Scale) << 16);
  return true;
}

// Whether the Reg operand is shown. The imul forms of the one-byte map leave
// out a Reg equal to r/m (imul eax, 0Ah); the three-operand forms of the
// two-byte map always show it, so that their order stays sensible.
bool ShowsReg(const Instruction& in, bool alwaysShown, bool rmIsMemory, uint32_t regCode, uint32_t rmRegCode) {
  if (in.props & prop::Nr) return false;
  if (alwaysShown) return true;
  if (in.props & prop::T3) return in.two || rmIsMemory || rmRegCode != regCode;
  return in.d.ImmBits == 0;
}

// The Reg operand, then the r/m operand and its displacement. False when
// the instruction cannot be shown.
bool AddModRMOperands(const Instruction& in, uint16_t mnemonic, OperandList& ops) {
  const TDecodedInstr& d = in.d;
  const ModRMClasses& rules = ModRMClassesByOpcode[(in.two ? 256 : 0) + in.op];
  const bool segMove = in.one && (in.op == 0x8C || in.op == 0x8E);
  const bool specialReg = in.two && (in.props & prop::Sp);  // control, debug, test
  const bool rmIsMemory = d.Mod != modrm::RegisterMod;
  if (rmIsMemory && specialReg) return false;  // a control, debug or test register move through memory

  const uint8_t memClass = MemoryClass(rules.memory, in);
  const uint32_t regCode = ResolveClass(rules.reg, in) + d.Reg;
  const uint32_t rmRegCode = rmIsMemory ? 0 : ResolveClass(rules.rm, in) + d.RM;
  if (ShowsReg(in, segMove || specialReg, rmIsMemory, regCode, rmRegCode)) ops.AddRegister(regCode);
  if (mnemonic == mn::sfence) return true;  // sfence (0F AE /7) shows no r/m operand
  if (!rmIsMemory) {
    ops.AddRegister(rmRegCode);
  } else if (!AddMemoryOperand(d, memClass, ops)) {
    return false;
  }
  if (d.DispBits) ops.Add(opkind::Displacement | ClassOfWidth(d.DispBits), d.Disp, memClass);
  return true;
}

// The operands that the one-byte opcodes imply (ImpliedOperands). Returns
// true when the first two operands are to be exchanged.
bool AddImplicitOperands(const Instruction& in, OperandList& ops, bool& immUsed) {
  const uint8_t acc = in.size;  // al, ax or eax: register 0 of the class
  const ImpliedPattern pattern = ImpliedOperands(in.op);
  switch (pattern) {
    case ImpliedPattern::Acc: ops.AddRegister(acc); return false;
    case ImpliedPattern::AccLast: ops.AddRegister(acc); return true;
    case ImpliedPattern::AccDx: ops.AddRegister(acc); ops.AddRegister(reg::DX); return false;
    case ImpliedPattern::DxAcc: ops.AddRegister(reg::DX); ops.AddRegister(acc); return false;
    case ImpliedPattern::AccAddress:
    case ImpliedPattern::AddressAcc:
      // The address is printed with as few digits as it needs; its access
      // class is the operation's size.
      ops.AddRegister(acc);
      ops.Add(opkind::Displacement | cls::Byte, in.d.Imm, in.size);
      immUsed = true;
      return pattern == ImpliedPattern::AddressAcc;
    case ImpliedPattern::One: ops.Add(opkind::Immediate | cls::Byte, 1); return false;
    case ImpliedPattern::Cl: ops.AddRegister(reg::CL); return false;
    case ImpliedPattern::None: return false;
  }
  return false;
}

// Operands no table gives: the shift count of shld/shrd by CL, and the two
// immediates of enter (a word and a byte, both printed as bytes).
void AddSpecialOperands(const Instruction& in, OperandList& ops, bool& immUsed) {
  if (in.two && (in.op == 0xA5 || in.op == 0xAD)) ops.AddRegister(reg::CL);
  if (in.one && in.op == 0xC8) {
    ops.Add(opkind::Immediate | cls::Byte, in.d.Imm & 0xFFFF);
    ops.Add(opkind::Immediate | cls::Byte, (in.d.Imm >> 16) & 0xFF);
    immUsed = true;
  }
}

// The immediate: a far pointer (offset, then the selector), an 8-bit one
// sign-extended to the operation size, or one of its own width.
void AddImmediate(const Instruction& in, OperandList& ops) {
  const TDecodedInstr& d = in.d;
  if (in.one && (in.op == 0x9A || in.op == 0xEA)) {
    const bool offset16 = d.ImmBits == 32;
    ops.Add(opkind::Immediate | cls::FarPtr, offset16 ? d.Imm & 0xFFFF : d.Imm,
            static_cast<uint16_t>(offset16 ? d.Imm >> 16 : d.ImmHigh));
  } else if (d.ImmBits == 8 && in.one && (in.props & prop::Sx) && (in.size == cls::Word || in.size == cls::Dword)) {
    const uint32_t extended = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(d.Imm)));
    ops.Add(opkind::Immediate | in.size, in.size == cls::Word ? extended & 0xFFFF : extended);
  } else {
    ops.Add(opkind::Immediate | ClassOfWidth(d.ImmBits), d.Imm, d.ImmBits == 48 ? d.ImmHigh : 0);
  }
}

// Relative targets; far pointers (9A call, EA jmp) and far calls and jumps
// through memory (FF /3, /5).
void SetBranchFlags(const Instruction& in, uint16_t mnemonic, TInstrDesc& desc) {
  constexpr uint8_t FarCallReg = 3, FarJmpReg = 5;
  if (IsBranch(mnemonic)) desc.Flags |= flag::Relative;
  if (in.one && (in.op == 0x9A || in.op == 0xEA)) desc.Flags |= flag::Far | flag::FarPointer;
  if (in.one && in.op == 0xFF && (in.d.Reg == FarCallReg || in.d.Reg == FarJmpReg)) desc.Flags |= flag::Far;
}

bool IsMemory(uint8_t type) { return type == opkind::SibMemory || type == opkind::RegMemory; }

// The index of the first memory operand, or -1.
int FirstMemoryOperand(const TInstrDesc& desc) {
  for (int i = 0; i < desc.OperandCount; ++i) {
    if (IsMemory(desc.Operands[i].Kind & opkind::TypeMask)) return i;
  }
  return -1;
}

bool HasHiddenRegister(const TInstrDesc& desc) {
  for (int i = 0; i < desc.OperandCount; ++i) {
    const TOperand& o = desc.Operands[i];
    if ((o.Kind & opkind::TypeMask) == opkind::Register && Hidden(o.Value)) return true;
  }
  return false;
}

// Beside a memory operand: a displacement of 0 is left out, and the
// register-to-register forms movhlps and movlhps become movlps and movhps.
void FinishMemoryForm(TInstrDesc& desc, OperandList& ops) {
  for (int i = 0; i < desc.OperandCount; ++i) {
    const TOperand& o = desc.Operands[i];
    if ((o.Kind & opkind::TypeMask) == opkind::Displacement && o.Value == 0) {
      ops.Remove(i);
      break;
    }
  }
  if (desc.Mnemonic == mn::movhlps) desc.Mnemonic = mn::movlps;
  if (desc.Mnemonic == mn::movlhps) desc.Mnemonic = mn::movhps;
}

// Whether the memory operand needs a size word: when a register beside it
// has another class, or without a register when its class is not the mode's
// default. A lone direct address counts as memory when other operands follow.
bool SizeWordNeeded(const TInstrDesc& desc, bool hasMemoryOperand, bool mode16) {
  bool hasMemory = false, hasRegister = false;
  uint8_t memClass = 0, regClass = 0;
  for (int i = 0; i < desc.OperandCount; ++i) {
    const TOperand& o = desc.Operands[i];
    const uint8_t type = o.Kind & opkind::TypeMask;
    if (!hasMemory && IsMemory(type)) {
      hasMemory = true;
      memClass = o.Kind & opkind::ClassMask;
    } else if (!hasMemory && !hasMemoryOperand && type == opkind::Displacement && desc.OperandCount > 1) {
      hasMemory = true;  // a direct address
      memClass = static_cast<uint8_t>(o.Aux);
    } else if (!hasRegister && type == opkind::Register) {
      hasRegister = true;
      regClass = RegisterClass(o.Value);
    }
  }
  if (!hasMemory) return false;
  if (hasRegister) return memClass != regClass;
  return memClass == cls::Byte || (memClass == cls::Word && !mode16) || (memClass == cls::Dword && mode16);
}

// Copies the decoded record's facts into the description and works out what
// the operand steps read.
Instruction Examine(const TDecodedInstr& d, uint32_t props, TInstrDesc& desc) {
  const uint8_t op = static_cast<uint8_t>(d.Opcode);
  const bool two = d.TwoByte;
  if (props & prop::Cc) desc.Flags = static_cast<uint16_t>(flag::Condition | (op & 15) << flag::ConditionShift);
  return Instruction{d, props, op, !two, two, OperationSize(d, props), !two && op >= 0xD8 && op <= 0xDF};
}

// The operands: from the opcode, the x87 tables, ModRM, the implied ones and
// the immediate, in that order; `ops.exchange` tells whether the first two
// change places. False when the instruction cannot be shown.
bool AddOperands(const Instruction& in, uint16_t mnemonic, TInstrDesc& desc, OperandList& ops) {
  const uint32_t props = in.props;
  // The direction bit, clear: r/m first (A0 and A1 have the accumulator first).
  const bool rmFirst = (props & prop::D) && !(in.op & 2) && !(in.one && (in.op == 0xA0 || in.op == 0xA1));
  ops.exchange = rmFirst || (props & prop::Rf);
  bool immUsed = false;
  if (!in.x87) AddOpcodeRegisters(in, ops);
  if (in.x87 && !(props & prop::Xmm)) AddFpuOperands(in, desc, ops);
  if (in.d.HasModRM && !AddModRMOperands(in, mnemonic, ops)) return false;
  if (in.one && !in.x87 && AddImplicitOperands(in, ops, immUsed)) ops.exchange = true;
  AddSpecialOperands(in, ops, immUsed);
  if (in.d.ImmBits && !immUsed) AddImmediate(in, ops);
  return !ops.overflow;
}

}  // namespace

bool DescribeInstruction(TDecodedInstr& d, TInstrDesc& desc, bool mode16) {
  const uint32_t props = PropertyWord(d);
  const uint16_t mnemonic = SelectMnemonic(d, props);
  desc.Mnemonic = mnemonic;
  desc.Code = d.Code;
  desc.Length = d.Length;
  desc.Oper16 = d.Oper16;
  if (mnemonic == mn::invalid) return false;
  desc.Prefixes = d.Prefixes;

  const Instruction in = Examine(d, props, desc);
  OperandList ops{desc};
  if (!AddOperands(in, mnemonic, desc, ops)) return false;
  ops.PutInOrder();
  SetBranchFlags(in, mnemonic, desc);

  if (HasHiddenRegister(desc)) return false;
  const int memory = FirstMemoryOperand(desc);
  if (memory >= 0) FinishMemoryForm(desc, ops);
  // Packed (MMX and XMM) operations show no size word; movd (0F 6E, 7E) may.
  const bool packed = in.two && (props & (prop::Mm | prop::Xmm)) && in.op != 0x6E && in.op != 0x7E;
  if (mnemonic != mn::lea && !packed && SizeWordNeeded(desc, memory >= 0, mode16)) desc.Flags |= flag::SizeNeeded;
  return true;
}

}  // namespace quillo
