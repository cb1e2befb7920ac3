// quillo match DBFILE PEFILE...: which entry-point signatures of a user
// database match each file.
#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "database/store.h"
#include "db_files.h"
#include "scan/ep_match.h"
#include "epsig/pe_reader.h"
#include "option_args.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

// A printf format: RunMatch fills the %s with EscapingHelp.
constexpr const char* MatchHelp =
    "usage: quillo match DBFILE PEFILE...\n"
    "\n"
    "Reads DBFILE as the editor reads UserDB.TXT and, for each PEFILE in turn,\n"
    "prints one line per ep_only signature that matches the bytes at the\n"
    "file's entry point, in database order:\n"
    "  PEFILE <TAB> NAME\n"
    "A signature matches when the file has as many bytes from its entry point\n"
    "as the signature has, and each byte agrees; ?? agrees with any byte.\n"
    "Files that give no entry-point bytes are named on standard error.\n"
    "\n"
    "%s"
    "\n"
    "Exit status: 0 when some signature matched, 1 when none did, 2 when\n"
    "DBFILE or every PEFILE could not be read, or the arguments are wrong.\n";

// The most bytes any ep_only signature of the store spans.
uint64_t LongestEpOnlySig() {
  // Uses the same filter as the match loop in RunMatch (ep_only and named), so entries that can
  // never match do not make it read more bytes. It returns 0 when there are none.
  uint64_t longest = 0;
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Database[static_cast<size_t>(i)];
    if (item.EpOnly && !item.Name.empty()) longest = std::max(longest, SigByteCount(item.Sig));
  }
  return longest;
}

}  // namespace

int RunMatch(const Args& args) {
  std::vector<std::string> paths;
  // Match takes no options: any option-like word except help is refused.
  for (const std::string& arg : args) {
    if (IsHelp(arg)) {
      std::printf(MatchHelp, EscapingHelp);
      return 0;
    }
    if (LooksLikeOption(arg)) {
      PrintError("match", "unexpected argument '" + arg + "' (try 'quillo match --help')");
      return ExitTrouble;
    }
    paths.push_back(arg);
  }
  // paths[0] is DBFILE and the rest are PE files, so at least two paths are needed.
  if (paths.size() < 2) {
    PrintError("match", "DBFILE and at least one PEFILE needed (try 'quillo match --help')");
    return ExitTrouble;
  }
  std::string error;
  if (!ReadUserDbInto(paths[0], error)) {
    PrintError("match", error);
    return ExitTrouble;
  }

  // Enough bytes for the longest signature, and at least one to tell a
  // readable file from one without entry-point bytes.
  const uint64_t wanted = std::max<uint64_t>(LongestEpOnlySig(), 1);
  size_t readable = 0;
  bool matched = false;
  for (size_t f = 1; f < paths.size(); ++f) {
    const std::string& file = paths[f];
    // An empty text means the file gave no entry-point bytes. That file alone is skipped, and the
    // other files are still matched.
    const std::string epText = EpSigOfFile(file, wanted);
    if (epText.empty()) {
      PrintError("match", "'" + file + "': no entry-point bytes (not a file, malformed headers, or entry point at or past the end)");
      continue;
    }
    ++readable;
    for (int32_t i = 0; i < ItemCount; ++i) {
      const TItem& item = Database[static_cast<size_t>(i)];
      // Every named ep_only entry is tried against every readable file, so one file may print
      // several lines, in database order.
      if (!item.EpOnly || item.Name.empty() || !EpSigMatches(item.Sig, epText)) continue;
      std::printf("%s\t%s\n", Escaped(file).c_str(), Escaped(item.Name).c_str());
      matched = true;
    }
  }
  // Exit 2 only when no PE file was readable at all; readable files with no match give exit 1.
  if (readable == 0) return ExitTrouble;
  return matched ? 0 : 1;
}

}  // namespace quillo::cli
