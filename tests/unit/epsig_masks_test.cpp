// Masks of entry-point bytes that change between builds: base relocations,
// branch displacements and absolute addresses, on a hand-made PE image; and
// the lines that explain them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "masks/ep_masks.h"
#include "masks/mask_explain.h"
#include "masks/pe_relocs.h"
#include "epsig_pe_image.h"

namespace quillo {
namespace {

// The entry point at RVA 1010h (file offset 410h); the relocation table at
// RVA 2000h (file offset 600h). Image base 400000h, 3000h bytes loaded.
const char* const EntryCode =
    "90 90 "                          //  0
    "A1 00 20 40 00 "                 //  2 mov eax, [402000h]  (relocated)
    "E8 10 00 00 00 "                 //  7 call
    "0F 85 00 01 00 00 "              // 12 jnz rel32
    "EB 05 "                          // 18 jmp rel8: stays
    "8B 0D 00 10 40 00 "              // 20 mov ecx, [401000h]
    "68 00 00 00 01 "                 // 26 push 1000000h: outside the image
    "66 E8 00 10 "                    // 31 call rel16
    "C7 05 10 20 40 00 20 20 40 00 "  // 35 mov [402010h], 402020h
    "90 90 90";                       // 45 (a relocated qword at 46 runs past the window)
constexpr uint64_t Window = 48;

struct Reloc {
  uint32_t at;  // file offset
  uint32_t value;
  int width;
};

class EpMasks : public ::testing::Test {
 protected:
  EpMasks() {
    pe_.entryRva = 0x1010;
    pe_.sections = {{0x1000, 0x200, 0x400}, {0x2000, 0x200, 0x600}};
    pe_.sizeOfImage = 0x3000;
    pe_.directoryCount = 16;
    pe_.relocRva = 0x2000;
    pe_.relocSize = 28;
  }

  // The image with the entry code and a relocation table of two blocks: a
  // 32-bit address just before the entry point (its last two bytes are the
  // first two of the window), one inside it, padding and a 64-bit one at the
  // window's end; then a high-adjusted one whose parameter, if read as an
  // entry, would relocate the jnz's opcode.
  std::vector<unsigned char> Image(std::vector<Reloc> relocs = {
                                       {0x600, 0x1000, 4}, {0x604, 16, 4}, {0x608, 0x300E, 2}, {0x60A, 0x3013, 2},
                                       {0x60C, 0x0000, 2}, {0x60E, 0xA03E, 2},
                                       {0x610, 0x1000, 4}, {0x614, 12, 4}, {0x618, 0x4080, 2}, {0x61A, 0x301C, 2}}) {
    std::vector<unsigned char> image = pe_.Build();
    size_t at = 0x410;
    for (size_t i = 0; i < std::strlen(EntryCode); i += 3) image[at++] = static_cast<unsigned char>(std::stoul(std::string(EntryCode + i, 2), nullptr, 16));
    for (const Reloc& r : relocs)
      for (int b = 0; b < r.width; ++b) image[r.at + static_cast<uint32_t>(b)] = static_cast<unsigned char>(r.value >> (8 * b));
    return image;
  }

  // One letter per byte: . kept, A address, B branch, R relocation.
  static std::string Letters(const TEpBytes& bytes) {
    std::string letters;
    for (const TByteMask& m : bytes.masks) letters += ".ABR"[static_cast<int>(m.why)];
    return letters;
  }

  TEpBytes Masked(const std::vector<unsigned char>& image, TMaskKinds kinds, uint64_t count = Window) {
    TEpBytes out;
    std::string problem;
    EXPECT_TRUE(EpBytesOfImage(image.data(), image.size(), count, kinds, out, problem)) << problem;
    return out;
  }

  testpe::PeImage pe_;
};

TEST_F(EpMasks, EachKindMasksItsFields) {
  const struct {
    TMaskKinds kinds;
    const char* letters;
  } cases[] = {
      {{true, true, true}, "RR.RRRR.BBBB..BBBB....AAAA.......BB..AAAAAAAA.RR"},
      {{true, false, false}, "RR.RRRR.......................................RR"},
      {{false, true, false}, "........BBBB..BBBB...............BB............."},
      {{false, false, true}, "...AAAA...............AAAA...........AAAAAAAA..."},
      {{false, false, false}, "................................................"},
  };
  const std::vector<unsigned char> image = Image();
  for (const auto& c : cases) {
    const TEpBytes masked = Masked(image, c.kinds);
    EXPECT_EQ(Letters(masked), c.letters);
    EXPECT_EQ(masked.warning, "");
  }
}

TEST_F(EpMasks, FieldsKnowWhereTheyStartAndWhatTheyHold) {
  const TEpBytes masked = Masked(Image(), {true, true, true});
  const struct {
    size_t at;
    MaskWhy why;
    int64_t field;
    uint32_t value;
  } cases[] = {
      {0, MaskWhy::Relocation, -2, 0x100E}, {4, MaskWhy::Relocation, 3, 0x1013}, {9, MaskWhy::Branch, 8, 0xE8},
      {17, MaskWhy::Branch, 14, 0x0F85},    {34, MaskWhy::Branch, 33, 0xE8},     {22, MaskWhy::Address, 22, 0x401000},
      {41, MaskWhy::Address, 41, 0x402020}, {47, MaskWhy::Relocation, 46, 0x103E},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(masked.masks[c.at].why, c.why) << c.at;
    EXPECT_EQ(masked.masks[c.at].field, c.field) << c.at;
    EXPECT_EQ(masked.masks[c.at].value, c.value) << c.at;
  }
  EXPECT_EQ(MaskedSigText(masked).substr(0, 24), "?? ?? A1 ?? ?? ?? ?? E8 ");
  // The 64-bit relocation at 46 covers eight bytes when the window has them.
  EXPECT_EQ(Letters(Masked(Image(), {true, false, false}, 56)).substr(44), "..RRRRRRRR..");
}

TEST_F(EpMasks, ADamagedRelocationTableKeepsWhatCameBefore) {
  const struct {
    const char* what;
    std::vector<Reloc> relocs;
    uint32_t relocSize;
    const char* letters;
    bool damaged;
  } cases[] = {
      {"second block longer than the directory",
       {{0x600, 0x1000, 4}, {0x604, 12, 4}, {0x608, 0x3013, 2}, {0x60A, 0, 2}, {0x60C, 0x1000, 4}, {0x610, 400, 4}},
       28, "...RRRR", true},
      {"a block shorter than its header", {{0x600, 0x1000, 4}, {0x604, 4, 4}, {0x608, 0x3013, 2}}, 28, ".......", true},
      {"the directory past the end of the file", {}, 0x300, ".......", true},
      {"the directory running past the end of the file, its first blocks whole",
       {{0x600, 0x1000, 4}, {0x604, 12, 4}, {0x608, 0x300E, 2}, {0x60A, 0x3013, 2}, {0x60C, 0x1000, 4}, {0x610, 400, 4}},
       0x300, "RR.RRRR", true},
      {"an empty directory", {}, 0, ".......", false},
  };
  for (const auto& c : cases) {
    pe_.relocSize = c.relocSize;
    const TEpBytes masked = Masked(Image(c.relocs), {true, false, false}, 7);
    EXPECT_EQ(Letters(masked), c.letters) << c.what;
    EXPECT_EQ(!masked.warning.empty(), c.damaged) << c.what;
  }
}

TEST_F(EpMasks, NoRelocationDirectoryWhereTheHeaderHasNone) {
  pe_.directoryCount = 5;
  EXPECT_EQ(Letters(Masked(Image(), {true, false, false}, 8)), "........");
  pe_.directoryCount = 16;
  // An optional header too short for the sixth directory: the section table
  // begins where the directory would be. Its first name is made to look like
  // the directory, which is still not read.
  pe_.sizeOfOptionalHeader = 0x88;
  std::vector<unsigned char> image = Image();
  const uint32_t lfanew = pe_.lfanew;
  for (int b = 0; b < 4; ++b) {
    image[lfanew + 160 + static_cast<uint32_t>(b)] = static_cast<unsigned char>(*pe_.relocRva >> (8 * b));
    image[lfanew + 164 + static_cast<uint32_t>(b)] = static_cast<unsigned char>(*pe_.relocSize >> (8 * b));
  }
  EXPECT_EQ(Letters(Masked(image, {true, false, false}, 8)), "........");
}

TEST_F(EpMasks, OnlyThirtyTwoBitX86FilesAreMasked) {
  for (const auto& [machine, magic] : {std::pair<uint16_t, uint16_t>{0x8664, 0x20B}, {0x14C, 0x20B}, {0x1C0, 0x10B}}) {
    pe_.machine = machine;
    pe_.magic = magic;
    const std::vector<unsigned char> image = Image();
    TEpBytes out;
    std::string problem;
    EXPECT_FALSE(EpBytesOfImage(image.data(), image.size(), Window, {false, true, false}, out, problem)) << machine;
    EXPECT_NE(problem.find("32-bit x86"), std::string::npos);
    EXPECT_TRUE(EpBytesOfImage(image.data(), image.size(), Window, {}, out, problem)) << machine;
    EXPECT_EQ(out.bytes.size(), Window);
  }
}

TEST(MaskKinds, ParsedFromTheList) {
  TMaskKinds kinds;
  std::string error;
  ASSERT_TRUE(ParseMaskKinds("branches,relocs", kinds, error));
  EXPECT_TRUE(kinds.relocs && kinds.branches && !kinds.addresses);
  ASSERT_TRUE(ParseMaskKinds("addresses", kinds, error));
  EXPECT_TRUE(!kinds.relocs && !kinds.branches && kinds.addresses);
  for (const char* bad : {"", "relocs,", "reloc", "relocs,branches,all"}) {
    EXPECT_FALSE(ParseMaskKinds(bad, kinds, error)) << bad;
    EXPECT_NE(error.find("unknown mask"), std::string::npos) << bad;
  }
}

TEpBytes FileBytes(const std::string& path, const std::string& letters, std::vector<uint8_t> bytes) {
  TEpBytes f;
  f.path = path;
  f.bytes = std::move(bytes);
  for (size_t i = 0; i < f.bytes.size(); ++i) {
    const char c = i < letters.size() ? letters[i] : '.';
    const MaskWhy why = c == 'R' ? MaskWhy::Relocation : c == 'B' ? MaskWhy::Branch : c == 'A' ? MaskWhy::Address : MaskWhy::Kept;
    // Fields of four bytes starting at multiples of four: relocations at
    // RVA 1000h + their start, calls.
    const uint32_t value = why == MaskWhy::Branch ? 0xE8 : static_cast<uint32_t>(0x1000 + i / 4 * 4);
    f.masks.push_back(TByteMask{why, static_cast<int64_t>(i / 4 * 4), value});
  }
  return f;
}

TEST(MaskExplain, OneLinePerRunWithItsReason) {
  const std::vector<TEpBytes> files = {
      FileBytes("a.exe", "....RRRRRRRR..BB", {0x8B, 0x45, 0x08, 0x90, 1, 2, 3, 4, 5, 6, 7, 8, 0x90, 0x90, 9, 9}),
      FileBytes("b.exe", "........AAAA....", {0x89, 0x46, 0x08, 0x90, 1, 2, 3, 4, 5, 6, 7, 8, 0x90, 0x91}),
      FileBytes("none.exe", "", {}),
  };
  const std::string sig = "?? ?? 08 90 ?? ?? ?? ?? ?? ?? ?? ?? 90 ?? ?? ??";
  EXPECT_EQ(ExplainMasks(sig, files),
            (std::vector<std::string>{
                "offset 0, 2 bytes: differs: a.exe 8B 45, b.exe 89 46",
                "offset 4, 4 bytes: relocated address: base relocation at RVA 00001004h (a.exe)",
                "offset 8, 4 bytes: relocated address: base relocation at RVA 00001008h (a.exe)",
                "offset 13, 1 byte: differs: a.exe 90, b.exe 91",
                "offset 14, 2 bytes: call/jmp target of E8 (a.exe)",
            }));
}

TEST(MaskExplain, ReasonsOfALaterFileAndMissingBytes) {
  TEpBytes a = FileBytes("a.exe", "", {1, 2, 3, 4, 5, 6});
  TEpBytes b = FileBytes("b.exe", "....A", {1, 2, 3, 4, 5});
  b.masks[4].value = 0x405000;
  b.masks[4].field = 4;
  a.masks[1] = TByteMask{MaskWhy::Branch, 0, 0x0F85};
  EXPECT_EQ(ExplainMasks("01 ?? 03 04 ?? ??", {a, b}),
            (std::vector<std::string>{
                "offset 1, 1 byte: call/jmp target of 0F 85 (a.exe)",
                "offset 4, 1 byte: absolute address in an operand: 00405000h (b.exe)",
                "offset 5, 1 byte: differs: a.exe 06, b.exe --",
            }));
  EXPECT_TRUE(ExplainMasks("01 02 03", {a, b}).empty());
}

}  // namespace
}  // namespace quillo
