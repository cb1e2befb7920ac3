// quillo scan DBFILE PATH... [--clean PATH...]: which signatures of a user
// database match which files, and which of them match files known clean;
// one part of such a scan for batch jobs and clusters (--shard, --slice,
// --format jsonl), put together by 'quillo scan merge'.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "commands.h"
#include "db_files.h"
#include "json_text.h"
#include "option_args.h"
#include "scan/file_scan.h"
#include "scan_args.h"
#include "scan_commands.h"
#include "scan_db.h"
#include "scan_jsonl.h"
#include "scan_listing.h"
#include "scan_output.h"
#include "scan_pool.h"
#include "scan_report.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

constexpr const char* ScanHelp =
    "usage: quillo scan DBFILE PATH... [--clean PATH...] [--files-from FILE [--null]]\n"
    "                   [--threads N] [--format tsv|json|jsonl] [--progress]\n"
    "                   [--shard K/N | --slice FILE]\n"
    "       quillo scan list PATH... [--clean PATH...] [--files-from FILE [--null]]\n"
    "       quillo scan merge PART... [--format tsv|json]\n"
    "\n"
    "Reads DBFILE as the editor reads UserDB.TXT and scans the PE files at or\n"
    "under each PATH (folders recursively, symbolic links followed, each folder\n"
    "once). Other files are counted and skipped. A signature with ep_only = true\n"
    "matches when its bytes agree with the file's bytes at the entry point (the\n"
    "file offset that 'quillo epsig' reads from); any other signature matches\n"
    "wherever its bytes agree with the file's. ?? agrees with any byte.\n"
    "\n"
    "Prints one line per signature that matches a file, in the order the files\n"
    "were found, by offset within a file:\n"
    "  FILE <TAB> NAME <TAB> OFFSET             a file to scan\n"
    "  FILE <TAB> NAME <TAB> OFFSET <TAB> clean  a clean file (--clean)\n"
    "OFFSET is the decimal file offset of the signature's first byte: the entry\n"
    "point's for ep_only ones, the lowest match for the others. Files that\n"
    "cannot be read and PE files with truncated or hostile headers are named on\n"
    "standard error; the scan goes on. A summary follows on standard error.\n"
    "\n"
    "%s"
    "\n"
    "%s"
    "\n"
    "  --clean PATH...  the paths after it (up to the next option) hold files\n"
    "                   known clean: every signature that matches one of them is\n"
    "                   reported with its counts of matched files in both sets,\n"
    "                   after the number of clean PE files scanned\n"
    "  --files-from FILE  more PATHs, one a line, listed in FILE ('-': standard\n"
    "                   input), taken after those on the command line\n"
    "  --null           the list of --files-from is NUL-separated (find -print0)\n"
    "  --threads N      files scanned at once (default: one per processor)\n"
    "  --format F       tsv (default) or json: one array of objects with file,\n"
    "                   signature, index (0-based, in DBFILE), offset, ep_only,\n"
    "                   clean (true for a match on a clean file); or jsonl: a\n"
    "                   part of the scan for 'quillo scan merge', one JSON object\n"
    "                   a line (a header, each match as it is found, the files\n"
    "                   that could not be scanned, a summary)\n"
    "  --progress       a progress line on standard error (shown anyway when\n"
    "                   standard error is a terminal)\n"
    "  --shard K/N      scans only the files of shard K of N: the file with path\n"
    "                   P (as listed) is in shard FNV-1a-64(P) mod N, on every\n"
    "                   machine. K counts from 0; K = N is shard 0, so both\n"
    "                   0..N-1 and 1..N job arrays cover every shard once\n"
    "  --slice FILE     scans the files of FILE, consecutive lines of a listing\n"
    "                   that 'quillo scan list' wrote (its first line, then\n"
    "                   file lines), taken as they are; no PATH (for drivers)\n"
    "\n"
    "'quillo scan list' writes the file list that a scan of the PATHs would\n"
    "take, as JSON lines: a header, the paths passed over, one line per file.\n"
    "'quillo scan merge' puts jsonl parts together (every shard of one list, or\n"
    "a listing and slices that cover it) and prints what one scan of the whole\n"
    "list prints: the same lines in the same order, the same summary and\n"
    "false positives (the times excepted: it gives the longest part's), the\n"
    "same exit status. It names missing parts and refuses parts of another\n"
    "database or another file list.\n"
    "\n"
    "Exit status: 0 when some signature matched, 1 when none did, 2 when DBFILE\n"
    "could not be read, no file to scan could be read (missing paths, devices,\n"
    "pipes), --clean was given and no clean PE file could be read, or the\n"
    "arguments are wrong, 3 when a signature matched a clean file. With\n"
    "--format jsonl: 0 when the part was written whole, 2 when not; merge\n"
    "gives the verdict.\n";

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads the database for scanning only (no store, no rating) and says what
// it holds.
bool LoadDatabase(const std::string& path, ScanDatabase& db, DatabaseFacts& facts) {
  const auto loadStart = std::chrono::steady_clock::now();
  std::string error;
  if (!db.Load(path, error)) {
    PrintError("scan", error);
    return false;
  }
  const scan::SigMatcher& matcher = db.Matcher();
  facts.path = path;
  facts.signatures = db.Size();
  facts.epOnly = matcher.EpSigCount();
  facts.anywhere = matcher.DeepSigCount();
  for (const scan::LeftOutSig& s : matcher.LeftOut()) ++facts.leftOut[scan::PatternFaultText(s.fault)];
  facts.seconds = Since(loadStart);
  facts.print = db.Print();
  ReportDatabase(facts);
  return true;
}

// The files to scan here: the walk of the PATHs (one shard of it with
// --shard), or a slice of a listing; names the paths passed over.
bool MakeListing(const ScanArgs& options, ScanListing& listing, uint64_t& sliceFirst) {
  if (!options.slice.empty()) {
    std::string error;
    if (ReadSlice(options.slice, listing, sliceFirst, error)) return true;
    PrintError("scan", error);
    return false;
  }
  listing = ListCorpus(options.paths, options.clean);
  for (const scan::WalkNote& note : listing.notes) ReportPathProblem(note.path, note.what);
  if (!listing.rootsReadable) ReportNothingToScan();
  if (options.shard) KeepShard(listing, *options.shard);
  return true;
}

// The head of a jsonl part: what merge checks the parts against each other by.
PartHeader HeaderOf(const ScanArgs& options, const DatabaseFacts& facts, const ScanListing& listing,
                    uint64_t sliceFirst) {
  PartHeader header = ListHeader(listing);
  header.db = facts;
  header.sliced = !options.slice.empty();
  header.first = sliceFirst;
  header.end = sliceFirst + listing.files.size();
  header.shard = options.shard.value_or(ShardSpec{});
  return header;
}

// The scan's running state: the results as the pool hands them over, the
// counts and the progress line.
struct ScanRun {
  const ScanDatabase& db;
  const ScanListing& listing;
  MatchWriter& writer;
  FILE* part;  // the jsonl part, or null
  bool showProgress;  // asked for, or standard error is a terminal
  bool onTerminal;
  ScanTotals totals;  // `problems` counts the files named, not yet the paths passed over
  // Per signature: files matched in the scanned set and in the clean set.
  std::vector<std::array<uint32_t, 2>> matchedFiles = std::vector<std::array<uint32_t, 2>>(db.Size(), {0, 0});
  uint64_t bytesDone = 0, bytesTotal = 0;
  uint64_t bytesDelivered = 0;  // of the files handed over; bytesDone may be ahead
  bool progressShown = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  void ClearProgress() {
    if (progressShown && onTerminal) std::fputs("\r\033[K", stderr);
    progressShown = false;
  }
  std::string Progress(double seconds) const {
    return ProgressLine(totals.files, listing.files.size(), std::max(bytesDone, bytesDelivered), bytesTotal, seconds);
  }
  void ShowProgress(uint64_t bytesScanned) {
    bytesDone = bytesScanned;
    if (!showProgress) return;
    std::fprintf(stderr, onTerminal ? "\r%s\033[K" : "%s\n", Progress(Since(start)).c_str());
    progressShown = true;
  }
  void Take(size_t index, const scan::FileScan& result) {
    const scan::CorpusFile& file = listing.files[index];
    const uint64_t position = listing.positions[index];
    ++totals.files;
    bytesDelivered += file.size;
    if (!result.problem.empty()) {
      ClearProgress();
      ++totals.problems;
      ReportPathProblem(file.path, result.problem);
      if (part) WriteProblem(part, position, file.path, result.problem);
    }
    const bool clean = file.set == 1;
    if (!clean && result.kind != scan::FileKind::Unreadable) ++totals.scannedRead;
    if (result.kind == scan::FileKind::NotPe) ++totals.notPe;
    if (result.kind != scan::FileKind::Pe) return;
    ++totals.pe;
    totals.cleanPe += clean;
    totals.bytes += result.size;
    for (const scan::SigHit& hit : result.hits) {
      writer.Match(file.path, db.Name(hit.sig), db.Entry(hit.sig), hit.offset, db.Matcher().IsEpOnly(hit.sig), clean,
                   position);
      ++matchedFiles[hit.sig][static_cast<size_t>(file.set)];
      ++totals.matches;
    }
  }
  // The signatures that matched, in database order.
  std::vector<SigTally> Tallies() const {
    std::vector<SigTally> matched;
    for (uint32_t s = 0; s < db.Size(); ++s)
      if (matchedFiles[s][0] || matchedFiles[s][1])
        matched.push_back({db.Entry(s), std::string(db.Name(s)), matchedFiles[s][0], matchedFiles[s][1]});
    return matched;
  }
};

void RunPool(ScanRun& run, unsigned threads) {
  for (const scan::CorpusFile& f : run.listing.files) run.bytesTotal += f.size;
  ScanFiles(
      run.db.Matcher(), run.listing.files, threads,
      [&](size_t index, const scan::FileScan& result) { run.Take(index, result); },
      [&](uint64_t bytes) { run.ShowProgress(bytes); },
      std::chrono::milliseconds(run.onTerminal ? 200 : 1000));
  run.ClearProgress();
}

// A jsonl part ends with its summary; whether it was written whole is its
// exit status (merge gives the scan's verdict).
int ConcludePart(const ScanRun& run, double seconds) {
  WritePartSummary(run.part, PartSummary{run.totals, seconds, run.Tallies()});
  std::fflush(run.part);
  if (!std::ferror(run.part)) return 0;
  PrintError("scan", "writing to standard output failed");
  return ExitTrouble;
}

// The summary and the false positives; the exit status.
int Conclude(const ScanRun& run, double seconds) {
  ScanTotals totals = run.totals;
  totals.problems += run.listing.notes.size();
  return ConcludeScan(totals, run.Tallies(), run.listing.cleanGiven, run.writer.Failed(), seconds);
}

}  // namespace

int RunScan(const Args& args) {
  if (!args.empty() && args[0] == "merge") return RunScanMerge(Args(args.begin() + 1, args.end()));
  if (!args.empty() && args[0] == "list") return RunScanList(Args(args.begin() + 1, args.end()));
  for (const std::string& arg : args) {
    if (IsHelp(arg)) {
      std::printf(ScanHelp, EscapingHelp, JsonNamesHelp);
      return 0;
    }
  }
  ScanArgs options;
  std::string error;
  if (!ParseScanArgs(args, true, options, error)) {
    PrintError("scan", error + " (try 'quillo scan --help')");
    return ExitTrouble;
  }
  ScanDatabase db;
  DatabaseFacts facts;
  if (!LoadDatabase(options.db, db, facts)) return ExitTrouble;
  ScanListing listing;
  uint64_t sliceFirst = 0;
  if (!MakeListing(options, listing, sliceFirst)) return ExitTrouble;
  const bool jsonl = options.format == ScanFormat::Jsonl;
  if (!jsonl && !listing.rootsReadable) return ExitTrouble;
  if (jsonl) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each match as it is found
    WritePartHeader(stdout, HeaderOf(options, facts, listing, sliceFirst));
    for (const scan::WalkNote& note : listing.notes) WriteNote(stdout, note.path, note.what);
  }

  const bool onTerminal = isatty(STDERR_FILENO) != 0;
  MatchWriter writer(stdout, options.format);
  writer.Begin();
  ScanRun run{db, listing, writer, jsonl ? stdout : nullptr, options.progress || onTerminal, onTerminal, {}};
  RunPool(run, options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency()));
  writer.End();
  const double seconds = Since(run.start);
  // Into a file or a pipe, the progress ends with the last state: a short
  // scan may be over before its first report.
  if (options.progress && !onTerminal) std::fprintf(stderr, "%s\n", run.Progress(seconds).c_str());
  return jsonl ? ConcludePart(run, seconds) : Conclude(run, seconds);
}

}  // namespace quillo::cli
