// Hand-made PE file images for the entry-point tests: a DOS header with its
// NT-header offset at 0x3C, the NT headers, the section table, and every
// other byte filled with a pattern that tells its file offset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillo::testpe {

// The byte that the image holds at `offset` wherever no header lies.
inline unsigned char PatternByte(uint64_t offset) { return static_cast<unsigned char>(offset * 7 + 3); }

// The signature text of `count` pattern bytes from `offset`.
inline std::string PatternText(uint64_t offset, uint64_t count) {
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  for (uint64_t i = 0; i < count; ++i) {
    const unsigned char b = PatternByte(offset + i);
    if (i) text.push_back(' ');
    text.push_back(hex[b >> 4]);
    text.push_back(hex[b & 15]);
  }
  return text;
}

// A file image as ReadFileData hands it over: the file's `size` bytes, then
// 512 zero bytes.
struct LoadedImage {
  std::vector<unsigned char> bytes;
  uint64_t size = 0;
  const unsigned char* data() const { return bytes.data(); }
};

inline LoadedImage Loaded(std::vector<unsigned char> file) {
  LoadedImage image;
  image.size = file.size();
  file.resize(file.size() + 512);
  image.bytes = std::move(file);
  return image;
}

struct Section {
  uint32_t virtualAddress;
  uint32_t sizeOfRawData;
  uint32_t pointerToRawData;
};

struct PeImage {
  uint64_t fileSize = 0x800;
  uint32_t lfanew = 0x80;
  uint16_t sizeOfOptionalHeader = 0xE0;
  uint32_t entryRva = 0x1000;
  uint64_t imageBase = 0x400000;  // 64 bits wide in a PE32+ image (magic 20Bh)
  uint32_t sizeOfHeaders = 0x400;
  std::vector<Section> sections;
  std::optional<uint16_t> numberOfSections;  // default: sections.size()
  uint16_t machine = 0x14C;
  uint16_t magic = 0x10B;
  // Written only when set; the pattern bytes stay there otherwise.
  std::optional<uint32_t> sizeOfImage;
  std::optional<uint32_t> directoryCount;  // NumberOfRvaAndSizes
  std::optional<uint32_t> relocRva, relocSize;

  std::vector<unsigned char> Build() const {
    std::vector<unsigned char> image(fileSize);
    for (uint64_t i = 0; i < fileSize; ++i) image[i] = PatternByte(i);
    auto put = [&](uint64_t at, uint64_t value, int width) {
      for (int i = 0; i < width; ++i)
        if (at + i < image.size()) image[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(0, 'M' | 'Z' << 8, 2);
    put(0x3C, lfanew, 4);
    put(lfanew, 'P' | 'E' << 8, 4);
    put(lfanew + 4, machine, 2);
    put(lfanew + 6, numberOfSections.value_or(static_cast<uint16_t>(sections.size())), 2);
    put(lfanew + 20, sizeOfOptionalHeader, 2);
    put(lfanew + 24, magic, 2);
    if (sizeOfImage) put(lfanew + 80, *sizeOfImage, 4);
    if (directoryCount) put(lfanew + 116, *directoryCount, 4);
    if (relocRva) put(lfanew + 160, *relocRva, 4);
    if (relocSize) put(lfanew + 164, *relocSize, 4);
    put(lfanew + 40, entryRva, 4);
    if (magic == 0x20B) put(lfanew + 48, imageBase, 8);
    else put(lfanew + 52, imageBase, 4);
    put(lfanew + 84, sizeOfHeaders, 4);
    uint64_t at = uint64_t{lfanew} + 24 + sizeOfOptionalHeader;
    for (const Section& s : sections) {
      for (int i = 0; i < 40; ++i) put(at + i, 0, 1);
      put(at, '.' | 's' << 8 | 'e' << 16 | 'c' << 24, 4);
      put(at + 12, s.virtualAddress, 4);
      put(at + 16, s.sizeOfRawData, 4);
      put(at + 20, s.pointerToRawData, 4);
      at += 40;
    }
    return image;
  }

  LoadedImage Load() const { return Loaded(Build()); }
};

}  // namespace quillo::testpe
