// Reading the bytes at a PE file's entry point. The reader trusts the file's
// headers (no signature words or machine type are checked). A file image is
// the file's bytes followed by the 512 zero bytes that ReadFileData puts after
// them: the headers and the section table may lie partly or wholly in those
// zeros (a short file reads as if zero-filled), and no read goes past them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

constexpr uint64_t DefaultEpSigBytes = 120;
constexpr uint64_t MaxEpSigBytes = 1000;

// The fields of one 40-byte section header that the mapping uses.
struct TSectionHeader {
  uint32_t VirtualAddress = 0;    // offset 12
  uint32_t SizeOfRawData = 0;     // offset 16
  uint32_t PointerToRawData = 0;  // offset 20
};

constexpr uint16_t MaxSectionCount = 96;

// A file's section table as the mapping of addresses to file offsets reads
// it: only the first `count` entries are meaningful.
struct TPeSections {
  std::array<TSectionHeader, MaxSectionCount> table{};
  uint16_t count = 0;
  uint16_t optionalHeaderSize = 0;  // SizeOfOptionalHeader of the same file
};

// The file offset of a relative virtual address, by the section table of
// the file it belongs to.
uint32_t RvaToOffset(const TPeSections& sections, uint32_t rva);

// What the headers of one file image say about its entry point. Each reader
// gets its file's own section table with it, so that readers on several
// threads, or of several files in turn, never see another file's table.
struct PeEntryPoint {
  uint64_t ntHeaders = 0;      // file offset of the NT headers
  uint32_t fileOffset = 0;     // RvaToOffset of AddressOfEntryPoint
  uint32_t entryRva = 0;       // AddressOfEntryPoint
  // ImageBase: NT headers + 52, or for a PE32+ image (magic 20Bh) the low 32
  // bits of its 64-bit field at NT headers + 48. 0 when past the zero bytes.
  uint32_t imageBase = 0;
  uint32_t sizeOfHeaders = 0;  // SizeOfHeaders (NT headers + 84); 0 when past the zero bytes
  TPeSections sections;        // the file's section table (SectionTable, SectionCount)
};

// Locates the entry point in a file image of `size` bytes (followed by the
// 512 zero bytes). False, leaving `out` as it was, when the NT headers up to
// the entry point field, or the section table, reach past the zero bytes, or
// the entry point lies beyond the end of the file.
bool LocateEntryPoint(const unsigned char* image, uint64_t size, PeEntryPoint& out);
// The same for a file of `fileSize` bytes of which only the first `headSize`
// are at `head`, with no zero bytes after them: enough when they hold the
// headers and the section table (a scan reads a huge file's headers without
// reading the file).
bool LocateEntryPointInHead(const unsigned char* head, uint64_t headSize, uint64_t fileSize, PeEntryPoint& out);

// Up to `count` bytes from the entry point as signature text ("55 8B EC"),
// never past the end of the file; empty on any failure or when no byte is left.
std::string EntryPointBytesText(const unsigned char* image, uint64_t size, uint64_t count);

// The same for a file on disk; empty when the path is no readable file.
std::string EpSigOfFile(const std::string& path, uint64_t count);

// Value as upper-case hexadecimal of exactly `digits` characters (low digits kept).
std::string HexFixed(uint32_t value, uint8_t digits);

// The byte count asked for by the Len field: only its digits count; empty or
// digitless text gives DefaultEpSigBytes; above MaxEpSigBytes it is cut to
// that and `reduced` tells the caller to warn.
struct EpSigLength {
  uint64_t count = DefaultEpSigBytes;
  bool reduced = false;
};
EpSigLength EpSigLengthFromText(std::string_view lenText);

inline constexpr const char* EpSigReducedWarning =
    "Signature size has been reduced to 1000 bytes, which is the maximum!";

}  // namespace quillo
