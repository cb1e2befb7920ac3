#include "scan/pe_probe.h"

#include <algorithm>
#include <vector>

#include "epsig/pe_fields.h"
#include "epsig/pe_reader.h"

namespace quillo::scan {

using pe::Read16;
using pe::Read32;

namespace {

constexpr uint64_t FirstRead = 4096;
// Linkers put the PE header within the first few KiB; a file that starts
// with "MZ" but points further, past its own end, is taken for no program.
constexpr uint64_t PlausibleHeaderOffset = 0x10000;

bool ReadExactly(ByteSource& source, uint64_t offset, std::vector<uint8_t>& into, size_t count) {
  into.resize(count);
  return source.ReadAt(offset, into.data(), count) == static_cast<long long>(count);
}

std::string Decimal(uint64_t n) { return std::to_string(n); }

}  // namespace

bool ProbePe(ByteSource& source, uint64_t fileSize, PeProbe& out) {
  out = PeProbe();
  std::vector<uint8_t> head;
  if (!ReadExactly(source, 0, head, static_cast<size_t>(std::min(fileSize, FirstRead)))) return false;
  if (head.size() < 2 || head[0] != 'M' || head[1] != 'Z') return true;
  if (head.size() < pe::DosHeaderSize) {
    out.kind = PeKind::Broken;
    out.problem = "truncated: the DOS header is cut short";
    return true;
  }
  const uint64_t nt = Read32(head.data() + pe::LfanewOffset);
  if (nt + pe::OptionalHeaderAt > fileSize && nt >= PlausibleHeaderOffset) return true;  // "MZ" by chance, as in a text
  if (nt + pe::OptionalHeaderAt > fileSize) {
    out.kind = PeKind::Broken;
    out.problem = "truncated: the PE header at offset " + Decimal(nt) + " lies past the end of the file";
    return true;
  }
  std::vector<uint8_t> fileHeader;
  if (!ReadExactly(source, nt, fileHeader, pe::OptionalHeaderAt)) return false;
  if (Read32(fileHeader.data()) != pe::PeSignature) return true;  // a DOS, NE or LE program
  out.kind = PeKind::Pe;

  const uint64_t sectionCount =
      std::min<uint16_t>(Read16(fileHeader.data() + pe::NumberOfSectionsAt), MaxSectionCount);
  const uint64_t tableEnd = nt + pe::OptionalHeaderAt + Read16(fileHeader.data() + pe::SizeOfOptionalHeaderAt) +
                            sectionCount * pe::SectionHeaderSize;
  const uint64_t wanted = std::max(tableEnd, nt + pe::SizeOfHeadersAt + 4);
  if (wanted > MaxHeaderBytes) {
    out.problem = "hostile headers: they reach " + Decimal(wanted) + " bytes into the file; entry point not read";
    return true;
  }
  if (wanted > head.size() && !ReadExactly(source, 0, head, static_cast<size_t>(std::min(wanted, fileSize))))
    return false;

  PeEntryPoint ep;  // with this file's own section table: scanning threads read files at once
  if (!LocateEntryPointInHead(head.data(), head.size(), fileSize, ep)) {
    out.problem = tableEnd > fileSize ? "truncated: the section table runs past the end of the file"
                                      : "truncated or hostile: the entry point lies past the end of the file";
    return true;
  }
  if (ep.fileOffset >= fileSize) {
    out.problem = "truncated: the entry point is at the end of the file";
    return true;
  }
  out.hasEntryPoint = true;
  out.entryPoint = ep.fileOffset;
  uint64_t rawEnd = 0;
  for (uint16_t i = 0; i < ep.sections.count; ++i) {
    const TSectionHeader& section = ep.sections.table[i];
    rawEnd = std::max(rawEnd, uint64_t{section.PointerToRawData} + section.SizeOfRawData);
  }
  if (rawEnd > fileSize)
    out.problem = "truncated: its sections end at " + Decimal(rawEnd) + " bytes, the file has " + Decimal(fileSize);
  return true;
}

}  // namespace quillo::scan
