#include "disasm/formatter.h"

#include <array>
#include <cstring>
#include <string_view>

#include "disasm/mnemonics.h"
#include "disasm/text_names.h"

namespace quillo {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// "00".."FF": the bytes column two characters at a time.
constexpr std::array<char, 512> BuildBytePairs() {
  std::array<char, 512> pairs{};
  for (int i = 0; i < 256; ++i) {
    pairs[2 * i] = HexDigits[i >> 4];
    pairs[2 * i + 1] = HexDigits[i & 15];
  }
  return pairs;
}
constexpr std::array<char, 512> BytePairs = BuildBytePairs();

// A line under construction. Put, PutFixed and the hex writers do not check
// the room left: their callers reserve it first (Reserve), a piece of known
// greatest size at a time. The other writers check and drop what does not fit.
struct LineBuffer {
  char* start;
  char* pos;
  char* end;  // one before the terminating zero's place

  size_t Size() const { return static_cast<size_t>(pos - start); }
  size_t Room() const { return static_cast<size_t>(end - pos); }
  bool Reserve(size_t n) const { return Room() >= n; }
  void Put(char c) { *pos++ = c; }
  void PutChecked(char c) {
    if (pos < end) *pos++ = c;
  }
  void Put(std::string_view text) {
    size_t n = text.size();
    if (n > Room()) n = Room();
    if (n == 0) return;  // an empty view may have no data pointer
    std::memcpy(pos, text.data(), n);
    pos += n;
  }
  // Names and literals are copied whole at their fixed width, then the
  // position moves by their length: constant-size copies, no call.
  template <size_t Width>
  void PutFixed(const char (&text)[Width], size_t length) {
    std::memcpy(pos, text, Width);
    pos += length;
  }
  template <size_t N>
  void PutLiteral(const char (&text)[N]) {
    PutFixed(text, N - 1);
  }
  void Put(const names::Name& name) { PutFixed(name.text, name.length); }
  // Spaces up to `column` characters, eight at a time where there is room.
  void PadTo(size_t column) {
    if (column <= Size()) return;
    size_t n = column - Size();
    if (n > Room()) n = Room();
    if (Room() >= n + 8) {
      for (size_t i = 0; i < n; i += 8) std::memcpy(pos + i, "        ", 8);
    } else {
      std::memset(pos, ' ', n);
    }
    pos += n;
  }
  // Copies n bytes, eight at a time where both sides have room for it.
  void PutChunks(const char* text, size_t n, size_t sourceRoom) {
    if (n > Room()) n = Room();
    if (Room() >= n + 8 && sourceRoom >= n + 8) {
      for (size_t i = 0; i < n; i += 8) std::memcpy(pos + i, text + i, 8);
      pos += n;
    } else {
      Put(std::string_view(text, n));
    }
  }
  // Upper-case hex with at least minDigits digits (at most 8).
  void Hex(uint32_t value, int minDigits) {
    int digits = value ? (32 - __builtin_clz(value) + 3) / 4 : 1;
    if (digits < minDigits) digits = minDigits;
    for (int i = digits - 1; i >= 0; --i, value >>= 4) pos[i] = HexDigits[value & 15];
    pos += digits;
  }
  void HexByte(uint8_t value) {
    std::memcpy(pos, &BytePairs[2 * value], 2);
    pos += 2;
  }
};

// The longest pieces written between reservations: the prefixes, mnemonic,
// condition and "far " ("lock repnz " + 12 + 3 + " far "), and one operand
// with its separator ("real10 ptr gs:[esp+edi*8-80000000h], "). The room
// reserved adds the overrun of a fixed-width name copy.
constexpr size_t kMnemonicPiece = 36;
constexpr size_t kOperandPiece = 37;
constexpr size_t kPieceRoom = 64;
static_assert(kPieceRoom >= kOperandPiece + 12 && kPieceRoom >= kMnemonicPiece + 12);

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

constexpr names::Name NoName{};

const names::Name& SegmentText(uint16_t prefixes, bool upper) {
  const unsigned segments = (prefixes & pfx::Segments) >> 2;  // CS is bit 2
  if (!segments) return NoName;
  return (upper ? names::SegmentTextsUpper : names::SegmentTexts)[__builtin_ctz(segments)];
}

const names::Name& RegisterName(uint32_t code, bool upper) {
  if (code >= static_cast<uint32_t>(reg::Count)) return NoName;
  return (upper ? names::RegisterNamesUpper : names::RegisterNames)[code];
}

// The operand text, without the separator after it.
struct OperandWriter {
  LineBuffer& line;
  const TInstrDesc& desc;
  bool upper;
  const names::Name& segment;
  const TOperand* displacement;  // the displacement beside a memory operand, or nullptr
  uint32_t address;              // of the instruction, for branch targets
  bool relativeDollar;

  void SizeWord(uint8_t accessClass) {
    if (desc.Flags & flag::ExplicitSize) {
      line.Put(names::ExplicitSizeWords[(desc.Flags >> flag::ExplicitShift) & 7]);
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
    line.PutLiteral("h]");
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
      line.Put((upper ? names::Form16NamesUpper : names::Form16Names)[o.Value & 7]);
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

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Character classes of the finishing pass; the line's terminating zero is
// kEnd, so that runs stop there without a length check.
enum : uint8_t { kSpace = 1, kComma = 2, kOperator = 4, kLower = 8, kEnd = 16 };  // kOperator: * + -
constexpr uint8_t kBreaks = kSpace | kComma | kOperator | kEnd;
constexpr std::array<uint8_t, 256> BuildCharClasses() {
  std::array<uint8_t, 256> classes{};
  classes[0] = kEnd;
  classes[' '] = kSpace;
  classes[','] = kComma;
  classes['*'] = classes['+'] = classes['-'] = kOperator;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLower;
  return classes;
}
constexpr std::array<uint8_t, 256> CharClasses = BuildCharClasses();
inline uint8_t ClassOf(char c) { return CharClasses[static_cast<unsigned char>(c)]; }

// Capitalisation, then the spacing of SpaceOperands, from `raw` (zero at
// `length`) into `out` in one pass. Text before `textStart` (address, bytes,
// padding) holds no lower-case letter, so it is copied as it is.
void Finish(const char* raw, size_t textStart, size_t length, size_t rawSize, const TFormatOptions& options,
            LineBuffer& out) {
  const bool allCaps = options.AllCaps;
  const bool words = options.CapitalizeWords && !allCaps;
  // The character at i as capitalisation leaves it (by the unchanged one before it).
  const auto shaped = [&](size_t i) {
    const char c = raw[i];
    if (!(ClassOf(c) & kLower)) return c;
    if (allCaps) return Upper(c);
    if (words && (i == 0 ? options.Column == 0 : (ClassOf(raw[i - 1]) & (kSpace | kComma)) != 0)) return Upper(c);
    return c;
  };

  // The mnemonic field ends at the first space at or after Column.
  size_t split = length;
  if (options.SpaceOperands) {
    split = options.Column;
    while (split < length && raw[split] != ' ') ++split;  // a few characters: no call
  }
  const size_t copied = textStart < split ? textStart : split;
  const size_t prefix = copied < length ? copied : length;
  out.PutChunks(raw, prefix, rawSize);
  for (size_t i = prefix; i < split && i < length; ++i) out.PutChecked(shaped(i));
  if (split >= length) return;

  // The rest, a run of ordinary characters or one separator at a time: a
  // character before *, + or - and one of *, +, comma or - not followed by a
  // space get a space after them; of "++" the first is dropped.
  out.PadTo(static_cast<size_t>(options.Column) + 6);
  char* o = out.pos;
  size_t i = split;
  while (i < length) {
    const uint8_t here = ClassOf(raw[i]);
    if (!(here & kBreaks)) {
      size_t j = i + 1;
      while (!(ClassOf(raw[j]) & kBreaks)) ++j;
      const bool spaceAfter = (ClassOf(raw[j]) & kOperator) != 0;
      if (static_cast<size_t>(out.end - o) < j - i + 1) break;  // the line is full
      for (size_t k = i; k < j; ++k) *o++ = raw[k];
      if (ClassOf(raw[i]) & kLower) o[static_cast<ptrdiff_t>(i) - static_cast<ptrdiff_t>(j)] = shaped(i);
      if (allCaps) {
        for (char* p = o - (j - i); p < o; ++p) *p = Upper(*p);
      }
      if (spaceAfter) *o++ = ' ';
      i = j;
      continue;
    }
    const uint8_t next = ClassOf(raw[i + 1]);
    if (raw[i] == '+' && raw[i + 1] == '+') {
      ++i;
      continue;
    }
    if (out.end - o < 2) break;
    *o++ = raw[i];
    const bool beforeOperator = !(here & kSpace) && (next & kOperator);
    const bool afterOperator = (here & (kOperator | kComma)) && !(next & kSpace);
    if (beforeOperator || afterOperator) *o++ = ' ';
    ++i;
  }
  out.pos = o;
}

}  // namespace

void FormatInstruction(char* out, const TInstrDesc& desc, const TFormatOptions& options) {
  char raw[512];
  LineBuffer line{raw, raw, raw + sizeof(raw) - 1};
  const bool upper = options.UpperRegisters;
  // Only the low 32 bits of a pointer make an address here.
  const uint32_t address =
      options.Address ? options.Address : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(desc.Code));

  // A padded prefix (Column is at most 255), the mnemonic piece and four
  // operands fit, so no reservation below ever fails.
  static_assert(255 + kMnemonicPiece + 3 * kOperandPiece + kPieceRoom < sizeof(raw));
  if (options.ShowAddress) {
    for (int shift = 24; shift >= 0; shift -= 8) line.HexByte(static_cast<uint8_t>(address >> shift));
    line.PutLiteral(": ");
  }
  if (options.ShowBytes) {
    for (int i = 0; i < desc.Length; ++i) line.HexByte(desc.Code[i]);
  }
  line.PadTo(options.Column);
  const size_t textStart = line.Size();
  if (!line.Reserve(kPieceRoom)) return;  // cannot happen: see the assertion above

  if (desc.Prefixes & pfx::Lock) line.PutLiteral("lock ");
  if (desc.Prefixes & pfx::Rep) line.PutLiteral("rep ");
  else if (desc.Prefixes & pfx::Repnz) line.PutLiteral("repnz ");
  const TMnemonicName& name = MnemonicNames[desc.Mnemonic < MnemonicCount ? desc.Mnemonic : mn::invalid];
  line.PutFixed(name.Text, name.Length);
  if (desc.Flags & flag::Condition) line.Put(names::ConditionNames[(desc.Flags >> flag::ConditionShift) & 15]);
  line.Put(' ');
  if (desc.Flags & flag::Far) line.PutLiteral("far ");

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
  for (int i = 0; i < desc.OperandCount && i < 4 && line.Reserve(kPieceRoom); ++i) {
    if (writer.Write(desc.Operands[i])) {
      line.PutLiteral(", ");
      lastSeparator = line.pos;
    }
  }
  if (lastSeparator && lastSeparator == line.pos && line.Size() >= 2) line.pos -= 2;

  *line.pos = '\0';  // the finishing pass looks one character ahead
  LineBuffer result{out, out, out + FormatBufferSize - 1};
  Finish(raw, textStart, line.Size(), sizeof(raw), options, result);
  *result.pos = '\0';
}

}  // namespace quillo
