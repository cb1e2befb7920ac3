#include "disasm/formatter.h"

#include <array>
#include <cstring>
#include <string_view>

#include "disasm/mnemonics.h"
#include "disasm/text_names.h"

namespace quillo {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// "00".."FF": the bytes column two characters at a time. Relies on
// HexDigits being upper case, as the line wants.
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
  // position moves by their length: a constant-size copy the compiler turns
  // into a few moves, no call. Relies on the reservation covering the width
  // (PieceRoom: at most 12 characters past the piece).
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
  // Spaces up to `column` characters. Eight at a time (rounding up past n)
  // only where the buffer has room for the overrun, which the next write or
  // the terminating zero covers.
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
  // Copies n bytes, eight at a time (rounding up past n) where both the
  // source and this buffer have room for the overrun; the bytes copied past
  // n are overwritten by what follows.
  void PutChunks(const char* text, size_t n, size_t sourceRoom) {
    if (n > Room()) n = Room();
    if (Room() >= n + 8 && sourceRoom >= n + 8) {
      for (size_t i = 0; i < n; i += 8) std::memcpy(pos + i, text + i, 8);
      pos += n;
    } else {
      Put(std::string_view(text, n));
    }
  }
  // Upper-case hex with at least minDigits digits (at most 8), written from
  // the last digit back. The digit count comes from the highest set bit
  // (__builtin_clz, undefined for 0, so 0 is one digit by itself).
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
constexpr size_t MnemonicPiece = 36;
constexpr size_t OperandPiece = 37;
constexpr size_t PieceRoom = 64;
static_assert(PieceRoom >= OperandPiece + 12 && PieceRoom >= MnemonicPiece + 12);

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

// The segment bits count from CS (bit 2) to GS in the order of the segment
// texts, and the decoder keeps at most one of them: the lowest set bit
// (__builtin_ctz) indexes the text.
const names::Name& SegmentText(uint16_t prefixes, bool upper) {
  static_assert(pfx::CS == 1 << 2 && pfx::DS == 1 << 3 && pfx::GS == 1 << 7);
  const unsigned segments = (prefixes & pfx::Segments) >> 2;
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

// Character classes of the finishing pass, one table look-up per character.
// The line's terminating zero is End, so that a run of ordinary characters
// stops there without a length check.
namespace charclass {
constexpr uint8_t Space = 1, Comma = 2, Operator = 4 /* * + - */, Lower = 8, End = 16;
constexpr uint8_t Breaks = Space | Comma | Operator | End;
}  // namespace charclass
constexpr std::array<uint8_t, 256> BuildCharClasses() {
  using namespace charclass;
  std::array<uint8_t, 256> classes{};
  classes[0] = End;
  classes[' '] = Space;
  classes[','] = Comma;
  classes['*'] = classes['+'] = classes['-'] = Operator;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = Lower;
  return classes;
}
constexpr std::array<uint8_t, 256> CharClasses = BuildCharClasses();
inline uint8_t ClassOf(char c) { return CharClasses[static_cast<unsigned char>(c)]; }

// Capitalisation of the raw line, decided for one character at a time by
// the unchanged character before it.
struct Capitals {
  const char* raw;
  bool allCaps;
  bool words;         // the first letter of every word
  bool capitalFirst;  // the line's first character starts a word (Column 0)

  char At(size_t i) const {
    const char c = raw[i];
    if (!(ClassOf(c) & charclass::Lower)) return c;
    if (allCaps) return Upper(c);
    const bool wordStart = i == 0 ? capitalFirst : (ClassOf(raw[i - 1]) & (charclass::Space | charclass::Comma)) != 0;
    return words && wordStart ? Upper(c) : c;
  }
};

// The operand text with SpaceOperands, from raw[from] to the terminating
// zero at raw[length]: a character before *, + or - and one of *, +, comma
// or - not followed by a space get a space after them; of "++" the first is
// dropped. A run of ordinary characters is copied in one go, since no space
// is inserted inside it and only its first character can start a word.
void SpaceOperandText(const Capitals& capitals, size_t from, size_t length, LineBuffer& out) {
  using namespace charclass;
  const char* raw = capitals.raw;
  char* o = out.pos;
  size_t i = from;
  while (i < length) {
    const uint8_t here = ClassOf(raw[i]);
    if (!(here & Breaks)) {
      size_t j = i + 1;
      while (!(ClassOf(raw[j]) & Breaks)) ++j;  // stops at the zero at the latest
      if (static_cast<size_t>(out.end - o) < j - i + 1) break;  // the line is full
      for (size_t k = i; k < j; ++k) *o++ = raw[k];
      if (here & Lower) o[static_cast<ptrdiff_t>(i) - static_cast<ptrdiff_t>(j)] = capitals.At(i);
      if (capitals.allCaps) {
        for (char* p = o - (j - i); p < o; ++p) *p = Upper(*p);
      }
      if (ClassOf(raw[j]) & Operator) *o++ = ' ';
      i = j;
      continue;
    }
    const uint8_t next = ClassOf(raw[i + 1]);  // raw[length] is the zero, so this stays inside
    if (raw[i] == '+' && raw[i + 1] == '+') {
      ++i;
      continue;
    }
    if (out.end - o < 2) break;
    *o++ = raw[i];
    const bool beforeOperator = !(here & Space) && (next & Operator);
    const bool afterOperator = (here & (Operator | Comma)) && !(next & Space);
    if (beforeOperator || afterOperator) *o++ = ' ';
    ++i;
  }
  out.pos = o;
}

// Capitalisation, then the spacing of SpaceOperands, from `raw` (zero at
// `length`) into `out` in one pass. Text before `textStart` (address, bytes,
// padding) holds no lower-case letter, so it is copied as it is.
void Finish(const char* raw, size_t textStart, size_t length, size_t rawSize, const TFormatOptions& options,
            LineBuffer& out) {
  const bool words = options.CapitalizeWords && !options.AllCaps;
  const Capitals capitals{raw, options.AllCaps, words, options.Column == 0};

  // The mnemonic field ends at the first space at or after Column.
  size_t split = length;
  if (options.SpaceOperands) {
    split = options.Column;
    while (split < length && raw[split] != ' ') ++split;  // a few characters: no call
  }
  const size_t copied = textStart < split ? textStart : split;
  const size_t prefix = copied < length ? copied : length;
  out.PutChunks(raw, prefix, rawSize);
  for (size_t i = prefix; i < split && i < length; ++i) out.PutChecked(capitals.At(i));
  if (split >= length) return;

  out.PadTo(static_cast<size_t>(options.Column) + 6);
  SpaceOperandText(capitals, split, length, out);
}

// Address and bytes as hex pairs, then spaces up to Column.
void PutAddressAndBytes(LineBuffer& line, const TInstrDesc& desc, const TFormatOptions& options, uint32_t address) {
  if (options.ShowAddress) {
    for (int shift = 24; shift >= 0; shift -= 8) line.HexByte(static_cast<uint8_t>(address >> shift));
    line.PutLiteral(": ");
  }
  if (options.ShowBytes) {
    for (int i = 0; i < desc.Length; ++i) line.HexByte(desc.Code[i]);
  }
  line.PadTo(options.Column);
}

// Prefixes, mnemonic and condition, one space, and "far ": MnemonicPiece.
void PutMnemonic(LineBuffer& line, const TInstrDesc& desc) {
  if (desc.Prefixes & pfx::Lock) line.PutLiteral("lock ");
  if (desc.Prefixes & pfx::Rep) line.PutLiteral("rep ");
  else if (desc.Prefixes & pfx::Repnz) line.PutLiteral("repnz ");
  const TMnemonicName& name = MnemonicNames[desc.Mnemonic < MnemonicCount ? desc.Mnemonic : mn::invalid];
  line.PutFixed(name.Text, name.Length);
  if (desc.Flags & flag::Condition) line.Put(names::ConditionNames[(desc.Flags >> flag::ConditionShift) & 15]);
  line.Put(' ');
  if (desc.Flags & flag::Far) line.PutLiteral("far ");
}

// The displacement written inside a memory operand, or nullptr when there is
// no memory operand (a displacement then stands alone).
const TOperand* DisplacementBesideMemory(const TInstrDesc& desc) {
  const TOperand* displacement = nullptr;
  bool hasMemory = false;
  for (int i = 0; i < desc.OperandCount; ++i) {
    const uint8_t type = desc.Operands[i].Kind & opkind::TypeMask;
    if (type == opkind::SibMemory || type == opkind::RegMemory) hasMemory = true;
    if (type == opkind::Displacement && !displacement) displacement = &desc.Operands[i];
  }
  return hasMemory ? displacement : nullptr;
}

// The operands with ", " between them; each after a reservation of PieceRoom.
void PutOperands(LineBuffer& line, OperandWriter& writer, const TInstrDesc& desc) {
  const char* lastSeparator = nullptr;
  for (int i = 0; i < desc.OperandCount && i < 4 && line.Reserve(PieceRoom); ++i) {
    if (writer.Write(desc.Operands[i])) {
      line.PutLiteral(", ");
      lastSeparator = line.pos;
    }
  }
  if (lastSeparator && lastSeparator == line.pos && line.Size() >= 2) line.pos -= 2;
}

}  // namespace

// The line is built raw (lower case, no spacing) into a local buffer with
// room for the longest line, then shaped into `out` in one finishing pass.
void FormatInstruction(char* out, const TInstrDesc& desc, const TFormatOptions& options) {
  char raw[512];
  LineBuffer line{raw, raw, raw + sizeof(raw) - 1};
  const bool upper = options.UpperRegisters;
  // Only the low 32 bits of a pointer make an address here.
  const uint32_t address =
      options.Address ? options.Address : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(desc.Code));

  // A padded prefix (Column is at most 255), the mnemonic piece and four
  // operands fit, so no reservation below ever fails.
  static_assert(255 + MnemonicPiece + 3 * OperandPiece + PieceRoom < sizeof(raw));
  PutAddressAndBytes(line, desc, options, address);
  const size_t textStart = line.Size();
  if (!line.Reserve(PieceRoom)) return;  // cannot happen: see the assertion above
  PutMnemonic(line, desc);

  OperandWriter writer{line, desc, upper, SegmentText(desc.Prefixes, upper), DisplacementBesideMemory(desc), address,
                       options.RelativeDollar};
  PutOperands(line, writer, desc);

  *line.pos = '\0';  // the finishing pass looks one character ahead
  LineBuffer result{out, out, out + FormatBufferSize - 1};
  Finish(raw, textStart, line.Size(), sizeof(raw), options, result);
  *result.pos = '\0';
}

}  // namespace quillo
