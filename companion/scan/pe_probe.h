// Telling a PE file from other files, and finding its entry point, from a
// few reads: the scanner never needs the whole file in memory for this. The
// headers are read as quillo epsig reads them (epsig/pe_headers.h), so both
// find the same entry point in a short or malformed file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillo::scan {

// Where the bytes come from: a file on disk, or an image in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `count` bytes from `offset`; returns how many (fewer only
  // at the end of the file), or -1 when reading fails.
  virtual long long ReadAt(uint64_t offset, uint8_t* to, size_t count) = 0;
};

enum class PeKind {
  NotPe,   // no "MZ", or no "PE\0\0" where the DOS header points: skipped quietly
  Broken,  // "MZ", but the PE header lies past the end of the file
  Pe,      // "MZ" and "PE\0\0": scanned
};

struct PeProbe {
  PeKind kind = PeKind::NotPe;
  bool hasEntryPoint = false;
  uint64_t entryPoint = 0;  // file offset, by the same reading as quillo epsig
  // Something wrong with the headers that the user should hear about
  // (truncated or hostile); empty when all is well.
  std::string problem;
};

// Reads the headers of a file of `fileSize` bytes. False when reading fails.
bool ProbePe(ByteSource& source, uint64_t fileSize, PeProbe& out);

}  // namespace quillo::scan
