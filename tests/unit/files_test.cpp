// The file helpers, on the native implementation (the Windows one is driven
// by the GUI tests through saves, loads and imports).
#include "support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "support/tracked.h"

using namespace quillo;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillo-files-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override {
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder_);
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }
  std::string Make(const char* name, size_t size) const {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return bytes;
  }
  std::string folder_;
};

}  // namespace

TEST_F(FilesTest, ReadFileDataHonoursLimitAndOffset) {
  const std::string small = Make("small", 300);
  const std::string large = Make("large", 5000);
  struct Case { const char* file; uint64_t offset, limit, want; } cases[] = {
      {"small", 0, 1000, 300}, {"large", 0, 1000, 1000}, {"large", 0, 0, 5000},
      {"large", 4990, 0, 10},  {"large", 100, 50, 50},   {"small", 0, 0, 300},
  };
  for (const auto& c : cases) {
    FileData data = ReadFileData(Path(c.file), c.offset, c.limit);
    ASSERT_TRUE(data.block) << c.file;
    EXPECT_EQ(data.count, c.want) << c.file << " offset " << c.offset << " limit " << c.limit;
    const std::string& source = std::string(c.file) == "small" ? small : large;
    EXPECT_EQ(std::string(data.block.get(), data.count), source.substr(c.offset, c.want));
    for (int i = 0; i < 512; ++i) ASSERT_EQ(data.block.get()[data.count + i], 0) << "zero tail";
  }
  EXPECT_FALSE(ReadFileData(Path("missing"), 0, 0).block);
  EXPECT_FALSE(ReadFileData(folder_, 0, 0).block);
}

TEST(ReadBlockSize, RefusesWhatTheAddressSpaceCannotHold) {
  constexpr uint64_t k4G = uint64_t{1} << 32;
  struct Case {
    uint64_t dataSize;
    unsigned bits;
    bool fits;
    uint64_t block;
  } cases[] = {
      {0, 32, true, 512},
      {300, 32, true, 812},
      {k4G - 513, 32, true, k4G - 1},  // the largest that a 32-bit build can hold
      {k4G - 512, 32, false, 0},       // its block would need 4 GiB
      {k4G, 32, false, 0},
      {k4G + 100, 32, false, 0},  // cut to 32 bits this would have asked for a 612-byte block
      {k4G + 100, 64, true, k4G + 612},
      {UINT64_MAX - 512, 64, true, UINT64_MAX},
      {UINT64_MAX - 511, 64, false, 0},
      {UINT64_MAX, 64, false, 0},
      {511, 10, true, 1023},
      {0, 9, false, 0},  // the zero bytes alone do not fit below 511
  };
  for (const Case& c : cases) {
    uint64_t block = 7;
    EXPECT_EQ(ReadBlockSize(c.dataSize, c.bits, block), c.fits) << c.dataSize << " in " << c.bits << " bits";
    EXPECT_EQ(block, c.fits ? c.block : 7) << c.dataSize << " in " << c.bits << " bits";
  }
}

TEST_F(FilesTest, ReadFileDataRefusesAFileBeyondTheAddressSpace) {
  // A sparse file of 4 GiB + 100 bytes takes no room on the disk.
  const std::string path = Path("huge");
  std::ofstream(path, std::ios::binary).close();
  std::error_code error;
  std::filesystem::resize_file(path, (uint64_t{1} << 32) + 100, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  const FileData data = ReadFileData(path, 0, 0, 32);
  EXPECT_FALSE(data.block);
  EXPECT_EQ(data.count, 0u);
  EXPECT_TRUE(data.tooLarge);
  // Its first bytes fit, and a file that is merely missing is not too large.
  const FileData start = ReadFileData(path, 0, 100, 32);
  EXPECT_TRUE(start.block);
  EXPECT_EQ(start.count, 100u);
  EXPECT_FALSE(start.tooLarge);
  EXPECT_FALSE(ReadFileData(Path("missing"), 0, 0, 32).tooLarge);
}

TEST_F(FilesTest, ReadOnlyFilesAreReadAndStayReadOnly) {
  Make("ro", 10);
  ASSERT_TRUE(SetReadOnly(Path("ro"), true));
  EXPECT_EQ(ReadFileText(Path("ro"), 0), "abcdefghij");
  EXPECT_TRUE(IsReadOnly(Path("ro")));
  EXPECT_TRUE(RemoveFile(Path("ro")));  // made writable first
  EXPECT_FALSE(IsFile(Path("ro")));
  EXPECT_TRUE(RemoveFile(Path("ro")));  // nothing left: true
}

TEST_F(FilesTest, CopyFileOverRefusesItselfAndReplacesTheTarget) {
  Make("a", 40);
  EXPECT_FALSE(CopyFileOver(Path("a"), Path("a")));
  EXPECT_EQ(GetFileSize64(Path("a")), 40);
  Make("b", 7);
  EXPECT_TRUE(CopyFileOver(Path("a"), Path("b")));
  EXPECT_EQ(ReadFileText(Path("b"), 0), ReadFileText(Path("a"), 0));
  EXPECT_FALSE(CopyFileOver(Path("missing"), Path("b")));
  EXPECT_FALSE(IsFile(Path("b")));  // the target is removed before copying
  EXPECT_EQ(GetFileSize64(Path("missing")), -1);
}

TEST_F(FilesTest, WriteFileDataReplacesWholeOrLeavesTheFileAlone) {
  Make("db", 20);
  EXPECT_FALSE(WriteFileData("x", 0, Path("db")));
  EXPECT_EQ(GetFileSize64(Path("db")), 20);  // size 0 writes nothing
  EXPECT_TRUE(WriteFileData("new text", 8, Path("db")));
  EXPECT_EQ(ReadFileText(Path("db"), 0), "new text");
  EXPECT_FALSE(IsFile(Path("db") + ".new~"));
  // A folder in the way of the temporary file: the write fails, the file stays.
  std::filesystem::create_directory(Path("db") + ".new~");
  EXPECT_FALSE(WriteFileData("other", 5, Path("db")));
  EXPECT_EQ(ReadFileText(Path("db"), 0), "new text");
}

TEST_F(FilesTest, LineReaderSplitsAtLineFeedsDropsCarriageReturnsAndStopsAtEof) {
  std::ofstream(Path("lines"), std::ios::binary) << "one\r\ntw\ro\n\nlast" << '\x1A' << "hidden\n";
  LineReader reader(Path("lines"));
  ASSERT_TRUE(reader.ok());
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
  EXPECT_EQ(reader.mark(), TextMark::None);
  EXPECT_FALSE(LineReader(Path("missing")).ok());
}

// Lines of every length, CR bytes anywhere and a 0x1A far into the text: the
// reader's buffer ends in the middle of lines, of CR runs and next to LFs.
TEST_F(FilesTest, LineReaderSplitsLinesThatCrossItsBuffer) {
  std::mt19937 random(3);
  std::string text;
  while (text.size() < 300000) {
    const size_t length = random() % 4 == 0 ? random() % 70000 : random() % 40;
    for (size_t i = 0; i < length; ++i) text += random() % 9 == 0 ? '\r' : static_cast<char>('a' + random() % 26);
    text += '\n';
  }
  text.insert(200001, 1, '\x1A');
  std::ofstream(Path("long"), std::ios::binary) << text;
  std::vector<std::string> expected(1);  // split the plain way
  for (size_t i = 0; i < 200001; ++i) {
    if (text[i] == '\n') expected.emplace_back();
    else if (text[i] != '\r') expected.back() += text[i];
  }
  LineReader reader(Path("long"));
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  EXPECT_EQ(lines.size(), expected.size());
  EXPECT_TRUE(lines == expected);
}

TEST_F(FilesTest, LineReaderSkipsAUtf8MarkAtTheVeryStartOnly) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    std::string bytes;
    TextMark mark;
    std::vector<std::string> lines;
  } cases[] = {
      {mark + "[A]\r\n" + mark + "x\n", TextMark::Utf8, {"[A]", mark + "x"}},  // later marks are text
      {mark, TextMark::Utf8, {}},
      {"\r" + mark + "[A]\n", TextMark::None, {mark + "[A]"}},  // not at the very start
      {std::string("\xFF\xFE[\0A\0", 6), TextMark::Utf16Le, {std::string("\xFF\xFE[\0A\0", 6)}},
      {std::string("\xFE\xFF\0[", 4), TextMark::Utf16Be, {std::string("\xFE\xFF\0[", 4)}},
      {"\xEF\xBB", TextMark::None, {"\xEF\xBB"}},
      {"", TextMark::None, {}},
  };
  for (const Case& c : cases) {
    std::ofstream(Path("marked"), std::ios::binary) << c.bytes;
    LineReader reader(Path("marked"));
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(reader.mark(), c.mark) << c.bytes;
    std::vector<std::string> lines;
    for (std::string line; reader.Next(line);) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.bytes;
  }
}

TEST(TrackedBlocks, AreZeroedListedAndFreedOnce) {
  const size_t before = TrackedBlockCount();
  EXPECT_EQ(TrackedAlloc(0), nullptr);
  char* small = static_cast<char*>(TrackedAlloc(100));
  char* large = static_cast<char*>(TrackedAlloc(100000));
  ASSERT_TRUE(small && large);
  EXPECT_EQ(small[99], 0);
  EXPECT_EQ(large[99999], 0);
  EXPECT_EQ(TrackedBlockCount(), before + 2);
  TrackedFree(small);
  TrackedFree(small);  // not listed any more: ignored
  int local = 0;
  TrackedFree(&local);  // never handed out: ignored
  TrackedFree(nullptr);
  EXPECT_EQ(TrackedBlockCount(), before + 1);
  TrackedFree(large);
  EXPECT_EQ(TrackedBlockCount(), before);
}
