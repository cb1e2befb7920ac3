/*
 * FileScanner scans either a file on disk or an image in memory. Both go through the ByteSource
 * interface into ScanSource. There a PE probe sorts the input into NotPe, Broken, unreadable or a
 * PE. For a PE, entry-point signatures are matched against bytes read at the entry point, and then
 * ReadThrough streams the whole source, piece by piece, through the deep matcher. The window_
 * buffer is reused by both stages. Hits are finally sorted by offset, then by signature.
 */
#include "scan/file_scan.h"

#include <algorithm>
#include <cstring>

#include "scan/file_access.h"

namespace quillo::scan {

namespace {

class FileSource : public ByteSource {
 public:
  // FileSource keeps a reference, so the file must outlive it, as it does within Scan.
  explicit FileSource(ReadOnlyFile& file) : file_(file) {}
  long long ReadAt(uint64_t offset, uint8_t* to, size_t count) override { return file_.ReadAt(offset, to, count); }

 private:
  ReadOnlyFile& file_;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* image, uint64_t size) : image_(image), size_(size) {}
  long long ReadAt(uint64_t offset, uint8_t* to, size_t count) override {
    // Past the end it returns 0, which ReadThrough takes as the end. Otherwise the count is
    // clamped: with size 100, offset 90 and count 32, 10 bytes are copied.
    if (offset >= size_) return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, size_ - offset));
    std::memcpy(to, image_ + offset, n);
    return static_cast<long long>(n);
  }

 private:
  const uint8_t* image_;
  uint64_t size_;
};

// Ties go to the lower signature number, so the final order does not depend on which stage found a
// hit.
bool ByOffsetThenSig(const SigHit& a, const SigHit& b) {
  return a.offset != b.offset ? a.offset < b.offset : a.sig < b.sig;
}

}  // namespace

// A piece size of 0 is raised to 1. With 0, scanTo would equal scanned and ReadThrough would stop
// before scanning anything.
FileScanner::FileScanner(const SigMatcher& matcher, size_t pieceBytes)
    : matcher_(matcher), deep_(matcher), pieceBytes_(std::max<size_t>(pieceBytes, 1)) {}

FileScan FileScanner::Scan(const std::string& path) {
  FileScan result;
  // The counter is reset, so it counts only this file's piece bytes.
  pieceBytesSeen_ = 0;
  ReadOnlyFile file(path);
  if (!file.Ok()) {
    result.problem = file.Problem();
    return result;
  }
  result.size = file.Size();
  FileSource source(file);
  ScanSource(source, result);
  return result;
}

FileScan FileScanner::ScanImage(const uint8_t* image, uint64_t size) {
  FileScan result;
  pieceBytesSeen_ = 0;
  result.size = size;
  MemorySource source(image, size);
  ScanSource(source, result);
  return result;
}

void FileScanner::ScanSource(ByteSource& source, FileScan& result) {
  PeProbe probe;
  // False here means reading failed. The NotPe and Broken outcomes come back in probe.kind
  // instead.
  if (!ProbePe(source, result.size, probe)) {
    result.kind = FileKind::Unreadable;
    result.problem = "reading its headers failed";
    return;
  }
  // The probe's message is kept whatever kind it reports.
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
    // Near the end of the file fewer bytes come back, and got passes only those to the matcher.
    const long long got = source.ReadAt(probe.entryPoint, window_.data(), window_.size());
    if (got < 0) {
      result.kind = FileKind::Unreadable;
      result.problem = "reading failed at its entry point";
      return;
    }
    matcher_.MatchEntryPoint(window_.data(), static_cast<size_t>(got), probe.entryPoint, result.hits);
  }
  // A read failure here marks the whole file Unreadable, but any hits already found stay in the
  // result.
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
  // margin is the longest deep signature's span, kept on each side of the piece.
  const size_t margin = matcher_.LongestDeepSig();
  window_.resize(pieceBytes_ + 2 * margin);
  uint64_t windowStart = 0;
  size_t loaded = 0;
  uint64_t scanned = 0;
  bool atEnd = false;
  deep_.Begin();
  for (;;) {
    // Example: with pieceBytes_ 4096, margin 16 and scanned 0, bytes up to offset 4112 are loaded,
    // so a signature starting near the piece's end can be checked whole.
    const uint64_t want = scanned + pieceBytes_ + margin;  // file offset to have loaded up to
    // ReadAt may return fewer bytes than asked, so the loop repeats until want is reached or a
    // read returns 0.
    while (!atEnd && windowStart + loaded < want) {
      const size_t room = static_cast<size_t>(want - (windowStart + loaded));
      const long long n = source.ReadAt(windowStart + loaded, window_.data() + loaded, room);
      if (n < 0) return false;
      if (n == 0) atEnd = true;
      loaded += static_cast<size_t>(n);
    }
    const uint64_t scanTo = std::min<uint64_t>(scanned + pieceBytes_, windowStart + loaded);
    // Nothing new to scan means the source is exhausted. An empty source returns here on the first
    // pass.
    if (scanTo <= scanned) return true;
    deep_.Scan(window_.data(), windowStart, loaded, scanned, scanTo, result.hits);
    if (onPiece_) onPiece_(scanTo - scanned);
    pieceBytesSeen_ += scanTo - scanned;
    scanned = scanTo;
    // Continuing the example: after scanned reaches 4096, keepFrom is 4080. 4080 bytes are
    // dropped, leaving 32, and the next load brings loaded to 4128, which is exactly pieceBytes_ +
    // 2 * margin.
    const uint64_t keepFrom = scanned > margin ? scanned - margin : 0;
    if (keepFrom > windowStart) {
      const size_t drop = static_cast<size_t>(keepFrom - windowStart);
      // The source and destination ranges overlap, so memmove is used.
      std::memmove(window_.data(), window_.data() + drop, loaded - drop);
      loaded -= drop;
      windowStart = keepFrom;
    }
  }
}

}  // namespace quillo::scan
