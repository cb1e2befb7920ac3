/*
 * Reads a PE image's headers through a source that serves the file's bytes followed by zeros, and
 * maps the entry point's address to a file offset. ReadPeHeaders reads e_lfanew, the NT headers up
 * to AddressOfEntryPoint and the section table, then ImageBase and SizeOfHeaders. Each step that
 * cannot be read stops with an outcome, which Stopped turns into ReadFailed once the source has
 * failed. PeHeaderSource::Read does the bounds check and zero-filling for every read, so
 * subclasses such as PeImageBytes copy in-file bytes only.
 */
#include "epsig/pe_headers.h"

#include <algorithm>
#include <cstring>

#include "epsig/pe_fields.h"
#include "support/files.h"

namespace quillo {

using namespace pe;

namespace {

// The bytes of a file image that may be read: the file and its zero bytes.
uint64_t Readable(uint64_t size) { return size > UINT64_MAX - ZeroTailBytes ? UINT64_MAX : size + ZeroTailBytes; }

// A 32-bit field, or 0 when it lies past the zero bytes.
uint32_t Read32Or0(PeHeaderSource& source, uint64_t offset) {
  unsigned char field[4];
  // A failed file read also sets the source's failure flag, which ReadPeHeaders checks after its
  // last two fields.
  return source.Read(offset, field, sizeof field) ? Read32(field) : 0;
}

PeHeaderReading Stopped(const PeHeaderSource& source, PeHeaderReading reading, PeHeaderOutcome outcome) {
  reading.outcome = source.Failed() ? PeHeaderOutcome::ReadFailed : outcome;
  return reading;
}

// Reads `count` entries of the section table at `table` into `sections`.
bool ReadSectionTable(PeHeaderSource& source, uint64_t table, uint16_t count, TPeSections& sections) {
  std::array<unsigned char, MaxSectionCount * SectionHeaderSize> bytes;
  // The buffer holds MaxSectionCount entries, and the caller clamps `count` to that.
  // `sections.count` is set only after the whole table has been read.
  if (!source.Read(table, bytes.data(), static_cast<size_t>(count * SectionHeaderSize))) return false;
  sections.count = count;
  for (uint16_t i = 0; i < count; ++i) {
    const unsigned char* h = bytes.data() + i * SectionHeaderSize;
    sections.table[i] = TSectionHeader{Read32(h + 12), Read32(h + 16), Read32(h + 20)};
  }
  return true;
}

}  // namespace

bool PeHeaderSource::Read(uint64_t offset, unsigned char* to, size_t count) {
  // A failure is sticky: after one failed file read, every later Read returns false.
  if (failed_ || !Inside(offset, count, Readable(fileSize_))) return false;
  // Example: for a 100-byte file, a read of 8 bytes at offset 96 takes 4 bytes from the file and
  // zero-fills the other 4.
  const size_t inFile = offset >= fileSize_ ? 0 : static_cast<size_t>(std::min<uint64_t>(count, fileSize_ - offset));
  if (inFile > 0 && !ReadFile(offset, to, inFile)) {
    failed_ = true;
    return false;
  }
  std::memset(to + inFile, 0, count - inFile);
  return true;
}

bool PeImageBytes::ReadFile(uint64_t offset, unsigned char* to, size_t count) {
  std::memcpy(to, image_ + offset, count);
  return true;
}

uint32_t RvaToOffset(const TPeSections& sections, uint32_t rva) {
  // Sections are tried in table order, and the first that fits wins. For example, with
  // optionalHeaderSize E0h the floor is 160h, so a section at VirtualAddress 1000h with raw data
  // at 400h and size 200h maps RVA 1010h to 410h.
  if (rva <= 0x40 || sections.count == 0) return rva;
  const uint32_t headerFloor = static_cast<uint32_t>(sections.optionalHeaderSize) + 128;
  for (uint16_t i = 0; i < sections.count && i < MaxSectionCount; ++i) {
    const TSectionHeader& s = sections.table[i];
    if (s.PointerToRawData == 0 || s.VirtualAddress > rva) continue;
    // Raw data this low is taken to start at file offset 0, with no upper bound.
    if (s.PointerToRawData < headerFloor) return rva - s.VirtualAddress;
    // The 64-bit sum keeps VirtualAddress plus SizeOfRawData from wrapping.
    if (static_cast<uint64_t>(rva) < static_cast<uint64_t>(s.VirtualAddress) + s.SizeOfRawData)
      return rva - s.VirtualAddress + s.PointerToRawData;
  }
  return rva;
}

PeHeaderReading ReadPeHeaders(PeHeaderSource& source, PeEntryPoint& out) {
  PeHeaderReading reading;
  unsigned char lfanew[4];
  if (!source.Read(LfanewOffset, lfanew, sizeof lfanew)) return Stopped(source, reading, PeHeaderOutcome::HeadersOutside);
  reading.ntHeaders = Read32(lfanew);
  const uint64_t nt = reading.ntHeaders;
  unsigned char headers[EntryPointAt + 4];  // the file header and the optional header up to the entry point
  if (!source.Read(nt, headers, sizeof headers)) return Stopped(source, reading, PeHeaderOutcome::HeadersOutside);

  PeEntryPoint found;
  const uint16_t declared = Read16(headers + NumberOfSectionsAt);
  const uint16_t count = std::min(declared, MaxSectionCount);
  found.sections.optionalHeaderSize = Read16(headers + SizeOfOptionalHeaderAt);
  const uint64_t table = nt + OptionalHeaderAt + found.sections.optionalHeaderSize;
  // tableEnd is recorded before the table is read, so a TableOutside result can still say where
  // the table would end.
  reading.tableEnd = table + count * SectionHeaderSize;
  if (!ReadSectionTable(source, table, count, found.sections))
    return Stopped(source, reading, PeHeaderOutcome::TableOutside);

  found.ntHeaders = nt;
  found.entryRva = Read32(headers + EntryPointAt);
  found.fileOffset = RvaToOffset(found.sections, found.entryRva);
  // An offset equal to the file size passes; EntryPointBytesText then has no bytes to take rather
  // than a wrapped count.
  if (found.fileOffset > source.FileSize()) return Stopped(source, reading, PeHeaderOutcome::EntryPastEnd);
  // The low half of a PE32+ image's 64-bit ImageBase (little-endian).
  const bool pe32Plus = Read16(headers + MagicAt) == Pe32PlusMagic;
  found.imageBase = Read32Or0(source, nt + (pe32Plus ? ImageBase64At : ImageBaseAt));
  found.sizeOfHeaders = Read32Or0(source, nt + SizeOfHeadersAt);
  if (source.Failed()) return Stopped(source, reading, PeHeaderOutcome::ReadFailed);
  out = found;
  reading.outcome = PeHeaderOutcome::Found;
  return reading;
}

bool LocateEntryPoint(const unsigned char* image, uint64_t size, PeEntryPoint& out) {
  if (!image) return false;
  PeImageBytes source(image, size);
  return ReadPeHeaders(source, out).outcome == PeHeaderOutcome::Found;
}

}  // namespace quillo
