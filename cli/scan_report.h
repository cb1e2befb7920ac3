// What `quillo scan` says on standard error and the exit status it ends
// with, shared by a whole scan and by `quillo scan merge`, which must say
// exactly the same of the parts it puts together.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillo::cli {

// What the database holds for scanning (the "database:" line).
struct DatabaseFacts {
  std::string path;
  uint64_t signatures = 0, epOnly = 0, anywhere = 0;
  std::map<std::string, uint64_t> leftOut;  // signatures left out, by the reason's text
  double seconds = 0;                       // to make it ready
  uint64_t print = 0;                       // fingerprint of what was loaded
  uint64_t LeftOutCount() const;
};

// Every file is PE, not PE or could not be scanned; `problems` counts the
// files and paths named on standard error, whatever their kind.
struct ScanTotals {
  uint64_t files = 0, pe = 0, notPe = 0, problems = 0, bytes = 0, matches = 0;
  uint64_t scannedRead = 0;  // files to scan (not clean) that could be read
  uint64_t cleanPe = 0;      // clean PE files scanned
  void Add(const ScanTotals& other);
};

// A signature that matched: its entry in the database and the files it
// matched in the scanned and in the clean set.
struct SigTally {
  uint32_t entry = 0;
  std::string name;
  uint64_t scanned = 0, clean = 0;
};

// The left-out line (when any) and the "database:" line.
void ReportDatabase(const DatabaseFacts& facts);
// A path passed over while listing, or a file that could not be scanned.
void ReportPathProblem(const std::string& path, const std::string& what);
void ReportNothingToScan();

// The summary and the false-positive table, then the exit status: 2 when
// the output failed, nothing was scanned or --clean read no clean PE file,
// 3 when a signature matched a clean file, else 0 when any matched, 1 when
// none did. `matched` holds the signatures that matched, in database order.
int ConcludeScan(const ScanTotals& totals, const std::vector<SigTally>& matched, bool cleanGiven,
                 bool outputFailed, double seconds);

}  // namespace quillo::cli
