// quillo diff OLD NEW [--corpus PATH...]: what changed between two releases
// of a database, and which names files gain and lose by it.
#include <algorithm>
#include <cstdio>
#include <thread>

#include "commands.h"
#include "db_files.h"
#include "diff/corpus_diff.h"
#include "diff/entry_diff.h"
#include "diff_output.h"
#include "json_text.h"
#include "option_args.h"
#include "scan/corpus_walk.h"
#include "scan_pool.h"
#include "support/text.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

// Compares two databases and, optionally, what their signatures name in a set of files. RunDiff
// parses the arguments into DiffArgs, reads both sides into DbEntry lists, and walks the corpus
// before any output is written. DiffEntries pairs the entries, and DiffWriter prints each change
// and the totals. With --corpus, a CorpusDiff built from both lists supplies one matcher, so
// ScanFiles reads each file once. TakeFile then turns each file's hits into lost and gained names
// and accumulates them in CorpusTotals for the summary and the exit status.
constexpr const char* DiffHelp =
    "usage: quillo diff OLD NEW [--corpus PATH...] [--format tsv|json]\n"
    "                   [--fail-on-loss] [--threads N]\n"
    "\n"
    "Compares two databases entry by entry as the editor reads them: the name\n"
    "(its exact bytes between the brackets, spaces at either end trimmed; case\n"
    "counts), the signature in normal form (so spacing and letter case do not\n"
    "count) and ep_only. Entries without a name are left out, as the editor\n"
    "drops them. Identical entries pair up first, copy for copy (two copies in\n"
    "OLD and one in NEW leave one copy removed); then entries with the same\n"
    "signature and ep_only under another name are renamed; then entries with the\n"
    "same name but another signature or ep_only are changed; the rest are\n"
    "removed or added. Within each step the earliest entries pair first.\n"
    "One line per change, with the line of the entry's header:\n"
    "  removed: [NAME] (OLD line L)\n"
    "  renamed: [OLD NAME] -> [NEW NAME] (OLD line L, NEW line M)\n"
    "  changed: [NAME]: signature|ep_only|signature and ep_only (OLD line L, NEW line M)\n"
    "  added: [NAME] (NEW line M)\n"
    "ordered by OLD line (added ones last, by NEW line), then a totals line.\n"
    "\n"
    "  --corpus PATH...  the files at or under the paths after it (up to the next\n"
    "                   option) are matched against both databases, each file\n"
    "                   read once, as 'quillo scan' matches: ep_only signatures\n"
    "                   at the entry point, the others anywhere. For every file\n"
    "                   and name that OLD gives and NEW does not, or the reverse:\n"
    "                     FILE <TAB> lost <TAB> NAME\n"
    "                     FILE <TAB> gained <TAB> NAME\n"
    "                   (files in the order found, lost before gained, names in\n"
    "                   byte order; names escaped as below), then the summary: files scanned, files whose names\n"
    "                   changed, names lost and gained, and the files that OLD\n"
    "                   identifies and nothing in NEW does, one per line.\n"
    "                   A signature that can match nothing (see 'quillo check')\n"
    "                   names no file: a signature made malformed in NEW loses\n"
    "                   its files. Their counts are named on standard error,\n"
    "                   as are files that cannot be read (they lose nothing).\n"
    "  --format F       tsv (default) or json: one object {\"changes\": [...],\n"
    "                   \"totals\": {...}, \"corpus\": {\"files\": [...], ...}}\n"
    "  --fail-on-loss   exit with 3 when any file loses a name (needs --corpus)\n"
    "  --threads N      files scanned at once (default: one per processor)\n"
    "\n"
    "The whole report, totals and summary included, goes to standard output, so\n"
    "'quillo diff OLD NEW > report.txt' keeps all of it; standard error has only\n"
    "problems (unreadable files, signatures that can match nothing).\n"
    "\n"
    "%s"
    "\n"
    "%s"
    "\n"
    "Exit status: 0 when the databases hold the same entries, 1 when they\n"
    "differ, 2 when OLD, NEW or every corpus PATH could not be read or the\n"
    "arguments are wrong, 3 with --fail-on-loss when a file lost a name.\n";

// threads stays 0 until ParseArgs replaces it with the processor count. corpusGiven is kept apart
// from corpus so that a --corpus followed by no paths can be reported.
struct DiffArgs {
  std::string oldDb, newDb;
  std::vector<std::string> corpus;
  bool corpusGiven = false;
  bool failOnLoss = false;
  unsigned threads = 0;
  ScanFormat format = ScanFormat::Tsv;
};

// One option of the command, or false when `args[i]` is none of them.
bool ParseOption(const Args& args, size_t& i, DiffArgs& out, std::string& error) {
  std::string value;
  // Returns true for any option it recognises, even when its value set error; ParseArgs stops at
  // the next check of error.
  if (args[i] == "--fail-on-loss") {
    out.failOnLoss = true;
  } else if (OptionValue(args, i, "--threads", value)) {
    ThreadCountValue(value, out.threads, error);
  } else if (OptionValue(args, i, "--format", value)) {
    // The format is still assigned on a bad value, but the error ends parsing, so it is never
    // used.
    if (value != "tsv" && value != "json") error = "--format is tsv or json, not '" + value + "'";
    out.format = value == "json" ? ScanFormat::Json : ScanFormat::Tsv;
  } else {
    return false;
  }
  return true;
}

bool ParseArgs(const Args& args, DiffArgs& out, std::string& error) {
  bool inCorpus = false;
  std::string value;
  std::vector<std::string> databases;
  // Parsing stops at the first error, so only that one is reported.
  for (size_t i = 0; i < args.size() && error.empty(); ++i) {
    const std::string& arg = args[i];
    // A bare --corpus switches to corpus mode, so later plain arguments become paths until another
    // option appears. For example, in "quillo diff --corpus dir A B", A and B are corpus paths,
    // and the error is "no OLD and NEW given".
    if (arg == "--corpus") {
      inCorpus = out.corpusGiven = true;
    } else if (OptionValue(args, i, "--corpus", value)) {
      out.corpus.push_back(value);
      out.corpusGiven = true;
    } else if (ParseOption(args, i, out, error)) {
      // Any other recognised option ends corpus mode, so the plain arguments after it are
      // databases again.
      inCorpus = false;
    } else if (LooksLikeOption(arg)) {
      error = "unexpected argument '" + arg + "'";
    } else if (inCorpus) {
      out.corpus.push_back(arg);
    } else if (databases.size() < 2) {
      databases.push_back(arg);
    } else {
      // A third plain argument outside corpus mode can only be misplaced.
      error = "unexpected argument '" + arg + "' (corpus paths follow --corpus)";
    }
  }
  // The missing-database message is given only when nothing earlier failed, so the first problem
  // wins.
  if (error.empty() && databases.size() < 2) error = databases.empty() ? "no OLD and NEW given" : "no NEW given";
  if (databases.size() == 2) {
    out.oldDb = databases[0];
    out.newDb = databases[1];
  }
  if (error.empty() && out.corpusGiven && out.corpus.empty()) error = "--corpus needs at least one PATH";
  if (error.empty() && out.failOnLoss && !out.corpusGiven) error = "--fail-on-loss needs --corpus";
  // hardware_concurrency may return 0, so at least one thread is used.
  if (out.threads == 0) out.threads = std::max(1u, std::thread::hardware_concurrency());
  return error.empty();
}

bool ReadSide(const std::string& path, std::vector<diff::DbEntry>& entries) {
  std::string error;
  // ReadableSigFile is checked first, so a missing or unreadable file is reported before any
  // parse; error holds whichever step failed.
  if (ReadableSigFile(path, error) && CheckedRead(diff::ReadDbEntries(path, entries), path, error)) return true;
  PrintError("diff", error);
  return false;
}

void ReportLeftOut(const diff::CorpusDiff& corpus, diff::Side side, const std::string& path) {
  // The count is of this side's entries that can match nothing and so can never name a file. The
  // message is worded singular or plural to match the count.
  const size_t n = corpus.LeftOutEntries(side);
  if (n == 0) return;
  PrintError("diff", std::string(side == diff::Side::Old ? "OLD" : "NEW") + ": " + std::to_string(n) +
                         (n == 1 ? " signature can match nothing and names no file"
                                 : " signatures can match nothing and name no file") +
                         "; 'quillo check " + path + "' lists them");
}

// The files at or under the corpus paths; names the paths passed over.
// False when no path could be read.
bool FindCorpusFiles(const std::vector<std::string>& paths, std::vector<scan::CorpusFile>& files, uint64_t& problems) {
  scan::CorpusWalk walk;
  size_t readableRoots = 0;
  // The count of accepted roots is summed over all paths, so the walk fails only when none of them
  // could be read; unreadable paths among readable ones are just reported.
  for (const std::string& path : paths) readableRoots += walk.Add(path, 0);
  files = walk.Files();
  // Every walk note counts as a problem toward the totals and is also printed.
  problems = walk.Notes().size();
  for (const scan::WalkNote& note : walk.Notes()) PrintError("diff", "'" + note.path + "': " + note.what);
  if (readableRoots == 0) PrintError("diff", "no corpus PATH could be read");
  return readableRoots > 0;
}

// One file's result: its lost and gained names, counted.
void TakeFile(const scan::CorpusFile& file, const scan::FileScan& result, const diff::CorpusDiff& corpus,
              DiffWriter& writer, CorpusTotals& totals) {
  ++totals.files;
  // A file with a problem is still counted and classified; only its message goes to standard
  // error.
  if (!result.problem.empty()) {
    ++totals.problems;
    PrintError("diff", "'" + file.path + "': " + result.problem);
  }
  if (result.kind == scan::FileKind::NotPe) ++totals.notPe;
  // Only PE files are compared; other kinds add to the file count and, for NotPe, to notPe.
  if (result.kind != scan::FileKind::Pe) return;
  ++totals.pe;
  diff::FileNameChange change;
  corpus.Compare(result.hits, change);
  for (uint32_t id : change.lost) writer.FileName(file.path, true, corpus.Name(id));
  for (uint32_t id : change.gained) writer.FileName(file.path, false, corpus.Name(id));
  totals.lost += change.lost.size();
  totals.gained += change.gained.size();
  if (!change.lost.empty() || !change.gained.empty()) ++totals.changedFiles;
  // A file is unidentified when OLD gave it some name and NEW gives it none at all, not merely
  // when it lost one name.
  if (change.oldNamed && !change.newNamed) totals.unidentified.push_back(file.path);
}

// Both databases over the corpus files in one pass.
void DiffCorpus(const DiffArgs& options, const std::vector<scan::CorpusFile>& files,
                const std::vector<diff::DbEntry>& oldEntries, const std::vector<diff::DbEntry>& newEntries,
                DiffWriter& writer, CorpusTotals& totals) {
  // One CorpusDiff covers both sides, so its matcher finds both databases' hits in a single read
  // of each file.
  const diff::CorpusDiff corpus(oldEntries, newEntries);
  ReportLeftOut(corpus, diff::Side::Old, options.oldDb);
  ReportLeftOut(corpus, diff::Side::New, options.newDb);
  writer.BeginCorpus();
  // Each finished file is reported with its index into files. The progress callback does nothing,
  // so the one-second interval has no visible effect.
  ScanFiles(
      corpus.Matcher(), files, options.threads,
      [&](size_t index, const scan::FileScan& result) { TakeFile(files[index], result, corpus, writer, totals); },
      [](uint64_t) {}, std::chrono::milliseconds(1000));
  writer.CorpusSummary(totals);
}

}  // namespace

int RunDiff(const Args& args) {
  // Help anywhere among the arguments wins before any parsing or reading.
  if (std::any_of(args.begin(), args.end(), IsHelp)) {
    std::printf(DiffHelp, EscapingHelp, JsonNamesHelp);
    return 0;
  }
  DiffArgs options;
  std::string error;
  if (!ParseArgs(args, options, error)) {
    PrintError("diff", error + " (try 'quillo diff --help')");
    return ExitTrouble;
  }
  std::vector<diff::DbEntry> oldEntries, newEntries;
  // NEW is not read when OLD fails, so only OLD's error is printed.
  if (!ReadSide(options.oldDb, oldEntries) || !ReadSide(options.newDb, newEntries)) return ExitTrouble;
  std::vector<scan::CorpusFile> files;
  CorpusTotals totals;
  // The corpus is walked before any output is written, so an unreadable corpus exits with status 2
  // and no partial report.
  if (options.corpusGiven && !FindCorpusFiles(options.corpus, files, totals.problems)) return ExitTrouble;

  const diff::EntryDiff entryDiff = diff::DiffEntries(oldEntries, newEntries);
  DiffWriter writer(stdout, options.format);
  writer.Begin();
  for (const diff::EntryChange& change : entryDiff.changes) writer.Change(change, oldEntries, newEntries);
  writer.Totals(entryDiff);
  // Corpus results follow the entry changes and totals in the same writer, so JSON output stays
  // one object.
  if (options.corpusGiven) DiffCorpus(options, files, oldEntries, newEntries, writer, totals);
  writer.End();
  // A failed write overrides every other outcome with status 2.
  if (writer.Failed()) {
    PrintError("diff", "writing to standard output failed");
    return ExitTrouble;
  }
  // Loss takes precedence over the differ/same status, so exit 3 can occur even when no entries
  // changed.
  if (options.failOnLoss && totals.lost > 0) return 3;
  return entryDiff.changes.empty() ? 0 : 1;
}

}  // namespace quillo::cli
