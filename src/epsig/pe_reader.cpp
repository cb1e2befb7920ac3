#include "epsig/pe_reader.h"

#include "epsig/pe_fields.h"
#include "support/files.h"
#include "support/text.h"

namespace quillo {

using namespace pe;

namespace {

// The bytes of a file image that may be read: the file and its zero bytes.
uint64_t Readable(uint64_t size) { return size > UINT64_MAX - ZeroTailBytes ? UINT64_MAX : size + ZeroTailBytes; }

// Reads the section table of the headers in the first `readable` bytes at
// `image` into `sections`; false when the headers or the table lie outside.
bool ReadSectionTable(const unsigned char* image, uint64_t readable, TPeSections& sections) {
  if (!Inside(LfanewOffset, 4, readable)) return false;
  const uint64_t nt = Read32(image + LfanewOffset);
  if (!Inside(nt, EntryPointAt + 4, readable)) return false;

  const uint16_t declared = Read16(image + nt + NumberOfSectionsAt);
  const uint16_t count = declared > MaxSectionCount ? MaxSectionCount : declared;
  const uint16_t optionalSize = Read16(image + nt + SizeOfOptionalHeaderAt);
  const uint64_t table = nt + OptionalHeaderAt + optionalSize;
  if (!Inside(table, count * SectionHeaderSize, readable)) return false;

  sections.count = count;
  sections.optionalHeaderSize = optionalSize;
  for (uint16_t i = 0; i < count; ++i) {
    const unsigned char* h = image + table + i * SectionHeaderSize;
    sections.table[i] = TSectionHeader{Read32(h + 12), Read32(h + 16), Read32(h + 20)};
  }
  return true;
}

// The entry point of headers whose section table `found.sections` holds.
bool ReadEntryPoint(const unsigned char* image, uint64_t readable, uint64_t fileSize, PeEntryPoint& found) {
  const uint64_t nt = Read32(image + LfanewOffset);
  found.ntHeaders = nt;
  found.entryRva = Read32(image + nt + EntryPointAt);
  found.fileOffset = RvaToOffset(found.sections, found.entryRva);
  if (found.fileOffset > fileSize) return false;
  // The low half of a PE32+ image's 64-bit ImageBase (little-endian).
  const bool pe32Plus = Read16(image + nt + MagicAt) == Pe32PlusMagic;
  found.imageBase = Read32Or0(image, readable, nt + (pe32Plus ? ImageBase64At : ImageBaseAt));
  found.sizeOfHeaders = Read32Or0(image, readable, nt + SizeOfHeadersAt);
  return true;
}

bool LocateIn(const unsigned char* image, uint64_t readable, uint64_t fileSize, PeEntryPoint& out) {
  PeEntryPoint found;
  if (!image || !ReadSectionTable(image, readable, found.sections) ||
      !ReadEntryPoint(image, readable, fileSize, found))
    return false;
  out = found;
  return true;
}

}  // namespace

uint32_t RvaToOffset(const TPeSections& sections, uint32_t rva) {
  if (rva <= 0x40 || sections.count == 0) return rva;
  const uint32_t headerFloor = static_cast<uint32_t>(sections.optionalHeaderSize) + 128;
  for (uint16_t i = 0; i < sections.count && i < MaxSectionCount; ++i) {
    const TSectionHeader& s = sections.table[i];
    if (s.PointerToRawData == 0 || s.VirtualAddress > rva) continue;
    // Raw data this low is taken to start at file offset 0, with no upper bound.
    if (s.PointerToRawData < headerFloor) return rva - s.VirtualAddress;
    if (static_cast<uint64_t>(rva) < static_cast<uint64_t>(s.VirtualAddress) + s.SizeOfRawData)
      return rva - s.VirtualAddress + s.PointerToRawData;
  }
  return rva;
}

bool LocateEntryPoint(const unsigned char* image, uint64_t size, PeEntryPoint& out) {
  return LocateIn(image, Readable(size), size, out);
}

bool LocateEntryPointInHead(const unsigned char* head, uint64_t headSize, uint64_t fileSize, PeEntryPoint& out) {
  return headSize <= fileSize && LocateIn(head, headSize, fileSize, out);
}

std::string EntryPointBytesText(const unsigned char* image, uint64_t size, uint64_t count) {
  PeEntryPoint ep;
  if (!LocateEntryPoint(image, size, ep)) return std::string();
  const uint64_t available = size - ep.fileOffset;
  if (count > available) count = available;
  std::string text;
  text.reserve(static_cast<size_t>(count) * 3);
  for (uint64_t i = 0; i < count; ++i) {
    if (i) text.push_back(' ');
    text += HexFixed(image[ep.fileOffset + i], 2);
  }
  return text;
}

std::string EpSigOfFile(const std::string& path, uint64_t count) {
  if (!IsFile(path)) return std::string();
  const FileData data = ReadFileData(path, 0, 0);
  if (!data.block) return std::string();
  return EntryPointBytesText(data.bytes(), data.count, count);
}

std::string HexFixed(uint32_t value, uint8_t digits) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text(digits, '0');
  for (size_t pos = text.size(); pos > 0 && value != 0; --pos, value /= 16) text[pos - 1] = hex[value % 16];
  return text;
}

EpSigLength EpSigLengthFromText(std::string_view lenText) {
  EpSigLength length;
  if (lenText.empty()) return length;
  const int64_t asked =
      StrToInt64Or(KeepChars(lenText, "0123456789"), static_cast<int64_t>(DefaultEpSigBytes));
  length.count = static_cast<uint64_t>(asked);
  if (length.count > MaxEpSigBytes) {
    length.count = MaxEpSigBytes;
    length.reduced = true;
  }
  return length;
}

}  // namespace quillo
