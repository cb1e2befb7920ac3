#include "scan_report.h"

#include <cinttypes>
#include <cstdio>

#include "db_files.h"
#include "scan_output.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string Counted(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The files add up: each is PE, not PE, or could not be scanned (unreadable,
// or "MZ" without a PE header). Those named above are counted apart: a
// truncated PE file is scanned and named too, and paths passed over while
// listing are no files.
void PrintSummary(const ScanTotals& totals, double seconds, size_t sigsMatched) {
  const uint64_t unscanned = totals.files - totals.pe - totals.notPe;
  std::fprintf(stderr,
               "scanned %s (%" PRIu64 " PE, %" PRIu64 " not PE, %" PRIu64
               " could not be scanned); %" PRIu64 " named above; %s in %s (%s/s); %s of %s\n",
               Counted(totals.files, "file", "files").c_str(), totals.pe, totals.notPe, unscanned, totals.problems,
               Megabytes(totals.bytes).c_str(), Seconds(seconds).c_str(),
               Megabytes(seconds > 0 ? static_cast<uint64_t>(totals.bytes / seconds) : 0).c_str(),
               Counted(totals.matches, "match", "matches").c_str(),
               Counted(sigsMatched, "signature", "signatures").c_str());
}

// Every signature that matched a clean file, with the files it matched in
// the clean set and in the scanned set.
void PrintFalsePositives(const std::vector<const SigTally*>& falsePositives, uint64_t cleanPe) {
  const std::string scanned =
      std::to_string(cleanPe) + (cleanPe == 1 ? " clean PE file scanned" : " clean PE files scanned");
  if (falsePositives.empty()) {
    std::fprintf(stderr, "false positives: none; no signature matches a clean file (%s)\n", scanned.c_str());
    return;
  }
  std::fprintf(stderr, "false positives: %zu %s clean files (%s)\n  clean  scanned  signature\n",
               falsePositives.size(), falsePositives.size() == 1 ? "signature matches" : "signatures match",
               scanned.c_str());
  for (const SigTally* s : falsePositives)
    std::fprintf(stderr, "  %5" PRIu64 "  %7" PRIu64 "  %s\n", s->clean, s->scanned, Escaped(s->name).c_str());
}

}  // namespace

uint64_t DatabaseFacts::LeftOutCount() const {
  uint64_t n = 0;
  for (const auto& [why, count] : leftOut) n += count;
  return n;
}

void ScanTotals::Add(const ScanTotals& other) {
  files += other.files;
  pe += other.pe;
  notPe += other.notPe;
  problems += other.problems;
  bytes += other.bytes;
  matches += other.matches;
  scannedRead += other.scannedRead;
  cleanPe += other.cleanPe;
}

// One line on the left-out signatures; `quillo check` names them.
void ReportDatabase(const DatabaseFacts& facts) {
  const uint64_t n = facts.LeftOutCount();
  if (n > 0) {
    std::string why;
    for (const auto& [text, count] : facts.leftOut) why += (why.empty() ? "" : ", ") + std::to_string(count) + " " + text;
    PrintError("scan", std::to_string(n) + (n == 1 ? " signature can match nothing and is left out ("
                                                   : " signatures can match nothing and are left out (") +
                           why + "); 'quillo check " + facts.path + "' lists them");
  }
  std::fprintf(stderr, "database: %s (%" PRIu64 " ep_only, %" PRIu64 " anywhere, %" PRIu64 " left out), ready in %s\n",
               Counted(facts.signatures, "signature", "signatures").c_str(), facts.epOnly, facts.anywhere, n,
               Seconds(facts.seconds).c_str());
}

void ReportPathProblem(const std::string& path, const std::string& what) { PrintError("scan", "'" + path + "': " + what); }

void ReportNothingToScan() { PrintError("scan", "nothing to scan"); }

int ConcludeScan(const ScanTotals& totals, const std::vector<SigTally>& matched, bool cleanGiven, bool outputFailed,
                 double seconds) {
  std::vector<const SigTally*> falsePositives;
  for (const SigTally& s : matched)
    if (s.clean) falsePositives.push_back(&s);
  PrintSummary(totals, seconds, matched.size());
  const bool cleanRead = totals.cleanPe > 0;
  if (cleanRead) PrintFalsePositives(falsePositives, totals.cleanPe);
  if (outputFailed) {
    PrintError("scan", "writing to standard output failed");
    return ExitTrouble;
  }
  // A scan that read nothing has found nothing out; it is no "no match".
  if (totals.scannedRead == 0) {
    PrintError("scan",
               "nothing was scanned: no file at or under the PATHs could be read (or each is a clean file too)");
    return ExitTrouble;
  }
  if (cleanGiven && !cleanRead) {
    PrintError("scan", "no clean PE file could be read: nothing shows which signatures match clean files");
    return ExitTrouble;
  }
  if (!falsePositives.empty()) return 3;
  return matched.empty() ? 1 : 0;
}

}  // namespace quillo::cli
