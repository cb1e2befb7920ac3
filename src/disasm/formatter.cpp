#include "disasm/formatter.h"

#include <cstring>
#include <string_view>

#include "disasm/mnemonics.h"
#include "disasm/text_names.h"

namespace quillo {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// A bounded line under construction: text past the capacity is dropped.
struct LineBuffer {
  char* start;
  char* pos;
  char* end;  // one before the terminating zero's place

  size_t Size() const { return static_cast<size_t>(pos - start); }
  void Put(char c) {
    if (pos < end) *pos++ = c;
  }
  void Put(std::string_view text) {
    size_t n = text.size();
    const size_t room = static_cast<size_t>(end - pos);
    if (n > room) n = room;
    if (n == 0) return;  // an empty view may have no data pointer
    std::memcpy(pos, text.data(), n);
    pos += n;
  }
  // Upper-case hex with at least minDigits digits.
  void Hex(uint32_t value, int minDigits) {
    int digits = 1;
    while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
    if (digits < minDigits) digits = minDigits;
    for (int i = digits - 1; i >= 0; --i) Put(HexDigits[(value >> (4 * i)) & 15]);
  }
};

int DigitsOfClass(uint8_t sizeClass) { return sizeClass == cls::Byte ? 2 : sizeClass == cls::Word ? 4 : 8; }

int32_t SignExtend(uint32_t value, uint8_t sizeClass) {
  if (sizeClass == cls::Byte) return static_cast<int8_t>(value);
  if (sizeClass == cls::Word) return static_cast<int16_t>(value);
  return static_cast<int32_t>(value);
}

void PutSigned(LineBuffer& line, int32_t value, int digits) {
  line.Put(value < 0 ? '-' : '+');
  line.Hex(value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value), digits);
  line.Put('h');
}

std::string_view SegmentText(uint16_t prefixes, bool upper) {
  for (int i = 0; i < 6; ++i) {
    if (prefixes & (pfx::CS << i)) return (upper ? names::SegmentTextsUpper : names::SegmentTexts)[i].view();
  }
  return {};
}

std::string_view RegisterName(uint32_t code, bool upper) {
  if (code >= static_cast<uint32_t>(reg::Count)) return {};
  return (upper ? names::RegisterNamesUpper : names::RegisterNames)[code].view();
}

// The operand text, without the separator after it.
struct OperandWriter {
  LineBuffer& line;
  const TInstrDesc& desc;
  bool upper;
  std::string_view segment;
  const TOperand* displacement;  // the displacement beside a memory operand, or nullptr
  uint32_t address;              // of the instruction, for branch targets
  bool relativeDollar;

  void SizeWord(uint8_t accessClass) {
    if (desc.Flags & flag::ExplicitSize) {
      line.Put(names::ExplicitSizeWords[(desc.Flags >> flag::ExplicitShift) & 7].view());
      line.Put(' ');
    } else if (desc.Flags & flag::SizeNeeded) {
      line.Put(names::ClassSizeWord(accessClass));
      line.Put(' ');
    }
  }
  void OpenBracket(uint8_t accessClass) {
    SizeWord(accessClass);
    line.Put(segment);
    line.Put('[');
  }
  void DirectAddress(uint32_t value, uint8_t digitsClass, uint8_t accessClass) {
    OpenBracket(accessClass);
    line.Hex(value, DigitsOfClass(digitsClass));
    line.Put("h]");
  }
  void DisplacementText() {
    if (!displacement) return;
    const uint8_t width = displacement->Kind & opkind::ClassMask;
    PutSigned(line, SignExtend(displacement->Value, width), DigitsOfClass(width));
  }

  void Immediate(const TOperand& o) {
    const uint8_t sizeClass = o.Kind & opkind::ClassMask;
    if (sizeClass == cls::FarPtr || (desc.Flags & flag::FarPointer)) {
      line.Hex(o.Aux, 4);
      line.Put(':');
      line.Hex(o.Value, desc.Oper16 ? 4 : 8);  // a 16-bit offset after 66
      line.Put('h');
    } else if (desc.Flags & flag::Relative) {
      const int32_t offset = static_cast<int32_t>(desc.Length + static_cast<uint32_t>(SignExtend(o.Value, sizeClass)));
      if (relativeDollar) {
        line.Put('$');
        PutSigned(line, offset, DigitsOfClass(sizeClass));
        return;
      }
      uint32_t target = address + static_cast<uint32_t>(offset);
      if (desc.Oper16) target &= 0xFFFF;
      line.Hex(target, DigitsOfClass(sizeClass));
      line.Put('h');
    } else {
      line.Hex(o.Value, DigitsOfClass(sizeClass));
      line.Put('h');
    }
  }

  void SibMemory(const TOperand& o) {
    const uint8_t accessClass = o.Kind & opkind::ClassMask;
    const uint32_t base = o.Value & 0xFF, index = (o.Value >> 8) & 0xFF, scale = (o.Value >> 16) & 3;
    if (base == reg::None && index == reg::None) {
      // Written like a direct address (its displacement is 32-bit).
      const uint32_t value = displacement ? displacement->Value : 0;
      DirectAddress(value, cls::Dword, accessClass);
      return;
    }
    OpenBracket(accessClass);
    bool pendingPlus = false;
    if (base != reg::None) {
      line.Put(RegisterName(base, upper));
      pendingPlus = true;
    }
    if (index != reg::None) {
      if (pendingPlus) line.Put('+');
      pendingPlus = false;
      line.Put(RegisterName(index, upper));
      if (scale) {
        line.Put('*');
        line.Put(static_cast<char>('0' + (1 << scale)));
      }
    }
    DisplacementText();  // carries its own sign, so a pending "+" is dropped
    line.Put(']');
  }

  void RegMemory(const TOperand& o) {
    OpenBracket(o.Kind & opkind::ClassMask);
    if (o.Value & opkind::Addr32) {
      line.Put(RegisterName(cls::Dword + (o.Value & 7), upper));
    } else {
      line.Put((upper ? names::Form16NamesUpper : names::Form16Names)[o.Value & 7].view());
    }
    DisplacementText();
    line.Put(']');
  }

  // Writes one operand; false when it writes nothing.
  bool Write(const TOperand& o) {
    switch (o.Kind & opkind::TypeMask) {
      case opkind::Immediate:
        Immediate(o);
        return true;
      case opkind::Displacement:
        if (&o == displacement) return false;  // written inside its memory operand
        DirectAddress(o.Value, o.Kind & opkind::ClassMask, static_cast<uint8_t>(o.Aux));
        return true;
      case opkind::Register:
        line.Put(RegisterName(o.Value, upper));
        return true;
      case opkind::SibMemory:
        SibMemory(o);
        return true;
      case opkind::RegMemory:
        RegMemory(o);
        return true;
      default:
        return false;
    }
  }
};

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
char Upper(char c) { return IsLower(c) ? static_cast<char>(c - 32) : c; }

void Capitalize(char* text, size_t length, const TFormatOptions& options) {
  if (options.AllCaps) {
    for (size_t i = 0; i < length; ++i) text[i] = Upper(text[i]);
    return;
  }
  if (!options.CapitalizeWords) return;
  if (length > 0 && options.Column == 0) text[0] = Upper(text[0]);
  for (size_t i = 1; i < length; ++i) {
    if (text[i - 1] == ' ' || text[i - 1] == ',') text[i] = Upper(text[i]);
  }
}

// Pads the mnemonic field to 6 characters and puts spaces around operators.
void SpaceOut(const char* text, size_t length, LineBuffer& out, uint8_t column) {
  size_t split = column;
  while (split < length && text[split] != ' ') ++split;
  if (split >= length) {
    out.Put(std::string_view(text, length));
    return;
  }
  out.Put(std::string_view(text, split));
  while (out.Size() < static_cast<size_t>(column) + 6 && out.pos < out.end) out.Put(' ');
  for (size_t i = split; i < length; ++i) {
    const char c = text[i];
    const char next = i + 1 < length ? text[i + 1] : '\0';
    if (c == '+' && next == '+') continue;
    out.Put(c);
    const bool beforeOperator = c != ' ' && (next == '*' || next == '+' || next == '-');
    const bool afterOperator = (c == '*' || c == '+' || c == ',' || c == '-') && next != ' ';
    if (beforeOperator || afterOperator) out.Put(' ');
  }
}

}  // namespace

void FormatInstruction(char* out, const TInstrDesc& desc, const TFormatOptions& options) {
  char raw[512];
  LineBuffer line{raw, raw, raw + sizeof(raw) - 1};
  const bool upper = options.UpperRegisters;
  // Only the low 32 bits of a pointer make an address here.
  const uint32_t address =
      options.Address ? options.Address : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(desc.Code));

  if (options.ShowAddress) {
    line.Hex(address, 8);
    line.Put(": ");
  }
  if (options.ShowBytes) {
    for (int i = 0; i < desc.Length; ++i) line.Hex(desc.Code[i], 2);
  }
  while (line.Size() < options.Column) line.Put(' ');

  if (desc.Prefixes & pfx::Lock) line.Put("lock ");
  if (desc.Prefixes & pfx::Rep) line.Put("rep ");
  else if (desc.Prefixes & pfx::Repnz) line.Put("repnz ");
  const TMnemonicName& name = MnemonicNames[desc.Mnemonic < MnemonicCount ? desc.Mnemonic : mn::invalid];
  line.Put(std::string_view(name.Text, name.Length));
  if (desc.Flags & flag::Condition) line.Put(names::ConditionNames[(desc.Flags >> flag::ConditionShift) & 15].view());
  line.Put(' ');
  if (desc.Flags & flag::Far) line.Put("far ");

  const TOperand* displacement = nullptr;
  bool hasMemory = false;
  for (int i = 0; i < desc.OperandCount; ++i) {
    const uint8_t type = desc.Operands[i].Kind & opkind::TypeMask;
    if (type == opkind::SibMemory || type == opkind::RegMemory) hasMemory = true;
    if (type == opkind::Displacement && !displacement) displacement = &desc.Operands[i];
  }
  if (!hasMemory) displacement = nullptr;

  OperandWriter writer{line, desc, upper, SegmentText(desc.Prefixes, upper), displacement, address,
                       options.RelativeDollar};
  const char* lastSeparator = nullptr;
  for (int i = 0; i < desc.OperandCount && i < 4; ++i) {
    if (writer.Write(desc.Operands[i])) {
      line.Put(", ");
      lastSeparator = line.pos;
    }
  }
  if (lastSeparator && lastSeparator == line.pos && line.Size() >= 2) line.pos -= 2;

  const size_t length = line.Size();
  Capitalize(raw, length, options);

  LineBuffer result{out, out, out + FormatBufferSize - 1};
  if (options.SpaceOperands) SpaceOut(raw, length, result, options.Column);
  else result.Put(std::string_view(raw, length));
  *result.pos = '\0';
}

}  // namespace quillo
