/*
 * Produces the signature text of the bytes at a PE image's entry point for the disassembly
 * window's file mode. EpBytesTextOfFile reads the whole file and passes its bytes to EpBytesText,
 * which locates the entry point, chooses how many bytes to take and formats them.
 */
#include "disasm/ep_listing.h"

#include "epsig/pe_reader.h"
#include "support/files.h"

namespace quillo {

namespace {

// The window keeps a copy of this many bytes of the NT headers.
constexpr uint64_t NtHeadersCopied = 248;

}  // namespace

std::string EpBytesText(const unsigned char* image, uint64_t size, uint32_t& startAddress) {
  PeEntryPoint ep;
  if (!LocateEntryPoint(image, size, ep)) return std::string();
  // Rejects an image whose NT headers start less than 248 bytes before the end of the zero tail,
  // the span the window copies.
  if (ep.ntHeaders > size + ZeroTailBytes - NtHeadersCopied) return std::string();
  startAddress = ep.imageBase + ep.entryRva;

  // SizeOfHeaders bytes when no section holds the entry point. Example: raw data from 0x400 to
  // 0x1400 and the entry point at file offset 0x1000 give 0x400 bytes, cut to 512 below.
  uint64_t count = ep.sizeOfHeaders;
  const TPeSections& sections = ep.sections;
  // Reads at most MaxSectionCount entries, whatever count the headers claim.
  for (uint16_t i = 0; i < sections.count && i < MaxSectionCount; ++i) {
    const uint64_t start = sections.table[i].PointerToRawData;
    const uint64_t end = start + sections.table[i].SizeOfRawData;
    if (start <= ep.fileOffset && ep.fileOffset < end) {
      count = end - ep.fileOffset;
      break;
    }
  }
  if (ep.fileOffset + count > size) count = size - ep.fileOffset;
  // An entry point at the very end of the file leaves nothing to list.
  if (count == 0) return std::string();
  if (count > MaxEpListingBytes) count = MaxEpListingBytes;
  return EntryPointBytesText(image, size, count);
}

std::string EpBytesTextOfFile(const std::string& path, uint32_t& startAddress) {
  if (!IsFile(path)) return std::string();
  const FileData data = ReadFileData(path, 0, 0);  // freed on every path by its owner
  if (!data.block) return std::string();
  return EpBytesText(data.bytes(), data.count, startAddress);
}

}  // namespace quillo
