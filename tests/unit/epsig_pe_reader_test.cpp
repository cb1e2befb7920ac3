/*
 * Tests how the entry point of a PE image is found and turned into signature text. PeImage builds
 * the images, and Load adds 512 zero bytes after the file, but each call is given the file's own
 * size: headers cut off by the file's end are read from those zeros, while the entry bytes stop at
 * the end. LocateEntryPoint maps the entry RVA to a file offset through the section table and
 * fills a PeEntryPoint with that offset, the image base, the header size and the entry point's own
 * section table. EntryPointBytesText and EpSigOfFile give the bytes at that offset as hex text.
 * The last tests cover fixed-width hex and the parsing of the byte count.
 */
#include "epsig/pe_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "epsig_pe_image.h"

using namespace quillo;
using testpe::LoadedImage;
using testpe::PatternText;
using testpe::PeImage;
using testpe::Section;

namespace {

// Passes the file's size rather than the padded buffer's, so the text never runs into the zero
// bytes after the file; DefaultEpSigBytes is the count when none is given.
std::string EpText(const PeImage& pe, uint64_t count = DefaultEpSigBytes) {
  const LoadedImage image = pe.Load();
  return EntryPointBytesText(image.data(), image.size, count);
}

// Two sections: RVA 1000h with 200h raw bytes at file offset 400h, and RVA 2000h with 200h raw
// bytes at 600h, so an entry RVA of 1010h lands at 410h and 2004h at 604h.
PeImage WithText(uint32_t entryRva) {
  PeImage pe;
  pe.entryRva = entryRva;
  pe.sections = {{0x1000, 0x200, 0x400}, {0x2000, 0x200, 0x600}};
  return pe;
}

}  // namespace

TEST(EntryPointBytes, OffsetFollowsTheSectionTable) {
  struct Case {
    const char* what;
    PeImage pe;
    uint64_t expectOffset;
  };
  PeImage lowRaw = WithText(0x1010);
  // The floor is E0h + 128 = 160h; a raw pointer of 10h lies below it, so the offset is 1010h -
  // 1000h = 10h.
  lowRaw.sections = {{0x1000, 0x20, 0x10}};  // below SizeOfOptionalHeader + 128: raw data taken from 0
  PeImage lowRawPastRawSize = lowRaw;
  // 1500h - 1000h = 500h, even though the section has only 20h raw bytes.
  lowRawPastRawSize.entryRva = 0x1500;        // such a section takes every rva above it
  PeImage rawAtFloor = WithText(0x1010);
  // 160h + (1010h - 1000h) = 170h.
  rawAtFloor.sections = {{0x1000, 0x200, 0xE0 + 128}};  // exactly at the floor: mapped as usual
  PeImage rawBelowFloor = WithText(0x1010);
  rawBelowFloor.sections = {{0x1000, 0x200, 0xE0 + 127}};
  PeImage beyondSections = WithText(0x700);   // below every VirtualAddress: the rva is the offset
  PeImage firstEntryWins = WithText(0x1010);
  // Both entries cover 1010h; the first one, with raw data at 600h, gives 610h.
  firstEntryWins.sections = {{0x1000, 0x200, 0x600}, {0x1000, 0x200, 0x400}};
  PeImage rawPointerZero = WithText(0x1010);
  // A raw pointer of 0 is passed over instead of being taken as a low one, so the second entry
  // answers with 610h.
  rawPointerZero.sections = {{0x1000, 0x200, 0}, {0x1000, 0x200, 0x600}};
  PeImage rawSizeBounds = WithText(0x1200);   // virtual size is not looked at
  // The first section ends at 1000h + 100h raw bytes = 1100h, so 1200h falls in the second: 1200h
  // - 1100h + 600h = 700h.
  rawSizeBounds.sections = {{0x1000, 0x100, 0x400}, {0x1100, 0x200, 0x600}};
  // A section at RVA 0: 40h stays 40h, while 41h maps to 400h + 41h = 441h.
  PeImage rvaAt40 = WithText(0x40);
  rvaAt40.sections = {{0, 0x1000, 0x400}};
  PeImage rvaAt41 = WithText(0x41);
  rvaAt41.sections = {{0, 0x1000, 0x400}};
  PeImage noSections = WithText(0x1234);
  // The file is made 1300h long so that offset 1234h lies inside it; an offset past the end makes
  // the locate fail.
  noSections.fileSize = 0x1300;
  noSections.sections = {};
  PeImage bigOptionalHeader = WithText(0x1010);
  // The floor becomes 400h + 128 = 480h, so a raw pointer of 400h is low and 1010h maps to 10h.
  bigOptionalHeader.sizeOfOptionalHeader = 0x400;  // raw pointer 0x400 is now "low"
  bigOptionalHeader.fileSize = 0x1800;
  bigOptionalHeader.sections = {{0x1000, 0x200, 0x400}};

  const Case cases[] = {
      {"in the first section", WithText(0x1010), 0x410},
      {"in the second section", WithText(0x2004), 0x604},
      {"raw pointer below the headers", lowRaw, 0x10},
      {"low raw pointer has no end", lowRawPastRawSize, 0x500},
      {"raw pointer at SizeOfOptionalHeader + 128", rawAtFloor, 0x170},
      {"raw pointer just below it", rawBelowFloor, 0x10},
      {"beyond every section", beyondSections, 0x700},
      {"first entry in table order wins", firstEntryWins, 0x610},
      {"raw pointer 0 is skipped", rawPointerZero, 0x610},
      {"raw size bounds a section", rawSizeBounds, 0x700},
      {"rva 0x40 is the offset itself", rvaAt40, 0x40},
      {"rva 0x41 is mapped", rvaAt41, 0x441},
      {"no sections: rva unchanged", noSections, 0x1234},
      {"low means below SizeOfOptionalHeader + 128", bigOptionalHeader, 0x10},
  };
  for (const Case& c : cases) {
    const LoadedImage image = c.pe.Load();
    PeEntryPoint ep;
    ASSERT_TRUE(LocateEntryPoint(image.data(), image.size, ep)) << c.what;
    EXPECT_EQ(ep.fileOffset, c.expectOffset) << c.what;
    EXPECT_EQ(ep.entryRva, c.pe.entryRva) << c.what;
    // Below 400h an offset can fall among the written header fields. For example, the 16 bytes
    // from 170h overlap the section table at 178h. So only offsets from 400h up are checked
    // against the pattern.
    if (c.expectOffset >= 0x400) {
      EXPECT_EQ(EpText(c.pe, 16), PatternText(c.expectOffset, 16)) << c.what;
    }
  }
}

// The image base and SizeOfHeaders are reported as written, and the table keeps each entry's raw
// pointer.
TEST(EntryPointBytes, ReportsImageBaseAndHeaderSize) {
  PeImage pe = WithText(0x1010);
  pe.imageBase = 0x10000000;
  pe.sizeOfHeaders = 0x200;
  const LoadedImage image = pe.Load();
  PeEntryPoint ep;
  ASSERT_TRUE(LocateEntryPoint(image.data(), image.size, ep));
  EXPECT_EQ(ep.imageBase, 0x10000000u);
  EXPECT_EQ(ep.sizeOfHeaders, 0x200u);
  EXPECT_EQ(ep.sections.count, 2);
  EXPECT_EQ(ep.sections.table[1].PointerToRawData, 0x600u);
}

// Each entry point carries its own file's table: reading another file
// leaves an earlier one's as it was (the scanner reads files on several
// threads), and a failed read leaves the caller's entry point alone.
TEST(EntryPointBytes, EachEntryPointCarriesItsOwnSectionTable) {
  const std::vector<unsigned char> first = WithText(0x1010).Build();
  PeEntryPoint firstEp;
  ASSERT_TRUE(LocateEntryPoint(first.data(), first.size(), firstEp));
  // A third section at RVA 3000h with raw data at 800h, in a file of 1000h bytes: 3010h - 3000h +
  // 800h = 810h.
  PeImage other = WithText(0x3010);
  other.fileSize = 0x1000;
  other.sections = {{0x1000, 0x200, 0x400}, {0x2000, 0x200, 0x600}, {0x3000, 0x200, 0x800}};
  const std::vector<unsigned char> image = other.Build();
  PeEntryPoint own;
  ASSERT_TRUE(LocateEntryPoint(image.data(), image.size(), own));
  EXPECT_EQ(own.fileOffset, 0x810u);
  EXPECT_EQ(own.sections.count, 3);
  EXPECT_EQ(RvaToOffset(own.sections, 0x2004), 0x604u);
  EXPECT_EQ(firstEp.sections.count, 2);
  EXPECT_EQ(RvaToOffset(firstEp.sections, 0x3010), 0x3010u);  // not in the first file's table: unmapped

  // This copy ends at 100h with no zero bytes after it, short of the section table at 80h + 24 +
  // E0h = 178h.
  const std::vector<unsigned char> cut(image.begin(), image.begin() + 0x100);  // inside the section table
  // A copy of the good result, so it can be seen that the failed call leaves its table count of 3.
  PeEntryPoint untouched = own;
  EXPECT_FALSE(LocateEntryPoint(cut.data(), cut.size(), untouched));
  EXPECT_EQ(untouched.sections.count, 3);
}

TEST(EntryPointBytes, CountIsCutAtTheEndOfTheFile) {
  PeImage pe = WithText(0x1010);
  // The file ends 50 bytes after the entry offset 410h, so the text stops after 50 bytes.
  pe.fileSize = 0x410 + 50;
  EXPECT_EQ(EpText(pe), PatternText(0x410, 50));
  pe.fileSize = 0x410;  // entry point exactly at the end: nothing left
  EXPECT_EQ(EpText(pe), "");
  // One byte short of the entry offset, the locate fails. An offset equal to the size succeeded
  // above, with an empty text.
  pe.fileSize = 0x40F;  // beyond the end
  const LoadedImage image = pe.Load();
  PeEntryPoint ep;
  EXPECT_FALSE(LocateEntryPoint(image.data(), image.size, ep));
  EXPECT_EQ(EpText(WithText(0x1010), 0), "");
  EXPECT_EQ(EpText(WithText(0x1010), 1), PatternText(0x410, 1));
}

TEST(EntryPointBytes, TextIsUpperCasePairsWithSingleSpaces) {
  const std::string text = EpText(WithText(0x1010), 120);
  // Each byte is two digits, and bytes are split by one space with none at the end: 120 * 3 - 1 =
  // 359 characters.
  EXPECT_EQ(text.size(), 120u * 3 - 1);
  EXPECT_EQ(text, PatternText(0x410, 120));
  EXPECT_NE(text.find_first_of("ABCDEF"), std::string::npos);
  EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
}

// Each case makes a header reach past the A00h bytes that may be read. An NT header offset of
// FFFFFFF0h plus its 44 bytes passes 2^32. The stretched optional header puts the end of a
// two-entry table at 80h + 24 + (A00h - 80h - 24 - 80 + 1) + 80 = A01h. With NumberOfSections at
// FFFFh, even 96 entries of 40 bytes from 178h end at 1078h.
TEST(EntryPointBytes, HostileHeadersGiveNothing) {
  struct Case {
    const char* what;
    PeImage pe;
  };
  auto with = [](auto change) {
    PeImage pe = WithText(0x40);  // an entry point that maps to itself: only the headers can fail
    change(pe);
    return pe;
  };
  // The file is 0x800 bytes: with its zero bytes, 0xA00 may be read.
  const Case cases[] = {
      {"NT headers up to the entry point field reach one byte past the zeros", with([](PeImage& p) {
         // The entry point field is 4 bytes at lfanew + 40, so it ends at A00h - 43 + 44 = A01h,
         // one past the last zero byte. These headers lie wholly past the 800h-byte file, so they
         // come from the zeros.
         p.lfanew = 0xA00 - 43;
         p.sizeOfOptionalHeader = 0;
         p.sections = {};
       })},
      {"NT header offset near 4 GiB", with([](PeImage& p) { p.lfanew = 0xFFFFFFF0; })},
      {"section table far beyond the end", with([](PeImage& p) { p.sizeOfOptionalHeader = 0xFFFF; })},
      {"section table reaches one byte past the zeros",
       with([](PeImage& p) { p.sizeOfOptionalHeader = static_cast<uint16_t>(0xA00 - 0x80 - 24 - 2 * 40 + 1); })},
      {"huge NumberOfSections in a small file", with([](PeImage& p) { p.numberOfSections = 0xFFFF; })},
  };
  for (const Case& c : cases) {
    const LoadedImage image = c.pe.Load();
    PeEntryPoint ep;
    EXPECT_FALSE(LocateEntryPoint(image.data(), image.size, ep)) << c.what;
    EXPECT_EQ(EntryPointBytesText(image.data(), image.size, 120), "") << c.what;
  }
  // A null image with a nonzero size also gives an empty text.
  EXPECT_EQ(EntryPointBytesText(nullptr, 100, 120), "");
}

// Fields cut off by the file's end read as 0 from Load's zero bytes. Zero raw pointers are passed
// over, so RVA 100h stays the offset. When the entry point field itself is cut, the RVA becomes 0,
// the start of the file.
TEST(EntryPointBytes, ShortFilesReadTheirHeadersFromTheZeroBytes) {
  struct Case {
    const char* what;
    PeImage pe;
    uint64_t expectOffset;
    std::string text;  // the first 16 bytes taken
  };
  auto with = [](auto change) {
    PeImage pe = WithText(0x100);  // no section holds it: the rva is the offset
    change(pe);
    return pe;
  };
  // 80h + 24 + E0h = 178h, where the section table begins.
  const uint64_t table = 0x80 + 24 + 0xE0;
  const Case cases[] = {
      // Only the headers up to the section table: the table is all zeros.
      {"section table wholly in the zeros", with([&](PeImage& p) { p.fileSize = table; }), 0x100,
       PatternText(0x100, 16)},
      {"section table cut short", with([&](PeImage& p) { p.fileSize = table + 60; }), 0x100, PatternText(0x100, 16)},
      // The entry point field is cut off: it reads as 0, the start of the file.
      {"NT headers cut before the entry point field", with([](PeImage& p) { p.fileSize = 0x80 + 40; }), 0,
       "4D 5A " + PatternText(2, 14)},
      {"NT headers wholly in the zeros", with([](PeImage& p) { p.fileSize = 0x40; }), 0,
       "4D 5A " + PatternText(2, 14)},
      {"DOS header cut in the NT header offset", with([](PeImage& p) { p.fileSize = 0x3D; }), 0,
       "4D 5A " + PatternText(2, 14)},
      {"zero-length file", with([](PeImage& p) { p.fileSize = 0; }), 0, ""},
  };
  // In the 3Dh-byte file only the low byte of the NT header offset at 3Ch is present. The zeros
  // after it still give 80h, whose headers are all zeros, so the entry RVA reads 0.
  for (const Case& c : cases) {
    const LoadedImage image = c.pe.Load();
    PeEntryPoint ep;
    ASSERT_TRUE(LocateEntryPoint(image.data(), image.size, ep)) << c.what;
    EXPECT_EQ(ep.fileOffset, c.expectOffset) << c.what;
    // The text is cut at the file's size, so the zero-length file gives none even at offset 0.
    EXPECT_EQ(EntryPointBytesText(image.data(), image.size, 16), c.text) << c.what;
  }
  // NT headers that end exactly at the last zero byte still count.
  PeImage atTheEdge = WithText(0x40);
  // lfanew + 44 = A00h: the entry point field's last byte is the last zero byte.
  atTheEdge.lfanew = 0xA00 - 44;
  atTheEdge.sizeOfOptionalHeader = 0;
  atTheEdge.sections = {};
  const LoadedImage image = atTheEdge.Load();
  PeEntryPoint ep;
  EXPECT_TRUE(LocateEntryPoint(image.data(), image.size, ep));
}

TEST(EntryPointBytes, OnlyTheFirst96SectionsCount) {
  // Only 96 entries are read, so every VirtualAddress counted is at least 100000h. RVA 80000h is
  // below them all and stays the offset, although the 97th entry would have mapped it to 8000h and
  // NumberOfSections claims 200.
  PeImage pe = WithText(0x80000);
  pe.fileSize = 0x90000;
  for (uint32_t i = 0; i < 97; ++i) pe.sections.push_back({0x100000 + i * 0x1000, 0x1000, 0x8000});
  pe.sections[96] = {0x80000, 0x1000, 0x8000};  // the 97th would answer
  pe.numberOfSections = 200;
  const LoadedImage image = pe.Load();
  PeEntryPoint ep;
  ASSERT_TRUE(LocateEntryPoint(image.data(), image.size, ep));
  EXPECT_EQ(ep.sections.count, 96);
  EXPECT_EQ(ep.fileOffset, 0x80000u);
}

TEST(EntryPointBytes, RealFiles) {
  const std::string dir = std::string(QUILLO_TEST_DATA) + "/pe/";
  const std::string head = "55 89 E5 E8 00 00 00 00 B0 ";
  struct Case {
    const char* file;
    const char* variant;
  } cases[] = {{"tiny_a.exe", "11"}, {"tiny_b.exe", "22"}, {"tiny_c.dll", "33"}, {"tiny64.exe", "44"}};
  // Each file, the 64-bit one too, starts with the same nine bytes, then its own tenth byte, then
  // 31 C0: the 27 characters of head plus 8 more.
  for (const Case& c : cases) {
    const std::string text = EpSigOfFile(dir + c.file, 120);
    EXPECT_EQ(text.substr(0, head.size() + 8), head + c.variant + " 31 C0") << c.file;
    EXPECT_EQ(text.size(), 120u * 3 - 1) << c.file;
  }
  // A missing path and a directory both give an empty text.
  EXPECT_EQ(EpSigOfFile(dir + "no_such_file.exe", 120), "");
  EXPECT_EQ(EpSigOfFile(dir, 120), "");
}

TEST(EntryPointBytes, EmptyFileOnDisk) {
  const std::string path = (std::filesystem::temp_directory_path() / "quillo_epsig_empty.exe").string();
  std::ofstream(path, std::ios::binary).close();
  // An empty file on disk gives no text, like the zero-length image above.
  EXPECT_EQ(EpSigOfFile(path, 120), "");
  std::remove(path.c_str());
}

// Digits are upper case and padded with zeros to the width asked. A wider value keeps only its low
// digits, so 1234h at width 2 gives 34, and width 0 gives nothing.
TEST(HexFixed, Table) {
  struct Case {
    uint32_t value;
    uint8_t digits;
    const char* text;
  } cases[] = {{0x5A, 2, "5A"}, {0x0, 2, "00"},          {0x7, 2, "07"},   {0x1234, 2, "34"},
               {0x0, 0, ""},    {0xFFFFFFFF, 8, "FFFFFFFF"}, {0xABC, 6, "000ABC"}};
  for (const Case& c : cases) EXPECT_EQ(HexFixed(c.value, c.digits), c.text) << c.value;
}

// Every non-digit is dropped before the digits are read: "12x3" and "1 2 3" give 123, "-5" gives
// 5, and "0x10" gives 10. No digits, or a number too large to hold, gives 120. Anything above 1000
// is cut to 1000 with reduced set, while 0 stays 0.
TEST(EpSigLengthFromText, OnlyDigitsCountAndTheCapWarns) {
  struct Case {
    const char* text;
    uint64_t count;
    bool reduced;
  } cases[] = {
      {"", 120, false},     {"abc", 120, false},  {"1 2 3", 123, false}, {"12x3", 123, false},
      {"1500", 1000, true}, {"1000", 1000, false}, {"0", 0, false},       {"-5", 5, false},
      {"0x10", 10, false},  {"007", 7, false},    {"99999999999999999999999", 120, false},
  };
  for (const Case& c : cases) {
    const EpSigLength length = EpSigLengthFromText(c.text);
    EXPECT_EQ(length.count, c.count) << c.text;
    EXPECT_EQ(length.reduced, c.reduced) << c.text;
  }
}
