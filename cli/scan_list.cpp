// quillo scan list PATH... [--clean PATH...] [--files-from FILE [--null]]:
// the file list a scan of the PATHs would take, for a driver to cut into
// slices (quillo scan DBFILE --slice FILE) and merge back.
#include <cstdio>

#include "db_files.h"
#include "option_args.h"
#include "scan_args.h"
#include "scan_commands.h"
#include "scan_jsonl.h"
#include "scan_listing.h"
#include "scan_report.h"

namespace quillo::cli {

namespace {

// Printed as-is on standard output when help is asked for.
constexpr const char* ScanListHelp =
    "usage: quillo scan list PATH... [--clean PATH...] [--files-from FILE [--null]]\n"
    "\n"
    "Writes, as JSON lines, the file list that 'quillo scan DBFILE' would take\n"
    "for the same PATHs, in its order: a header with the list's fingerprint and\n"
    "length, a line per path passed over (also named on standard error), a line\n"
    "per file (position n from 0, size, clean, path). A driver gives runs of\n"
    "consecutive file lines, after the header, to 'quillo scan DBFILE --slice',\n"
    "and the listing with their parts to 'quillo scan merge'.\n"
    "\n"
    "Exit status: 0 when the listing was written (even when no PATH could be\n"
    "read: merge says so), 2 when the arguments are wrong or writing failed.\n";

}  // namespace

int RunScanList(const Args& args) {
  for (const std::string& arg : args) {
    // A help argument anywhere wins over any argument error and prints only the usage text.
    if (IsHelp(arg)) {
      std::fputs(ScanListHelp, stdout);
      return 0;
    }
  }
  ScanArgs options;
  std::string error;
  // A listing always covers the whole list, so shard and slice options that parsed successfully
  // are still turned into an error.
  if (ParseScanArgs(args, false, options, error) && (options.shard || !options.slice.empty()))
    error = "a listing is of the whole list: no --shard or --slice";
  if (!error.empty()) {
    PrintError("scan", "list: " + error + " (try 'quillo scan list --help')");
    return ExitTrouble;
  }
  const ScanListing listing = ListCorpus(options.paths, options.clean);
  PartHeader header = ListHeader(listing);
  // ListHeader leaves listing false; setting it makes the header a "list" line with no database
  // and no range.
  header.listing = true;
  WritePartHeader(stdout, header);
  for (const scan::WalkNote& note : listing.notes) {
    // Each passed-over path goes to standard error and also into the listing as a note, so a later
    // merge can report it again.
    ReportPathProblem(note.path, note.what);
    WriteNote(stdout, note.path, note.what);
  }
  // Unreadable roots are only reported: the listing is still written and the exit status stays 0.
  if (!listing.rootsReadable) ReportNothingToScan();
  for (size_t i = 0; i < listing.files.size(); ++i) {
    const scan::CorpusFile& file = listing.files[i];
    // set 1 marks files walked from the --clean paths, which ListCorpus placed last.
    WriteListedFile(stdout, listing.positions[i], file.size, file.set == 1, file.path);
  }
  // Flushing before ferror makes failures of buffered writes show up in the check.
  std::fflush(stdout);
  if (!std::ferror(stdout)) return 0;
  PrintError("scan", "list: writing to standard output failed");
  return ExitTrouble;
}

}  // namespace quillo::cli
