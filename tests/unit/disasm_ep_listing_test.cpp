// The entry-point bytes that the disassembly window lists in file mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disasm/ep_listing.h"
#include "epsig_pe_image.h"

namespace quillo {
namespace {

using testpe::PatternText;
using testpe::PeImage;

// One section: raw data at 0x400, `rawSize` bytes, mapped at RVA 0x1000.
PeImage OneSection(uint32_t rawSize, uint32_t entryRva, uint64_t fileSize) {
  PeImage pe;
  pe.fileSize = fileSize;
  pe.entryRva = entryRva;
  pe.imageBase = 0x00400000;
  pe.sections = {{0x1000, rawSize, 0x400}};
  return pe;
}

struct Listed {
  std::string text;
  uint32_t start = 0x11111111;  // untouched unless the entry point is found
};

Listed List(const PeImage& pe) {
  const testpe::LoadedImage image = pe.Load();
  Listed listed;
  listed.text = EpBytesText(image.data(), image.size, listed.start);
  return listed;
}

TEST(DisasmEpListing, CoversTheRestOfTheEntrySection) {
  // Entry point 100 bytes before the end of its section's raw data.
  const Listed listed = List(OneSection(0x200, 0x1000 + 0x200 - 100, 0x800));
  EXPECT_EQ(listed.text, PatternText(0x600 - 100, 100));
  EXPECT_EQ(listed.start, 0x00400000u + 0x1000 + 0x200 - 100);
}

TEST(DisasmEpListing, Pe32PlusStartsAtTheLowHalfOfItsImageBase) {
  PeImage pe = OneSection(0x200, 0x1000, 0x800);
  pe.magic = 0x20B;
  pe.imageBase = 0x0000000140000000;
  const Listed listed = List(pe);
  EXPECT_EQ(listed.start, 0x40001000u);
  EXPECT_EQ(listed.text, PatternText(0x400, 0x200));
  pe.imageBase = 0x12345678ABCD0000;
  EXPECT_EQ(List(pe).start, 0xABCD1000u);
}

TEST(DisasmEpListing, ShortFileReadsItsHeadersFromTheZeroBytes) {
  // The file ends where its section table of two headers begins; the entry
  // point lies in the headers, which the listing covers up to SizeOfHeaders.
  PeImage pe = OneSection(0x200, 0x100, 0x80 + 24 + 0xE0);
  pe.sections = {};
  pe.numberOfSections = 2;
  pe.sizeOfHeaders = 0x60;
  const Listed listed = List(pe);
  EXPECT_EQ(listed.start, 0x00400100u);
  EXPECT_EQ(listed.text, PatternText(0x100, 0x60));
}

TEST(DisasmEpListing, TakesAtMost512Bytes) {
  const Listed listed = List(OneSection(0x800, 0x1000, 0x1000));
  EXPECT_EQ(listed.text, PatternText(0x400, 512));
  EXPECT_EQ(listed.start, 0x00401000u);
}

TEST(DisasmEpListing, OutsideEverySectionTakesSizeOfHeaders) {
  PeImage pe = OneSection(0x200, 0x300, 0x800);  // RVA 0x300 lies below the section: offset 0x300
  pe.sizeOfHeaders = 0x30;
  EXPECT_EQ(List(pe).text, PatternText(0x300, 0x30));
  pe.sizeOfHeaders = 0x400;
  EXPECT_EQ(List(pe).text, PatternText(0x300, 512));
}

TEST(DisasmEpListing, NeverPastTheEndOfTheFile) {
  // The section claims more raw data than the file holds.
  EXPECT_EQ(List(OneSection(0x400, 0x1000, 0x400 + 40)).text, PatternText(0x400, 40));
}

TEST(DisasmEpListing, NothingToShow) {
  // Entry point exactly at the end of the file: the address is known, no bytes.
  const Listed atEnd = List(OneSection(0x200, 0x1000, 0x400));
  EXPECT_EQ(atEnd.text, "");
  EXPECT_EQ(atEnd.start, 0x00401000u);

  // Entry point beyond the file, headers beyond the file.
  EXPECT_EQ(List(OneSection(0x200, 0x1000, 0x3F0)).start, 0x11111111u);
  PeImage hostile = OneSection(0x200, 0x1000, 0x800);
  hostile.lfanew = 0x7FFFFFF0;
  EXPECT_EQ(List(hostile).text, "");
  PeImage empty;
  empty.fileSize = 0;
  EXPECT_EQ(List(empty).text, "");

  // The 248 bytes of NT headers that the window copies reach past the zero
  // bytes after the file, though its entry point field does not.
  PeImage cut = OneSection(0x200, 0x40, 0x800);
  cut.sections = {};
  cut.sizeOfOptionalHeader = 0;
  cut.lfanew = 0x800 + 512 - 247;
  EXPECT_EQ(List(cut).start, 0x11111111u);
  cut.lfanew = 0x800 + 512 - 248;
  EXPECT_NE(List(cut).start, 0x11111111u);
}

TEST(DisasmEpListing, ReadsAFileOnDisk) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quillo_disasm_ep_" + std::to_string(::getpid()) + ".exe");
  const std::vector<unsigned char> image = OneSection(0x200, 0x1000, 0x800).Build();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());

  uint32_t start = 0;
  EXPECT_EQ(EpBytesTextOfFile(path.string(), start), PatternText(0x400, 0x200));
  EXPECT_EQ(start, 0x00401000u);
  std::filesystem::remove(path);

  start = 7;
  EXPECT_EQ(EpBytesTextOfFile(path.string(), start), "");
  EXPECT_EQ(start, 7u);
}

}  // namespace
}  // namespace quillo
