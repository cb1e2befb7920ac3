// FormatInstruction with options other than the listings' own.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "disasm/formatter.h"
#include "disasm/listing.h"

namespace quillo {
namespace {

// Decodes one signature with zero slack after it, describes it and formats it with the given
// options. "(none)" marks a signature that DescribeInstruction rejects.
std::string Format(const std::string& sig, TFormatOptions options) {
  std::vector<uint8_t> bytes = SigTextBytes(sig);
  bytes.resize(bytes.size() + ListingSlack, 0);
  TDecodedInstr decoded{};
  TInstrDesc desc{};
  DecodeInstruction(bytes.data(), decoded, false);
  if (!DescribeInstruction(decoded, desc, false)) return "(none)";
  char out[FormatBufferSize];
  FormatInstruction(out, desc, options);
  return out;
}

// Bare text: no address, no bytes, no column, no capitals, no spacing.
constexpr TFormatOptions Plain = {false, false, false, 0x00401000, 0, false, false, false, false};

TEST(DisasmFormatOptions, EachOptionShapesTheLine) {
  struct Case {
    const char* sig;
    TFormatOptions options;
    const char* line;
  };
  // Each variant turns on one option over Plain (the address variant also sets a column), so every
  // case shows the effect of that option alone.
  TFormatOptions upper = Plain;
  upper.UpperRegisters = true;
  TFormatOptions capitals = Plain;
  capitals.CapitalizeWords = true;
  TFormatOptions allCaps = Plain;
  allCaps.AllCaps = true;
  TFormatOptions dollar = Plain;
  dollar.RelativeDollar = true;
  TFormatOptions spaced = Plain;
  spaced.SpaceOperands = true;
  TFormatOptions address = Plain;
  address.ShowAddress = true;
  address.Column = 12;

  // For the dollar cases: EB FE jumps to itself, giving $+00h. E8 with rel 0 targets the next
  // instruction, $+5. 74 F0 is -16 from the end of a 2-byte jz, giving $-0Eh.
  const Case cases[] = {
      {"8B 44 8B FC", Plain, "mov eax, [ebx+ecx*4-04h]"},
      {"26 8B 44 8B FC", upper, "mov EAX, ES:[EBX+ECX*4-04h]"},
      {"67 8B 46 FE", upper, "mov EAX, [BP-02h]"},
      {"C6 00 01", capitals, "Mov Byte Ptr [eax], 01h"},
      {"C6 00 01", allCaps, "MOV BYTE PTR [EAX], 01H"},
      {"EB FE", dollar, "jmp $+00h"},
      {"E8 00 00 00 00", dollar, "call $+00000005h"},
      {"74 F0", dollar, "jz $-0Eh"},
      {"8B 44 8B FC", spaced, "mov    eax, [ebx + ecx * 4 - 04h]"},
      {"55", address, "00401000:   push ebp"},  // padded to column 12
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.sig, c.options), c.line) << c.sig;
}

TEST(DisasmFormatOptions, AddressZeroPrintsWhereTheBytesAre) {
  std::vector<uint8_t> bytes(1 + ListingSlack, 0);
  bytes[0] = 0x55;
  TDecodedInstr decoded{};
  TInstrDesc desc{};
  DecodeInstruction(bytes.data(), decoded, false);
  ASSERT_TRUE(DescribeInstruction(decoded, desc, false));
  TFormatOptions options = Plain;
  // With Address 0 the formatter prints the low 32 bits of the bytes' own pointer, and the
  // expected line rebuilds that value with the same mask.
  options.Address = 0;
  options.ShowAddress = true;
  char out[FormatBufferSize];
  FormatInstruction(out, desc, options);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%08X: push ebp",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(bytes.data()) & 0xFFFFFFFFu));
  EXPECT_STREQ(out, expected);
}

// Capitalisation and spacing exactly as the rules read, on a line formatted
// without them.
std::string Reference(std::string line, const TFormatOptions& options) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  if (options.AllCaps) {
    for (char& c : line) c = upper(c);
  } else if (options.CapitalizeWords) {
    const std::string before = line;
    // The first character is raised only when Column is 0. Later words are found by looking at the
    // unchanged copy, so raising one letter never affects the next decision.
    if (!line.empty() && options.Column == 0) line[0] = upper(line[0]);
    for (size_t i = 1; i < line.size(); ++i)
      if (before[i - 1] == ' ' || before[i - 1] == ',') line[i] = upper(line[i]);
  }
  if (!options.SpaceOperands) return line;
  // The mnemonic ends at the first space at or after Column and is padded to Column + 6
  // characters. For example, "mov" at column 0 gets three spaces, then the copied space, giving
  // "mov    eax".
  const size_t split = line.find(' ', options.Column);
  if (split == std::string::npos || options.Column > line.size()) return line;
  std::string spaced = line.substr(0, split);
  while (spaced.size() < static_cast<size_t>(options.Column) + 6) spaced += ' ';
  // Each of *, + and - gets a space before it unless one is already there. Each of *, +, - and
  // comma gets a space after it unless one follows. Of a "++" pair only the second + is kept.
  for (size_t i = split; i < line.size(); ++i) {
    const char c = line[i], next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (c == '+' && next == '+') continue;
    spaced += c;
    const bool before = c != ' ' && (next == '*' || next == '+' || next == '-');
    const bool after = (c == '*' || c == '+' || c == ',' || c == '-') && next != ' ';
    if (before || after) spaced += ' ';
  }
  // Cut to what the output buffer holds, leaving room for its terminator.
  return spaced.substr(0, FormatBufferSize - 1);
}

// Formats random instructions under random option bits and checks each against Reference applied
// to the same instruction formatted without capitals or spacing. Only describable instructions
// count toward the 20000, and ASSERT stops at the first mismatch.
TEST(DisasmFormatOptions, CapitalsAndSpacingFollowTheirRulesForAnyOptions) {
  std::mt19937 random(77);
  int compared = 0;
  while (compared < 20000) {
    std::vector<uint8_t> bytes(16 + ListingSlack, 0);
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(random());
    TDecodedInstr decoded{};
    TInstrDesc desc{};
    DecodeInstruction(bytes.data(), decoded, false);
    if (!DescribeInstruction(decoded, desc, false)) continue;
    const unsigned bits = random();
    TFormatOptions options = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, 0x00401000, 0,
                              (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0, (bits & 64) != 0};
    const uint8_t columns[] = {0, 5, 12, 40, 60, 200};
    // Columns from 0 to 200 vary both where the address padding ends and where Reference starts
    // its search for the mnemonic's end.
    options.Column = columns[(bits >> 8) % 6];
    TFormatOptions bare = options;
    // bare keeps the address, column, register and dollar settings, so the two lines differ only
    // by the three options that Reference applies.
    bare.CapitalizeWords = bare.AllCaps = bare.SpaceOperands = false;
    char shaped[FormatBufferSize], plain[FormatBufferSize];
    FormatInstruction(shaped, desc, options);
    FormatInstruction(plain, desc, bare);
    ASSERT_EQ(shaped, Reference(plain, options)) << "options " << (bits & 0x7F) << " column " << int(options.Column);
    ++compared;
  }
}

}  // namespace
}  // namespace quillo
