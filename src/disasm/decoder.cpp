#include "disasm/decoder.h"

#include <array>

#include "disasm/opcode_tables.h"

namespace quillo {

namespace {

// What a prefix byte does to the prefix set: clear these bits, then set.
struct PrefixAction {
  uint16_t set;
  uint16_t clear;
};

constexpr std::array<PrefixAction, 256> BuildPrefixActions() {
  std::array<PrefixAction, 256> actions{};
  // The last segment override wins; so does the last of F2 and F3.
  actions[0x26] = {pfx::ES, pfx::Segments};
  actions[0x2E] = {pfx::CS, pfx::Segments};
  actions[0x36] = {pfx::SS, pfx::Segments};
  actions[0x3E] = {pfx::DS, pfx::Segments};
  actions[0x64] = {pfx::FS, pfx::Segments};
  actions[0x65] = {pfx::GS, pfx::Segments};
  actions[0x66] = {pfx::OperandSize, 0};
  actions[0x67] = {pfx::AddressSize, 0};
  actions[0xF0] = {pfx::Lock, 0};
  actions[0xF2] = {pfx::Repnz, pfx::Rep};
  actions[0xF3] = {pfx::Rep, pfx::Repnz};
  return actions;
}
constexpr std::array<PrefixAction, 256> PrefixActions = BuildPrefixActions();

constexpr int MaxPrefixes = 16;
constexpr uint8_t TwoByteEscape = 0x0F;

inline uint32_t Read16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline uint32_t Read32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The byte after sixteen prefixes is the opcode whatever it is.
const uint8_t* ReadPrefixes(const uint8_t* p, TDecodedInstr& d) {
  uint16_t prefixes = 0;
  for (int i = 0; i < MaxPrefixes; ++i) {
    const PrefixAction action = PrefixActions[*p];
    if (!action.set) break;
    prefixes = static_cast<uint16_t>((prefixes & ~action.clear) | action.set);
    ++p;
  }
  d.Prefixes = prefixes;
  return p;
}

// The opcode after 0F, or the one-byte opcode with the second byte of an x87
// register form; sets `props` to its property word.
const uint8_t* ReadOpcode(const uint8_t* p, TDecodedInstr& d, uint32_t& props) {
  const uint8_t first = *p++;
  if (first == TwoByteEscape) {
    d.TwoByte = true;
    d.Opcode = *p++;
    props = TwoByteProps[d.Opcode];
  } else {
    d.Opcode = first;
    props = OneByteProps[first];
    if ((props & prop::Esc) && *p >= 0xC0) {  // mod 3: the byte belongs to the opcode
      d.Opcode = static_cast<uint16_t>(first | (*p++ << 8));
      d.FpuRegForm = true;
    }
  }
  return p;
}

// The SIB byte, which 32-bit addressing has with r/m 4.
const uint8_t* ReadSib(const uint8_t* p, TDecodedInstr& d) {
  if (d.Addr16 || d.RM != modrm::SibRm) return p;
  d.HasSIB = true;
  const uint8_t sib = *p++;
  d.Scale = sib >> 6;
  d.Index = (sib >> 3) & 7;
  d.Base = sib & 7;
  return p;
}

// The displacement's size in bytes for a memory operand (Mod 0-2).
int DisplacementBytes(const TDecodedInstr& d) {
  const int wide = d.Addr16 ? 2 : 4;
  if (d.Mod == 1) return 1;
  if (d.Mod == 2) return wide;
  if (d.HasSIB && d.Base == modrm::NoBase) return 4;
  return IsDirectAddress(d) ? wide : 0;
}

const uint8_t* ReadDisplacement(const uint8_t* p, TDecodedInstr& d, int dispBytes) {
  switch (dispBytes) {
    case 1: d.Disp = *p; break;
    case 2: d.Disp = Read16(p); break;
    case 4: d.Disp = Read32(p); break;
    default: break;
  }
  d.DispBits = static_cast<uint8_t>(dispBytes * 8);
  if (dispBytes) d.DispAt = static_cast<uint8_t>(p - d.Code);
  return p + dispBytes;
}

// ModRM, then SIB and displacement. Moves to and from control, debug and
// test registers ignore Mod: they always name a register and never take SIB
// or displacement bytes.
const uint8_t* ReadModRM(const uint8_t* p, TDecodedInstr& d, uint32_t props) {
  d.HasModRM = true;
  const uint8_t byte = *p++;
  d.Mod = byte >> 6;
  d.Reg = (byte >> 3) & 7;
  d.RM = byte & 7;
  const bool registerOnly = d.TwoByte && (props & prop::Sp);
  if (d.Mod == modrm::RegisterMod || registerOnly) return p;
  p = ReadSib(p, d);
  return ReadDisplacement(p, d, DisplacementBytes(d));
}

// The immediate's size in bytes. F6/F7 with Reg 0 (test) carry one that
// the group's property word lacks; A0-A3 take an offset of address size.
int ImmediateBytes(const TDecodedInstr& d, uint32_t props) {
  uint32_t sizeBits = props;
  if ((props & (prop::Grp | prop::Rf | prop::Nr | prop::T3)) && !d.TwoByte && d.Reg == 0) {
    for (const TGroupImmSize& entry : GroupImmSizes) {
      if (d.Opcode == entry.Opcode) sizeBits |= entry.SizeBits;
    }
  }
  int immBytes = 0;
  if (sizeBits & prop::I8) immBytes += 1;
  if (sizeBits & prop::I16) immBytes += 2;
  if (sizeBits & prop::I32) immBytes += 4;
  if (sizeBits & (prop::Iv | prop::Ia)) {
    const bool moffs = !d.TwoByte && d.Opcode >= 0xA0 && d.Opcode <= 0xA3;
    immBytes += (moffs ? d.Addr16 : d.Oper16) ? 2 : 4;
  }
  return immBytes;
}

const uint8_t* ReadImmediate(const uint8_t* p, TDecodedInstr& d, uint32_t props) {
  const int immBytes = ImmediateBytes(d, props);
  switch (immBytes) {
    case 0: break;
    case 1: d.Imm = *p; break;
    case 2: d.Imm = Read16(p); break;
    case 3:  // enter: a word and a byte, read as one 32-bit word
    case 4: d.Imm = Read32(p); break;
    default:  // 6: a far pointer, 32-bit offset then selector
      d.Imm = Read32(p);
      d.ImmHigh = static_cast<uint16_t>(Read16(p + 4));
      break;
  }
  d.ImmBits = static_cast<uint8_t>(immBytes * 8);
  if (immBytes) d.ImmAt = static_cast<uint8_t>(p - d.Code);
  return p + immBytes;
}

}  // namespace

uint32_t DecodeInstruction(const uint8_t* code, TDecodedInstr& d, bool mode16) {
  d.Code = code;
  uint32_t props = 0;
  const uint8_t* p = ReadPrefixes(code, d);
  p = ReadOpcode(p, d, props);
  d.Addr16 = mode16 != ((d.Prefixes & pfx::AddressSize) != 0);
  d.Oper16 = mode16 != ((d.Prefixes & pfx::OperandSize) != 0);
  if ((props & prop::M) && !d.FpuRegForm) p = ReadModRM(p, d, props);
  p = ReadImmediate(p, d, props);

  const uint32_t length = static_cast<uint32_t>(p - code);
  if (length <= 15) d.Length = static_cast<uint8_t>(length);
  return length;
}

uint16_t SelectMnemonic(TDecodedInstr& d, uint32_t props) {
  if (props == 0) return mn::invalid;
  uint16_t mnemonic;
  if (d.FpuRegForm) {
    mnemonic = FpuRegMnemonic(static_cast<uint8_t>(d.Opcode), static_cast<uint8_t>(d.Opcode >> 8));
  } else if (props & prop::Grp) {
    const TGroup* group = GroupMnemonics(d.TwoByte, static_cast<uint8_t>(d.Opcode));
    mnemonic = group ? (*group)[d.Reg] : mn::invalid;
  } else {
    mnemonic = static_cast<uint16_t>((props & prop::MnemonicMask) >> prop::MnemonicShift);
    if (!d.TwoByte) {
      if ((props & prop::Var) && (d.Oper16 || d.Addr16)) {
        const uint16_t variant = SizeVariant(static_cast<uint8_t>(d.Opcode));
        if (variant != mn::invalid) mnemonic = variant;
      }
    } else if (props & prop::Hi) {
      mnemonic = static_cast<uint16_t>(mnemonic + 256);
    }
  }
  if (d.TwoByte && (props & prop::F3) && (d.Prefixes & pfx::Rep)) {
    d.Prefixes &= static_cast<uint16_t>(~(pfx::Rep | pfx::Repnz));
    d.F3Taken = true;
    ++mnemonic;
  }
  if (mnemonic == mn::jecxz && d.Addr16) mnemonic = mn::jcxz;
  return mnemonic;
}

}  // namespace quillo
