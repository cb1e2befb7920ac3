/*
 * Scans one file, or an image held in memory, for signature hits through a common byte source.
 * Scan and ScanImage fill in the size and pass the source to ScanSource. ScanSource takes the
 * file's kind from ProbePe and matches the entry-point signatures against the bytes at the entry
 * point. It then runs the deep scan over the whole source, piece by piece. Both passes append to
 * the same hit list, which is sorted at the end. The window buffer is a member that both passes
 * reuse, for every file.
 */
#include "scan/file_scan.h"

#include <algorithm>
#include <cstring>

#include "support/files.h"

namespace quillo::scan {

namespace {

class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path) : handle_(OpenForRead(path)) {}
  ~FileSource() override {
    if (handle_) CloseHandleOf(handle_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  bool ok() const { return handle_ != nullptr; }

  long long ReadAt(uint64_t offset, uint8_t* to, size_t count) override {
    // It seeks only when the offset differs from where the last read stopped, so the deep scan's
    // sequential pieces are read without seeking.
    if (offset != position_) {
      if (!SeekTo(handle_, offset)) return -1;
      position_ = offset;
    }
    size_t done = 0;
    while (done < count) {
      const long long n = ReadSome(handle_, reinterpret_cast<char*>(to + done), count - done);
      if (n < 0) return -1;
      // A zero read marks the end of the file. The short count goes back to the caller, and a
      // later read past the end returns 0, which ReadThrough takes as the end.
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    position_ += done;
    return static_cast<long long>(done);
  }

 private:
  void* handle_;
  uint64_t position_ = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* image, uint64_t size) : image_(image), size_(size) {}
  long long ReadAt(uint64_t offset, uint8_t* to, size_t count) override {
    // Reads at or past the image's end return 0, the same end signal that a file gives.
    if (offset >= size_) return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, size_ - offset));
    std::memcpy(to, image_ + offset, n);
    return static_cast<long long>(n);
  }

 private:
  const uint8_t* image_;
  uint64_t size_;
};

bool ByOffsetThenSig(const SigHit& a, const SigHit& b) {
  return a.offset != b.offset ? a.offset < b.offset : a.sig < b.sig;
}

}  // namespace

FileScanner::FileScanner(const SigMatcher& matcher, size_t pieceBytes)
    : matcher_(matcher), deep_(matcher), pieceBytes_(std::max<size_t>(pieceBytes, 1)) {}

FileScan FileScanner::Scan(const std::string& path) {
  FileScan result;
  if (!IsFile(path)) {
    result.problem = "cannot be read: no such file";
    return result;
  }
  const int64_t size = GetFileSize64(path);
  FileSource source(path);
  if (!source.ok() || size < 0) {
    result.problem = "cannot be opened for reading";
    return result;
  }
  result.size = static_cast<uint64_t>(size);
  ScanSource(source, result);
  return result;
}

FileScan FileScanner::ScanImage(const uint8_t* image, uint64_t size) {
  FileScan result;
  result.size = size;
  MemorySource source(image, size);
  ScanSource(source, result);
  return result;
}

void FileScanner::ScanSource(ByteSource& source, FileScan& result) {
  PeProbe probe;
  if (!ProbePe(source, result.size, probe)) {
    result.kind = FileKind::Unreadable;
    result.problem = "reading its headers failed";
    return;
  }
  result.problem = probe.problem;
  if (probe.kind == PeKind::NotPe) {
    result.kind = FileKind::NotPe;
    return;
  }
  if (probe.kind == PeKind::Broken) {
    result.kind = FileKind::Broken;
    return;
  }
  result.kind = FileKind::Pe;
  result.hasEntryPoint = probe.hasEntryPoint;
  result.entryPoint = probe.entryPoint;
  if (probe.hasEntryPoint && matcher_.EpSigCount() > 0) {
    window_.resize(matcher_.LongestEpSig());
    // This reads as many bytes as the longest entry-point signature. Near the file's end fewer
    // bytes come back, and MatchEntryPoint only tries signatures that fit in what was read.
    const long long got = source.ReadAt(probe.entryPoint, window_.data(), window_.size());
    if (got < 0) {
      result.kind = FileKind::Unreadable;
      result.problem = "reading failed at its entry point";
      return;
    }
    matcher_.MatchEntryPoint(window_.data(), static_cast<size_t>(got), probe.entryPoint, result.hits);
  }
  if (matcher_.DeepSigCount() > 0 && !ReadThrough(source, result)) {
    result.kind = FileKind::Unreadable;
    result.problem = "reading failed part way";
  }
  std::sort(result.hits.begin(), result.hits.end(), ByOffsetThenSig);
}

// The deep scan, piece by piece. The window keeps the longest signature's
// span on both sides of the piece being scanned, so that a signature that
// straddles two pieces is still checked whole.
bool FileScanner::ReadThrough(ByteSource& source, FileScan& result) {
  const size_t margin = matcher_.LongestDeepSig();
  window_.resize(pieceBytes_ + 2 * margin);
  uint64_t windowStart = 0;
  size_t loaded = 0;
  uint64_t scanned = 0;
  bool atEnd = false;
  deep_.Begin();
  for (;;) {
    // With 4096-byte pieces and a margin of 16, the first round loads up to 4112 and scans 0 to
    // 4096. It then keeps the bytes from 4080, so 32 stay at the front. The next round loads 4096
    // more, which fills the window's 4128 bytes exactly.
    const uint64_t want = scanned + pieceBytes_ + margin;  // file offset to have loaded up to
    while (!atEnd && windowStart + loaded < want) {
      const size_t room = static_cast<size_t>(want - (windowStart + loaded));
      const long long n = source.ReadAt(windowStart + loaded, window_.data() + loaded, room);
      if (n < 0) return false;
      if (n == 0) atEnd = true;
      loaded += static_cast<size_t>(n);
    }
    const uint64_t scanTo = std::min<uint64_t>(scanned + pieceBytes_, windowStart + loaded);
    // If nothing past the scanned point is loaded, the source has ended. An empty source reaches
    // this on the first round and returns true.
    if (scanTo <= scanned) return true;
    deep_.Scan(window_.data(), windowStart, loaded, scanned, scanTo, result.hits);
    scanned = scanTo;
    const uint64_t keepFrom = scanned > margin ? scanned - margin : 0;
    if (keepFrom > windowStart) {
      const size_t drop = static_cast<size_t>(keepFrom - windowStart);
      std::memmove(window_.data(), window_.data() + drop, loaded - drop);
      loaded -= drop;
      windowStart = keepFrom;
    }
  }
}

}  // namespace quillo::scan
