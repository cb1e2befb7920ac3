// The names that instruction lines are made of: registers, condition codes,
// size words, 16-bit address forms and segment texts. Built at compile time,
// with upper-case copies of the names that UpperRegisters affects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillo::names {

struct Name {
  uint8_t length;
  char text[11];
  constexpr std::string_view view() const { return {text, length}; }
};

template <size_t N>
constexpr std::array<Name, N> MakeNames(const char* const (&source)[N], bool upper) {
  std::array<Name, N> result{};
  for (size_t i = 0; i < N; ++i) {
    size_t len = 0;
    for (; source[i][len]; ++len) {
      if (len >= sizeof(Name::text)) throw "name too long";
      const char c = source[i][len];
      result[i].text[len] = (upper && c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    result[i].length = static_cast<uint8_t>(len);
  }
  return result;
}

// By register code; codes without a name are empty.
constexpr const char* RegisterSource[88] = {
    "al", "cl", "dl", "bl", "ah", "ch", "dh", "bh",
    "ax", "cx", "dx", "bx", "sp", "bp", "si", "di",
    "eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi",
    "cr0", "", "cr2", "cr3", "cr4", "", "", "",
    "es", "cs", "ss", "ds", "fs", "gs", "", "",
    "dr0", "dr1", "dr2", "dr3", "dr4", "dr5", "dr6", "dr7",
    "st(0)", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",
    "", "", "", "", "", "", "", "",  // 56: none
    "tr0", "tr1", "tr2", "tr3", "tr4", "tr5", "tr6", "tr7",
    "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6", "mm7",
    "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
};
// The 16-bit address forms 0-7.
constexpr const char* Form16Source[8] = {"bx+si", "bx+di", "bp+si", "bp+di", "si", "di", "bp", "bx"};
// By prefix bit 2-7 (CS, DS, ES, SS, FS, GS).
constexpr const char* SegmentSource[6] = {"cs:", "ds:", "es:", "ss:", "fs:", "gs:"};
constexpr const char* ConditionSource[16] = {"o", "no", "b", "nb", "z", "nz", "be", "nbe",
                                             "s", "ns", "pe", "np", "l", "nl", "le", "nle"};
// By xsize index.
constexpr const char* ExplicitSizeSource[7] = {"word ptr", "dword ptr", "qword ptr", "real4 ptr",
                                               "real8 ptr", "real10 ptr", "tbyte ptr"};

inline constexpr auto RegisterNames = MakeNames(RegisterSource, false);
inline constexpr auto RegisterNamesUpper = MakeNames(RegisterSource, true);
inline constexpr auto Form16Names = MakeNames(Form16Source, false);
inline constexpr auto Form16NamesUpper = MakeNames(Form16Source, true);
inline constexpr auto SegmentTexts = MakeNames(SegmentSource, false);
inline constexpr auto SegmentTextsUpper = MakeNames(SegmentSource, true);
inline constexpr auto ConditionNames = MakeNames(ConditionSource, false);
inline constexpr auto ExplicitSizeWords = MakeNames(ExplicitSizeSource, false);

// By size class: byte, word, dword (MMX and the rest count as dword).
constexpr const char* ClassSizeSource[3] = {"byte ptr", "word ptr", "dword ptr"};
inline constexpr auto ClassSizeWords = MakeNames(ClassSizeSource, false);
constexpr const Name& ClassSizeWord(uint8_t sizeClass) {
  return ClassSizeWords[sizeClass == 0 ? 0 : sizeClass == 8 ? 1 : 2];
}

}  // namespace quillo::names
