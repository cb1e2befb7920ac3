// quillo lint --clean: the signatures of the store that match files known
// clean, found by scanning those files as quillo scan does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillo::cli {

struct CleanMatch {
  int32_t slot = -1;      // the store slot of the signature
  uint32_t files = 0;     // the clean files it matches
  std::string firstFile;  // the first of them, in walk order
  uint64_t offset = 0;    // where it matches in that file
};

struct CleanScan {
  std::vector<CleanMatch> matches;  // by slot
  uint64_t peFiles = 0;             // clean PE files scanned
};

// Scans the files at or under `paths` with the named signatures of the
// store. What cannot be read is named on standard error as "quillo lint:
// 'PATH': why". False when no path could be read at all.
bool ScanCleanFiles(const std::vector<std::string>& paths, CleanScan& out);

}  // namespace quillo::cli
