#include "scan/pe_probe.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "epsig/pe_fields.h"
#include "epsig/pe_headers.h"

namespace quillo::scan {

using pe::Read32;

namespace {

constexpr uint64_t FirstRead = 4096;
// Linkers put the PE header within the first few KiB; a file that starts
// with "MZ" but points further, past its own end, is taken for no program.
constexpr uint64_t PlausibleHeaderOffset = 0x10000;

// The file as the header reader sees it: its first few KiB read once (they
// hold the headers of nearly every file), a header further in read where it
// lies, so that a big file's headers cost a few small reads wherever they are.
class HeadFirstSource final : public PeHeaderSource {
 public:
  HeadFirstSource(ByteSource& source, uint64_t fileSize) : PeHeaderSource(fileSize), source_(source) {}
  bool ReadHead() {
    head_.resize(static_cast<size_t>(std::min(FileSize(), FirstRead)));
    return source_.ReadAt(0, head_.data(), head_.size()) == static_cast<long long>(head_.size());
  }
  bool StartsWithMz() const { return head_.size() >= 2 && head_[0] == 'M' && head_[1] == 'Z'; }

 protected:
  bool ReadFile(uint64_t offset, unsigned char* to, size_t count) override {
    if (offset + count <= head_.size()) {
      std::memcpy(to, head_.data() + offset, count);
      return true;
    }
    return source_.ReadAt(offset, to, count) == static_cast<long long>(count);
  }

 private:
  ByteSource& source_;
  std::vector<uint8_t> head_;
};

std::string Decimal(uint64_t n) { return std::to_string(n); }

// "MZ" with no "PE\0\0" where its header offset leads.
void SortOutNoPe(uint64_t fileSize, uint64_t nt, PeProbe& out) {
  if (fileSize < pe::DosHeaderSize) {
    out.kind = PeKind::Broken;
    out.problem = "truncated: the DOS header is cut short";
  } else if (nt + pe::OptionalHeaderAt > fileSize && nt < PlausibleHeaderOffset) {
    out.kind = PeKind::Broken;
    out.problem = "truncated: the PE header at offset " + Decimal(nt) + " lies past the end of the file";
  }  // otherwise a DOS, NE or LE program, or "MZ" by chance as in a text
}

// What the user should hear of headers that the file's end cuts short (they
// were read on as zeros); empty when they lie inside the file.
std::string HeadersPastEnd(const PeHeaderReading& reading, uint64_t fileSize) {
  if (reading.tableEnd > fileSize) return "truncated: the section table runs past the end of the file";
  if (reading.ntHeaders + pe::EntryPointAt + 4 > fileSize)
    return "truncated: the PE header at offset " + Decimal(reading.ntHeaders) + " runs past the end of the file";
  return std::string();
}

std::string SectionsPastEnd(const TPeSections& sections, uint64_t fileSize) {
  uint64_t rawEnd = 0;
  for (uint16_t i = 0; i < sections.count; ++i) {
    const TSectionHeader& section = sections.table[i];
    rawEnd = std::max(rawEnd, uint64_t{section.PointerToRawData} + section.SizeOfRawData);
  }
  if (rawEnd <= fileSize) return std::string();
  return "truncated: its sections end at " + Decimal(rawEnd) + " bytes, the file has " + Decimal(fileSize);
}

}  // namespace

bool ProbePe(ByteSource& source, uint64_t fileSize, PeProbe& out) {
  out = PeProbe();
  HeadFirstSource image(source, fileSize);
  if (!image.ReadHead()) return false;
  if (!image.StartsWithMz()) return true;
  unsigned char field[4];
  if (!image.Read(pe::LfanewOffset, field, sizeof field)) return false;  // inside the file or its zero bytes
  const uint64_t nt = Read32(field);
  if (!image.Read(nt, field, sizeof field) || Read32(field) != pe::PeSignature) {
    if (image.Failed()) return false;
    SortOutNoPe(fileSize, nt, out);
    return true;
  }
  out.kind = PeKind::Pe;

  PeEntryPoint ep;  // with this file's own section table: scanning threads read files at once
  const PeHeaderReading reading = ReadPeHeaders(image, ep);
  if (reading.outcome == PeHeaderOutcome::ReadFailed) return false;
  out.problem = HeadersPastEnd(reading, fileSize);
  if (reading.outcome != PeHeaderOutcome::Found) {
    if (out.problem.empty()) out.problem = "truncated or hostile: the entry point lies past the end of the file";
    return true;
  }
  if (ep.fileOffset >= fileSize) {
    out.problem = "truncated: the entry point is at the end of the file";
    return true;
  }
  out.hasEntryPoint = true;
  out.entryPoint = ep.fileOffset;
  if (out.problem.empty()) out.problem = SectionsPastEnd(ep.sections, fileSize);
  return true;
}

}  // namespace quillo::scan
