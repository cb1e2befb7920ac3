// Progress inside one file: the scanner tells of each piece as it is done,
// so a scan of one big file does not stand at 0 until its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "database_test_support.h"
#include "epsig_pe_image.h"
#include "scan/file_scan.h"
#include "scan/sig_matcher.h"

namespace {

using quillo::scan::FileKind;
using quillo::scan::FileScan;
using quillo::scan::FileScanner;
using quillo::scan::ScanSig;
using quillo::scan::SigMatcher;

TEST(ScanProgress, EachPieceOfABigSparseFileIsToldAsItIsDone) {
  const uint64_t size = uint64_t{64} << 20;
  quillo::dbtest::TempFolder folder;
  const std::vector<unsigned char> head = quillo::testpe::PeImage{}.Build();
  const std::string path = folder.Put("big.exe", std::string(head.begin(), head.end()));
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);

  const SigMatcher matcher(std::vector<ScanSig>{{"01 02 03 04", false}});
  FileScanner scanner(matcher);
  std::vector<uint64_t> pieces;
  scanner.OnPiece([&](uint64_t bytes) { pieces.push_back(bytes); });
  const FileScan result = scanner.Scan(path);
  EXPECT_EQ(result.kind, FileKind::Pe);
  // One report per piece of the default size, adding up to the file.
  ASSERT_EQ(pieces.size(), size / quillo::scan::DefaultPieceBytes);
  uint64_t total = 0;
  for (uint64_t p : pieces) total += p;
  EXPECT_EQ(total, size);
  EXPECT_EQ(scanner.PieceBytesSeen(), size);
}

// Pieces are told for the deep scan only; the next file starts again from 0.
TEST(ScanProgress, PiecesSeenStartAgainForEachFile) {
  std::vector<uint8_t> image = quillo::testpe::PeImage{}.Build();
  image.resize(10000);
  const SigMatcher deep(std::vector<ScanSig>{{"01 02 03 04", false}});
  FileScanner scanner(deep, 1000);
  uint64_t told = 0;
  scanner.OnPiece([&](uint64_t bytes) { told += bytes; });
  for (int round = 0; round < 2; ++round) {
    scanner.ScanImage(image.data(), image.size());
    EXPECT_EQ(scanner.PieceBytesSeen(), image.size()) << round;
  }
  EXPECT_EQ(told, 2 * image.size());

  const SigMatcher epOnly(std::vector<ScanSig>{{"01 02 03 04", true}});
  FileScanner epScanner(epOnly, 1000);
  epScanner.ScanImage(image.data(), image.size());
  EXPECT_EQ(epScanner.PieceBytesSeen(), 0u);
}

}  // namespace
