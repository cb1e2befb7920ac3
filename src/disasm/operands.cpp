#include "disasm/operands.h"

#include "disasm/fpu_operands.h"
#include "disasm/opcode_tables.h"

namespace quillo {

namespace {

// Appends operands to the description; a fifth one marks the description as
// unusable instead of writing past the array.
struct OperandList {
  TInstrDesc& desc;
  bool overflow = false;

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

// Register codes that name nothing: cr1, cr5-cr7, segment registers 6 and 7, tr0.
inline bool Unnamed(uint32_t code) {
  return code == 25 || code == 29 || code == 30 || code == 31 || code == 38 || code == 39 || code == 64;
}

bool IsMovx(bool twoByte, uint8_t op) { return twoByte && (op == 0xB6 || op == 0xB7 || op == 0xBE || op == 0xBF); }

bool IsBranch(uint16_t mnemonic) {
  switch (mnemonic) {
    case mn::jmp: case mn::j: case mn::call: case mn::jcxz: case mn::jecxz:
    case mn::loop: case mn::loopz: case mn::loopnz:
      return true;
    default:
      return false;
  }
}

// The operands that the one-byte opcodes imply: the accumulator, DX, CL, the
// constant 1 and the direct address of A0-A3. Returns true when the first two
// operands are to be exchanged.
bool AddImplicitOperands(uint8_t op, const TDecodedInstr& d, uint8_t size, OperandList& ops, bool& immUsed) {
  const uint8_t acc = size;  // al, ax or eax: register 0 of the class
  switch (op) {
    case 0x04: case 0x05: case 0x0C: case 0x0D: case 0x14: case 0x15: case 0x1C: case 0x1D:
    case 0x24: case 0x25: case 0x2C: case 0x2D: case 0x34: case 0x35: case 0x3C: case 0x3D:
    case 0xA8: case 0xA9:
    case 0xE4: case 0xE5:  // the port follows as the immediate
    case 0x91: case 0x92: case 0x93: case 0x94: case 0x95: case 0x96: case 0x97:
      ops.AddRegister(acc);
      return false;
    case 0xE6: case 0xE7:  // port, then acc
      ops.AddRegister(acc);
      return true;
    case 0xEC: case 0xED:
      ops.AddRegister(acc);
      ops.AddRegister(reg::DX);
      return false;
    case 0xEE: case 0xEF:
      ops.AddRegister(reg::DX);
      ops.AddRegister(acc);
      return false;
    case 0xA0: case 0xA1: case 0xA2: case 0xA3:
      // The address is printed with as few digits as it needs; its access
      // class is the operation's size.
      ops.AddRegister(acc);
      ops.Add(opkind::Displacement | cls::Byte, d.Imm, size);
      immUsed = true;
      return op >= 0xA2;
    case 0xD0: case 0xD1:
      ops.Add(opkind::Immediate | cls::Byte, 1);
      return false;
    case 0xD2: case 0xD3:
      ops.AddRegister(reg::CL);
      return false;
    default:
      return false;
  }
}

void AddFpuRegOperands(const TDecodedInstr& d, OperandList& ops) {
  const uint8_t second = static_cast<uint8_t>(d.Opcode >> 8);
  const uint32_t st0 = reg::St, sti = reg::St + (second & 7u);
  switch (FpuRegOperands(static_cast<uint8_t>(d.Opcode), second)) {
    case FpuRegPattern::St0Sti: ops.AddRegister(st0); ops.AddRegister(sti); break;
    case FpuRegPattern::Sti: ops.AddRegister(sti); break;
    case FpuRegPattern::StiSt0: ops.AddRegister(sti); ops.AddRegister(st0); break;
    case FpuRegPattern::Ax: ops.AddRegister(reg::AX); break;
    case FpuRegPattern::None: break;
  }
}

}  // namespace

bool DescribeInstruction(TDecodedInstr& d, TInstrDesc& desc, bool mode16) {
  using namespace prop;

  // 1. Mnemonic.
  const uint32_t P = PropertyWord(d);
  const uint16_t mnemonic = SelectMnemonic(d, P);
  desc.Mnemonic = mnemonic;
  desc.Code = d.Code;
  desc.Length = d.Length;
  desc.Oper16 = d.Oper16;
  if (mnemonic == mn::invalid) return false;
  desc.Prefixes = d.Prefixes;

  const uint8_t op = static_cast<uint8_t>(d.Opcode);
  const bool two = d.TwoByte;
  const bool one = !two;

  // 2. Condition code.
  if (P & Cc) desc.Flags = static_cast<uint16_t>(flag::Condition | (op & 15) << flag::ConditionShift);

  // 3. Operation size and kind.
  uint8_t size = d.Oper16 ? cls::Word : cls::Dword;
  if (((P & W) && !(op & 1)) || (two && (P & B))) size = cls::Byte;
  if (two && (P & Mm)) size = cls::Mmx;
  if (two && (P & Xmm)) size = cls::Xmm;
  const bool packed = two && (P & (Mm | Xmm)) && op != 0x6E && op != 0x7E;
  const bool x87 = one && op >= 0xD8 && op <= 0xDF;
  const bool rmFirst = (P & D) && !(op & 2) && !(one && (op == 0xA0 || op == 0xA1));
  bool exchange = rmFirst || (P & Rf);
  bool immUsed = false;
  OperandList ops{desc};

  // 4. Registers in the opcode.
  if (!x87) {
    if ((P & R) && !(one && op == 0x90)) {
      const uint8_t regClass = d.ImmBits == 8 ? cls::Byte : d.ImmBits == 16 ? cls::Word
                             : d.ImmBits == 32 ? cls::Dword : (d.Oper16 ? cls::Word : cls::Dword);
      ops.AddRegister(regClass + (op & 7u));
    }
    if (one && (P & S3)) ops.AddRegister(reg::Segment + ((op >> 3) & 3u));
    if (two && (P & Sr) && !d.HasModRM) ops.AddRegister(reg::Segment + ((op >> 3) & 7u));
  }

  // 5. x87 operands.
  if (x87 && !(P & Xmm)) {
    if (d.FpuRegForm) {
      AddFpuRegOperands(d, ops);
    } else {
      const int explicitSize = FpuMemSize(op, d.Reg);
      if (explicitSize >= 0) desc.Flags |= static_cast<uint16_t>(flag::ExplicitSize | explicitSize << flag::ExplicitShift);
    }
  }

  // 6-8. ModRM operands: Reg, then r/m, then the displacement.
  if (d.HasModRM) {
    const bool segMove = one && (op == 0x8C || op == 0x8E);
    const bool specialReg = two && (P & Sp);  // control, debug, test
    const bool group0F00 = two && op == 0x00;
    const bool movx = IsMovx(two, op);
    const bool direct = d.Mod == 0 && !d.HasSIB && (d.Addr16 ? d.RM == 6 : d.RM == 5);

    uint8_t memClass = size;
    if (segMove || group0F00) memClass = cls::Word;
    else if (two && op == 0x01 && d.Mod == 0 && !d.HasSIB && !direct) memClass = cls::Word;
    else if (movx) memClass = (op & 1) ? cls::Word : cls::Byte;

    uint32_t regCode;
    if (two && (op == 0x2C || op == 0x2D)) regCode = (d.F3Taken ? cls::Dword : cls::Mmx) + d.Reg;
    else if (two && (op == 0x50 || op == 0xC5 || op == 0xD7)) regCode = cls::Dword + d.Reg;
    else if (segMove) regCode = reg::Segment + d.Reg;
    else if (specialReg) regCode = ((op & 4) ? reg::Test : (op & 1) ? reg::Debug : reg::Control) + d.Reg;
    else if (movx) regCode = cls::Dword + d.Reg;
    else regCode = size + d.Reg;

    const bool rmIsMemory = d.Mod != 3;
    uint32_t rmRegCode = 0;
    if (!rmIsMemory) {
      uint8_t rmClass = size;
      if (two && op == 0x2A) rmClass = d.F3Taken ? cls::Dword : cls::Mmx;
      else if (two && (op == 0xC4 || op == 0x6E || op == 0x7E)) rmClass = cls::Dword;
      else if (specialReg) rmClass = cls::Dword;
      else if (one && op == 0x8E) rmClass = cls::Word;
      else if (group0F00) rmClass = cls::Word;
      else if (movx) rmClass = memClass;
      rmRegCode = rmClass + d.RM;
    } else if (specialReg) {
      return false;  // a control, debug or test register move through memory
    }

    // Which operands Reg and r/m give. The imul forms of the one-byte map
    // leave out a Reg equal to r/m (imul eax, 0Ah); the three-operand forms
    // of the two-byte map always show it, so that their order stays sensible.
    bool showReg = d.ImmBits == 0;
    if (P & T3) showReg = two || rmIsMemory || rmRegCode != regCode;
    if (segMove || specialReg) showReg = true;
    if (P & Nr) showReg = false;
    const bool keepRm = mnemonic != mn::sfence;

    if (showReg) ops.AddRegister(regCode);
    if (keepRm) {
      if (!rmIsMemory) {
        ops.AddRegister(rmRegCode);
      } else if (d.HasSIB) {
        if (d.Scale == 0 && d.Index == 4 && d.Base == 4) {
          ops.Add(opkind::RegMemory | memClass, 4 | opkind::Addr32);  // [esp]
        } else {
          if (d.Index == 4 && d.Scale != 0) return false;
          const uint32_t base = (d.Base == 5 && d.Mod == 0) ? reg::None : cls::Dword + d.Base;
          const uint32_t index = d.Index == 4 ? reg::None : cls::Dword + d.Index;
          ops.Add(opkind::SibMemory | memClass, base | index << 8 | static_cast<uint32_t>(d.Scale) << 16);
        }
      } else if (!direct) {
        ops.Add(opkind::RegMemory | memClass, d.Addr16 ? d.RM : (d.RM | opkind::Addr32));
      }
      if (d.DispBits) ops.Add(opkind::Displacement | ClassOfWidth(d.DispBits), d.Disp, memClass);
    }
  }

  // 9. Implicit operands.
  if (one && !x87 && AddImplicitOperands(op, d, size, ops, immUsed)) exchange = true;

  // 10. Special cases.
  if (two && (op == 0xA5 || op == 0xAD)) ops.AddRegister(reg::CL);
  if (one && op == 0xC8) {  // enter: a word and a byte, both printed as bytes
    ops.Add(opkind::Immediate | cls::Byte, d.Imm & 0xFFFF);
    ops.Add(opkind::Immediate | cls::Byte, (d.Imm >> 16) & 0xFF);
    immUsed = true;
  }

  // 11. The immediate.
  if (d.ImmBits && !immUsed) {
    if (one && (op == 0x9A || op == 0xEA)) {  // far pointer: offset, then the selector
      const bool offset16 = d.ImmBits == 32;
      ops.Add(opkind::Immediate | cls::FarPtr, offset16 ? d.Imm & 0xFFFF : d.Imm,
              static_cast<uint16_t>(offset16 ? d.Imm >> 16 : d.ImmHigh));
    } else if (d.ImmBits == 8 && one && (P & Sx) && (size == cls::Word || size == cls::Dword)) {
      const uint32_t extended = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(d.Imm)));
      ops.Add(opkind::Immediate | size, size == cls::Word ? extended & 0xFFFF : extended);
    } else {
      ops.Add(opkind::Immediate | ClassOfWidth(d.ImmBits), d.Imm, d.ImmBits == 48 ? d.ImmHigh : 0);
    }
  }
  if (ops.overflow) return false;

  // 13. Order.
  if (exchange && desc.OperandCount >= 2) {
    const TOperand first = desc.Operands[0];
    desc.Operands[0] = desc.Operands[1];
    desc.Operands[1] = first;
  }

  // 14. Branches.
  if (IsBranch(mnemonic)) desc.Flags |= flag::Relative;
  if (one && (op == 0x9A || op == 0xEA)) desc.Flags |= flag::Far | flag::FarPointer;
  if (one && op == 0xFF && (d.Reg == 3 || d.Reg == 5)) desc.Flags |= flag::Far;

  // 15. Finish.
  int memory = -1;
  for (int i = 0; i < desc.OperandCount; ++i) {
    const TOperand& o = desc.Operands[i];
    const uint8_t type = o.Kind & opkind::TypeMask;
    if (type == opkind::Register && Unnamed(o.Value)) return false;
    if ((type == opkind::SibMemory || type == opkind::RegMemory) && memory < 0) memory = i;
  }
  if (memory >= 0) {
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

  if (mnemonic != mn::lea && !packed) {
    bool hasMemory = false, hasRegister = false;
    uint8_t memClass = 0, regClass = 0;
    for (int i = 0; i < desc.OperandCount; ++i) {
      const TOperand& o = desc.Operands[i];
      const uint8_t type = o.Kind & opkind::TypeMask;
      if (!hasMemory && (type == opkind::SibMemory || type == opkind::RegMemory)) {
        hasMemory = true;
        memClass = o.Kind & opkind::ClassMask;
      } else if (!hasMemory && memory < 0 && type == opkind::Displacement && desc.OperandCount > 1) {
        hasMemory = true;  // a direct address
        memClass = static_cast<uint8_t>(o.Aux);
      } else if (!hasRegister && type == opkind::Register) {
        hasRegister = true;
        regClass = RegisterClass(o.Value);
      }
    }
    if (hasMemory) {
      const bool needed = hasRegister ? memClass != regClass
                                      : memClass == cls::Byte || (memClass == cls::Word && !mode16) ||
                                            (memClass == cls::Dword && mode16);
      if (needed) desc.Flags |= flag::SizeNeeded;
    }
  }
  return true;
}

}  // namespace quillo
