// Scanning one file with a SigMatcher: the file is told apart (PE or not),
// its entry point found, then read through in pieces for the signatures that
// match anywhere. Memory stays at about two pieces whatever the file's size.
//
//   FileScanner scanner(matcher);        // one per thread
//   FileScan result = scanner.Scan(path);
//   for (const SigHit& hit : result.hits) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scan/pe_probe.h"
#include "scan/sig_matcher.h"

namespace quillo::scan {

enum class FileKind {
  Pe,          // scanned (`problem` may still tell of truncated headers)
  NotPe,       // not a PE file: skipped
  Broken,      // "MZ" but no reachable PE header: skipped, `problem` says why
  Unreadable,  // could not be opened or read: `problem` says why
};

struct FileScan {
  FileKind kind = FileKind::Unreadable;
  std::string problem;  // for the user; empty when there is nothing to say
  uint64_t size = 0;    // the file's size in bytes
  bool hasEntryPoint = false;
  uint64_t entryPoint = 0;
  std::vector<SigHit> hits;  // by offset, then by signature index
};

constexpr size_t DefaultPieceBytes = 1u << 20;

class FileScanner {
 public:
  explicit FileScanner(const SigMatcher& matcher, size_t pieceBytes = DefaultPieceBytes);
  // A file on disk, read in pieces.
  FileScan Scan(const std::string& path);
  // A file image already in memory (read or mapped by the caller).
  FileScan ScanImage(const uint8_t* image, uint64_t size);
  // Called with the bytes of each piece once it is scanned, on the scanning
  // thread, so that progress moves inside a big file too. The pieces of one
  // Scan add up to at most the file's size; PieceBytesSeen tells how much.
  void OnPiece(std::function<void(uint64_t bytes)> onPiece) { onPiece_ = std::move(onPiece); }
  uint64_t PieceBytesSeen() const { return pieceBytesSeen_; }

 private:
  void ScanSource(ByteSource& source, FileScan& result);
  bool ReadThrough(ByteSource& source, FileScan& result);

  const SigMatcher& matcher_;
  DeepScan deep_;
  size_t pieceBytes_;
  std::vector<uint8_t> window_;
  std::function<void(uint64_t)> onPiece_;
  uint64_t pieceBytesSeen_ = 0;  // in the last scan
};

}  // namespace quillo::scan
