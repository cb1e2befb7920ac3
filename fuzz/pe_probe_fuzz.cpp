// A file of any bytes as the scanner's PE probe sees it, read through a
// source that may fail at a read the input chooses. A probe never claims
// success over a failed read, never places the entry point outside the
// file, and finds the entry point where quillo epsig finds it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "epsig/pe_reader.h"
#include "scan/pe_probe.h"
#include "support/files.h"

using namespace quillo;

namespace {

// The file in memory; the read numbered `failAt` (from 0) fails.
class MemorySource : public scan::ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size, int failAt) : data_(data), size_(size), failAt_(failAt) {}

  long long ReadAt(uint64_t offset, uint8_t* to, size_t count) override {
    if (reads_++ == failAt_) {
      failed_ = true;
      return -1;
    }
    if (offset >= size_) return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, size_ - offset));
    if (n) std::memcpy(to, data_ + offset, n);
    return static_cast<long long>(n);
  }
  bool failed() const { return failed_; }

 private:
  const uint8_t* data_;
  size_t size_;
  int failAt_;
  int reads_ = 0;
  bool failed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the failing read (most values: none); the rest is the file.
  const int failAt = data[0] < 4 ? data[0] : -1;
  const uint8_t* file = data + 1;
  const size_t fileSize = size - 1;

  MemorySource source(file, fileSize, failAt);
  scan::PeProbe probe;
  const bool read = scan::ProbePe(source, fileSize, probe);
  if (read == source.failed()) std::abort();
  if (!read) return 0;

  if (probe.kind != scan::PeKind::Pe && probe.hasEntryPoint) std::abort();
  if (probe.kind == scan::PeKind::Broken && probe.problem.empty()) std::abort();
  if (probe.kind == scan::PeKind::NotPe && !probe.problem.empty()) std::abort();  // skipped quietly
  if (!probe.hasEntryPoint) return 0;
  if (probe.entryPoint >= fileSize) std::abort();

  // The whole file as ReadFileData gives it: the bytes, then zeros.
  std::vector<unsigned char> image(file, file + fileSize);
  image.resize(fileSize + ZeroTailBytes);
  PeEntryPoint ep;
  if (!LocateEntryPoint(image.data(), fileSize, ep) || ep.fileOffset != probe.entryPoint) std::abort();
  return 0;
}
