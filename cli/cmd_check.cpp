// quillo check DBFILE: every signature of a user database with its ep_only
// flag and its rating or dodgy reason, then the editor's counts line.
#include <cstdio>

#include "commands.h"
#include "database/list_order.h"
#include "database/rating.h"
#include "database/store.h"
#include "db_files.h"
#include "option_args.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

// Reads one user database into the shared store and prints a line per named signature: its escaped
// name, its ep_only flag, and either its rating or the reason it is dodgy. RunCheck takes exactly
// one non-option argument, loads it with ReadUserDbInto (which fills Database and ItemCount),
// walks the entries in file order, and ends with the totals line from CountsLine.
constexpr const char* CheckHelp =
    "usage: quillo check DBFILE\n"
    "\n"
    "Reads DBFILE as the editor reads UserDB.TXT and prints one line per\n"
    "signature, in file order:\n"
    "  NAME <TAB> true|false (ep_only) <TAB> RATING\n"
    "where RATING is 0 to 5, or 'dodgy: ' and the reason the editor shows.\n"
    "A last line gives the totals as the editor's status line does:\n"
    "  N Signatures in Database !  (D Dodgy!)\n"
    "Entries without a name are not listed (the editor drops them).\n"
    "\n"
    "%s"
    "\n"
    "Exit status: 0 when the file was read, 2 when it is missing or unreadable\n"
    "or the arguments are wrong.\n";

}  // namespace

int RunCheck(const Args& args) {
  std::string path;
  for (const std::string& arg : args) {
    // Arguments are checked in order, so help is printed only when no earlier argument was already
    // rejected.
    if (IsHelp(arg)) {
      std::printf(CheckHelp, EscapingHelp);
      return 0;
    }
    // A second path, or any option other than help, is rejected, so exactly one DBFILE is read.
    if (!path.empty() || LooksLikeOption(arg)) {
      PrintError("check", "unexpected argument '" + arg + "' (try 'quillo check --help')");
      return ExitTrouble;
    }
    path = arg;
  }
  if (path.empty()) {
    PrintError("check", "no DBFILE given (try 'quillo check --help')");
    return ExitTrouble;
  }
  std::string error;
  if (!ReadUserDbInto(path, error)) {
    PrintError("check", error);
    return ExitTrouble;
  }
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Database[static_cast<size_t>(i)];
    // Unnamed entries are skipped but still stay in ItemCount for the totals below.
    if (item.Name.empty()) continue;
    const int code = DodgyCode(item.Sig);
    // SoundSig is the code for a signature with nothing dodgy about it; any other code indexes
    // DodgyReasons for the text shown.
    const std::string verdict =
        code != SoundSig ? std::string("dodgy: ") + DodgyReasons[code] : std::to_string(item.Rating);
    std::printf("%s\t%s\t%s\n", Escaped(item.Name).c_str(), item.EpOnly ? "true" : "false", verdict.c_str());
  }
  // Flags the totals for a recount before CountsLine builds the status line from them.
  RecountNeeded = true;
  std::printf("%s\n", CountsLine().c_str());
  return 0;
}

}  // namespace quillo::cli
