// Reading a PE file's headers the one way every entry-point reader does: the
// file's bytes followed by 512 zero bytes (ReadFileData puts them after a
// file), so that headers and a section table that run past a short file's
// end read as zeros, and nothing past those zeros is read. No signature
// words or machine type are checked. Only the fields the entry point needs
// are read, where they lie: a reader that holds a file's first bytes only
// fetches a header that lies further in, and never reads the whole file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillo {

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

// Where the headers are read from: a file of FileSize() bytes, then zeros.
class PeHeaderSource {
 public:
  explicit PeHeaderSource(uint64_t fileSize) : fileSize_(fileSize) {}
  virtual ~PeHeaderSource() = default;
  PeHeaderSource(const PeHeaderSource&) = delete;
  PeHeaderSource& operator=(const PeHeaderSource&) = delete;

  uint64_t FileSize() const { return fileSize_; }
  // `count` bytes from `offset`: the file's, and zeros for those of the 512
  // after its end. False when they reach past those zeros, or when reading
  // the file failed (Failed() tells which).
  bool Read(uint64_t offset, unsigned char* to, size_t count);
  bool Failed() const { return failed_; }

 protected:
  // Exactly `count` bytes of the file from `offset`, all inside the file.
  // False when reading fails.
  virtual bool ReadFile(uint64_t offset, unsigned char* to, size_t count) = 0;

 private:
  uint64_t fileSize_;
  bool failed_ = false;
};

// A file of `size` bytes in memory; the zero bytes after it need not be there.
class PeImageBytes final : public PeHeaderSource {
 public:
  PeImageBytes(const unsigned char* image, uint64_t size) : PeHeaderSource(size), image_(image) {}

 protected:
  bool ReadFile(uint64_t offset, unsigned char* to, size_t count) override;

 private:
  const unsigned char* image_;
};

enum class PeHeaderOutcome {
  Found,
  HeadersOutside,  // the NT headers up to the entry point field lie past the zero bytes
  TableOutside,    // the section table lies past the zero bytes
  EntryPastEnd,    // the entry point lies beyond the end of the file
  ReadFailed,      // the file could not be read
};

// How far reading the headers got, for telling the user what is wrong.
struct PeHeaderReading {
  PeHeaderOutcome outcome = PeHeaderOutcome::HeadersOutside;
  uint64_t ntHeaders = 0;  // once e_lfanew was read
  uint64_t tableEnd = 0;   // where the section table ends, once the file header was read
};

// Locates the entry point; `out` is set only when it is Found.
PeHeaderReading ReadPeHeaders(PeHeaderSource& source, PeEntryPoint& out);

// The same for a file image of `size` bytes in memory. False, leaving `out`
// as it was, when the entry point is not found.
bool LocateEntryPoint(const unsigned char* image, uint64_t size, PeEntryPoint& out);

}  // namespace quillo
