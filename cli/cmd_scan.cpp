// quillo scan DBFILE PATH... [--clean PATH...]: which signatures of a user
// database match which files, and which of them match files known clean.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <thread>

#include "commands.h"
#include "db_files.h"
#include "option_args.h"
#include "scan/corpus_walk.h"
#include "scan/file_scan.h"
#include "scan_db.h"
#include "scan_output.h"
#include "scan_pool.h"
#include "support/text.h"

namespace quillo::cli {

namespace {

constexpr const char* ScanHelp =
    "usage: quillo scan DBFILE PATH... [--clean PATH...] [--threads N]\n"
    "                   [--format tsv|json] [--progress]\n"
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
    "  --clean PATH...  the paths after it (up to the next option) hold files\n"
    "                   known clean: every signature that matches one of them is\n"
    "                   reported with its counts of matched files in both sets,\n"
    "                   after the number of clean PE files scanned\n"
    "  --threads N      files scanned at once (default: one per processor)\n"
    "  --format F       tsv (default) or json: one array of objects with file,\n"
    "                   signature, index (0-based, in DBFILE), offset, ep_only,\n"
    "                   clean (true for a match on a clean file)\n"
    "  --progress       a progress line on standard error (shown anyway when\n"
    "                   standard error is a terminal)\n"
    "\n"
    "Exit status: 0 when some signature matched, 1 when none did, 2 when DBFILE\n"
    "could not be read, no file to scan could be read (missing paths, devices,\n"
    "pipes), --clean was given and no clean PE file could be read, or the\n"
    "arguments are wrong, 3 when a signature matched a clean file.\n";

struct ScanArgs {
  std::string db;
  std::vector<std::string> paths, clean;
  unsigned threads = 0;
  ScanFormat format = ScanFormat::Tsv;
  bool progress = false;
  bool cleanAsked = false;  // --clean given, with PATHs or not
};

bool ParseArgs(const Args& args, ScanArgs& out, std::string& error) {
  bool inClean = false;
  std::string value;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--clean") {
      inClean = out.cleanAsked = true;
      continue;
    }
    if (OptionValue(args, i, "--clean", value)) {
      out.cleanAsked = true;
      if (!value.empty()) out.clean.push_back(value);
      continue;
    }
    if (arg == "--progress") {
      out.progress = true;
    } else if (OptionValue(args, i, "--threads", value)) {
      const int64_t n = StrToInt64Or(value, -1);
      if (n < 1 || n > 256) {
        error = "--threads needs a number from 1 to 256, not '" + value + "'";
        return false;
      }
      out.threads = static_cast<unsigned>(n);
    } else if (OptionValue(args, i, "--format", value)) {
      if (value != "tsv" && value != "json") {
        error = "--format is tsv or json, not '" + value + "'";
        return false;
      }
      out.format = value == "json" ? ScanFormat::Json : ScanFormat::Tsv;
    } else if (LooksLikeOption(arg)) {
      error = "unexpected argument '" + arg + "'";
      return false;
    } else if (out.db.empty()) {
      out.db = arg;
    } else {
      (inClean ? out.clean : out.paths).push_back(arg);
      continue;
    }
    inClean = false;
  }
  if (out.db.empty() || out.paths.empty()) {
    error = out.db.empty() ? "no DBFILE given" : "no PATH to scan given";
    return false;
  }
  if (out.cleanAsked && out.clean.empty()) {
    error = "--clean needs a PATH";
    return false;
  }
  if (out.threads == 0) out.threads = std::max(1u, std::thread::hardware_concurrency());
  return true;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One line on the left-out signatures; `quillo check` names them.
void ReportLeftOut(const scan::SigMatcher& matcher, const std::string& db) {
  if (matcher.LeftOut().empty()) return;
  std::map<std::string, size_t> byFault;
  for (const scan::LeftOutSig& s : matcher.LeftOut()) ++byFault[scan::PatternFaultText(s.fault)];
  std::string why;
  for (const auto& [text, count] : byFault) why += (why.empty() ? "" : ", ") + std::to_string(count) + " " + text;
  const size_t n = matcher.LeftOut().size();
  PrintError("scan", std::to_string(n) + (n == 1 ? " signature can match nothing and is left out ("
                                                 : " signatures can match nothing and are left out (") +
                         why + "); 'quillo check " + db + "' lists them");
}

struct Totals {
  uint64_t files = 0, pe = 0, notPe = 0, problems = 0, bytes = 0, matches = 0;
  uint64_t scannedRead = 0;  // files to scan (not clean) that could be read
  uint64_t cleanPe = 0;      // clean PE files scanned
};

void PrintSummary(const Totals& totals, double seconds, size_t sigsMatched) {
  std::fprintf(stderr,
               "scanned %" PRIu64 " files (%" PRIu64 " PE, %" PRIu64 " not PE, %" PRIu64
               " named above), %s in %s (%s/s); %" PRIu64 " matches of %zu signatures\n",
               totals.files, totals.pe, totals.notPe, totals.problems, Megabytes(totals.bytes).c_str(),
               Seconds(seconds).c_str(), Megabytes(seconds > 0 ? static_cast<uint64_t>(totals.bytes / seconds) : 0).c_str(),
               totals.matches, sigsMatched);
}

// Every signature that matched a clean file, with the files it matched in
// the clean set and in the scanned set.
void PrintFalsePositives(const std::vector<uint32_t>& falsePositives,
                         const std::vector<std::array<uint32_t, 2>>& matchedFiles, const ScanDatabase& db,
                         uint64_t cleanPe) {
  const std::string scanned =
      std::to_string(cleanPe) + (cleanPe == 1 ? " clean PE file scanned" : " clean PE files scanned");
  if (falsePositives.empty()) {
    std::fprintf(stderr, "false positives: none; no signature matches a clean file (%s)\n", scanned.c_str());
    return;
  }
  std::fprintf(stderr, "false positives: %zu %s clean files (%s)\n  clean  scanned  signature\n",
               falsePositives.size(), falsePositives.size() == 1 ? "signature matches" : "signatures match",
               scanned.c_str());
  for (uint32_t s : falsePositives)
    std::fprintf(stderr, "  %5" PRIu32 "  %7" PRIu32 "  %s\n", matchedFiles[s][1], matchedFiles[s][0],
                 std::string(db.Name(s)).c_str());
}

// Reads the database for scanning only (no store, no rating) and says what
// it holds.
bool LoadDatabase(const std::string& path, ScanDatabase& db) {
  const auto loadStart = std::chrono::steady_clock::now();
  std::string error;
  if (!db.Load(path, error)) {
    PrintError("scan", error);
    return false;
  }
  const scan::SigMatcher& matcher = db.Matcher();
  ReportLeftOut(matcher, path);
  std::fprintf(stderr, "database: %zu signatures (%zu ep_only, %zu anywhere, %zu left out), ready in %s\n",
               db.Size(), matcher.EpSigCount(), matcher.DeepSigCount(), matcher.LeftOut().size(),
               Seconds(Since(loadStart)).c_str());
  return true;
}

// The files at or under the paths, the scanned ones before the clean ones;
// names the paths that could not be walked. False when no path was readable.
bool FindFiles(const ScanArgs& options, std::vector<scan::CorpusFile>& files, Totals& totals) {
  // Clean paths first, so that a clean folder inside a scanned one counts
  // as clean; their files are then listed after the others.
  scan::CorpusWalk walk;
  size_t readableRoots = 0;
  for (const std::string& path : options.clean) readableRoots += walk.Add(path, 1);
  for (const std::string& path : options.paths) readableRoots += walk.Add(path, 0);
  files = walk.Files();
  std::stable_partition(files.begin(), files.end(), [](const scan::CorpusFile& f) { return f.set == 0; });
  totals.problems = walk.Notes().size();
  for (const scan::WalkNote& note : walk.Notes()) PrintError("scan", "'" + note.path + "': " + note.what);
  if (readableRoots == 0) PrintError("scan", "nothing to scan");
  return readableRoots > 0;
}

// The scan's running state: the results as the pool hands them over, the
// counts and the progress line.
struct ScanRun {
  const ScanDatabase& db;
  const std::vector<scan::CorpusFile>& files;
  MatchWriter& writer;
  Totals& totals;
  bool showProgress;  // asked for, or standard error is a terminal
  bool onTerminal;
  // Per signature: files matched in the scanned set and in the clean set.
  std::vector<std::array<uint32_t, 2>> matchedFiles = std::vector<std::array<uint32_t, 2>>(db.Size(), {0, 0});
  uint64_t bytesDone = 0, bytesTotal = 0;
  bool progressShown = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  void ClearProgress() {
    if (progressShown && onTerminal) std::fputs("\r\033[K", stderr);
    progressShown = false;
  }
  std::string Progress(double seconds) const {
    return ProgressLine(totals.files, files.size(), bytesDone, bytesTotal, seconds);
  }
  void ShowProgress() {
    if (!showProgress) return;
    std::fprintf(stderr, onTerminal ? "\r%s\033[K" : "%s\n", Progress(Since(start)).c_str());
    progressShown = true;
  }
  void Take(size_t index, const scan::FileScan& result) {
    const scan::CorpusFile& file = files[index];
    ++totals.files;
    bytesDone += file.size;
    if (!result.problem.empty()) {
      ClearProgress();
      ++totals.problems;
      PrintError("scan", "'" + file.path + "': " + result.problem);
    }
    const bool clean = file.set == 1;
    if (!clean && result.kind != scan::FileKind::Unreadable) ++totals.scannedRead;
    if (result.kind == scan::FileKind::NotPe) ++totals.notPe;
    if (result.kind != scan::FileKind::Pe) return;
    ++totals.pe;
    totals.cleanPe += clean;
    totals.bytes += result.size;
    for (const scan::SigHit& hit : result.hits) {
      writer.Match(file.path, db.Name(hit.sig), db.Entry(hit.sig), hit.offset, db.Matcher().IsEpOnly(hit.sig), clean);
      ++matchedFiles[hit.sig][static_cast<size_t>(file.set)];
      ++totals.matches;
    }
  }
};

// The summary and the false positives; the exit status.
int Conclude(const ScanRun& run, const ScanArgs& options, double seconds) {
  size_t sigsMatched = 0;
  std::vector<uint32_t> falsePositives;
  for (uint32_t s = 0; s < run.db.Size(); ++s) {
    if (run.matchedFiles[s][0] || run.matchedFiles[s][1]) ++sigsMatched;
    if (run.matchedFiles[s][1]) falsePositives.push_back(s);
  }
  PrintSummary(run.totals, seconds, sigsMatched);
  const bool cleanRead = run.totals.cleanPe > 0;
  if (cleanRead) PrintFalsePositives(falsePositives, run.matchedFiles, run.db, run.totals.cleanPe);
  if (run.writer.Failed()) {
    PrintError("scan", "writing to standard output failed");
    return ExitTrouble;
  }
  // A scan that read nothing has found nothing out; it is no "no match".
  if (run.totals.scannedRead == 0) {
    PrintError("scan",
               "nothing was scanned: no file at or under the PATHs could be read (or each is a clean file too)");
    return ExitTrouble;
  }
  if (!options.clean.empty() && !cleanRead) {
    PrintError("scan", "no clean PE file could be read: nothing shows which signatures match clean files");
    return ExitTrouble;
  }
  if (!falsePositives.empty()) return 3;
  return sigsMatched > 0 ? 0 : 1;
}

}  // namespace

int RunScan(const Args& args) {
  for (const std::string& arg : args) {
    if (IsHelp(arg)) {
      std::fputs(ScanHelp, stdout);
      return 0;
    }
  }
  ScanArgs options;
  std::string error;
  if (!ParseArgs(args, options, error)) {
    PrintError("scan", error + " (try 'quillo scan --help')");
    return ExitTrouble;
  }
  ScanDatabase db;
  if (!LoadDatabase(options.db, db)) return ExitTrouble;
  std::vector<scan::CorpusFile> files;
  Totals totals;
  if (!FindFiles(options, files, totals)) return ExitTrouble;

  const bool onTerminal = isatty(STDERR_FILENO) != 0;
  MatchWriter writer(stdout, options.format);
  writer.Begin();
  ScanRun run{db, files, writer, totals, options.progress || onTerminal, onTerminal};
  for (const scan::CorpusFile& f : files) run.bytesTotal += f.size;
  ScanFiles(
      db.Matcher(), files, options.threads, [&](size_t index, const scan::FileScan& result) { run.Take(index, result); },
      [&] { run.ShowProgress(); }, std::chrono::milliseconds(onTerminal ? 200 : 1000));
  run.ClearProgress();
  writer.End();
  const double seconds = Since(run.start);
  // Into a file or a pipe, the progress ends with the last state: a short
  // scan may be over before its first report.
  if (options.progress && !onTerminal) std::fprintf(stderr, "%s\n", run.Progress(seconds).c_str());
  return Conclude(run, options, seconds);
}

}  // namespace quillo::cli
