// quillo merge OUT FILE... [--dupes remove|keep]: several signature files
// read into one store, later duplicates removed, written in the save format.
#include <cstdio>
#include <vector>

#include "commands.h"
#include "database/cleanup.h"
#include "database/store.h"
#include "database/ui_hooks.h"
#include "db_files.h"
#include "option_args.h"
#include "output_file.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

// Printed with fputs, so the text is never used as a format string.
constexpr const char* MergeHelp =
    "usage: quillo merge OUT FILE... [--dupes remove|keep]\n"
    "\n"
    "Reads each FILE in the order given into one list: a user database\n"
    "(UserDB.TXT format) or a PETools signature list, recognised by its\n"
    "content as a file dropped on the editor is. Writes OUT in the editor's\n"
    "save format, entries in the order read; OUT is replaced whole, or left\n"
    "as it was when writing fails, so OUT may also be one of the FILEs.\n"
    "OUT keeps its mode; a symbolic link keeps leading to it. A read-only\n"
    "OUT, a folder or a device is refused.\n"
    "\n"
    "  --dupes remove  (default) remove every later copy of a signature that\n"
    "                  an earlier entry already has (same signature text;\n"
    "                  names and ep_only do not matter), as the editor's\n"
    "                  Rem Dupes does when answered \"Remove All\".\n"
    "  --dupes keep    keep every entry.\n"
    "\n"
    "Reports on standard error how many signatures each FILE added and how\n"
    "many duplicates were removed. Nothing is written when any FILE is\n"
    "missing, unreadable or not a signature file.\n"
    "\n"
    "Exit status: 0 when OUT was written, 2 when a file is missing,\n"
    "unreadable, of neither format or unwritable, or the arguments are wrong.\n";

// Prints under the merge prefix and returns the exit status 2 value for callers to return
// directly.
int Trouble(const std::string& message) {
  PrintError("merge", message);
  return ExitTrouble;
}

// The answer ScanDuplicates asks for at each duplicate. Both texts are ignored and DupeRemoveAll
// is returned every time, the answer the help calls "Remove All".
int RemoveEveryLaterCopy(const std::string&, const std::string&) { return DupeRemoveAll; }

}  // namespace

int RunMerge(const Args& args) {
  std::vector<std::string> paths;  // OUT, then the FILEs
  bool removeDupes = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (IsHelp(arg)) {
      std::fputs(MergeHelp, stdout);
      return 0;
    }
    // A later --dupes overrides an earlier one.
    if (OptionValue(args, i, "--dupes", value)) {
      if (value != "remove" && value != "keep") return Trouble("--dupes takes 'remove' or 'keep', not '" + value + "'");
      removeDupes = value == "remove";
    } else if (arg == "--dupes") {
      return Trouble("--dupes needs a value (remove or keep)");
    } else if (LooksLikeOption(arg)) {
      return Trouble("unknown option '" + arg + "' (try 'quillo merge --help')");
    } else {
      paths.push_back(arg);
    }
  }
  // paths[0] is OUT, and every later path is a FILE read into the store.
  if (paths.size() < 2) return Trouble("needs OUT and at least one FILE (try 'quillo merge --help')");
  // No input list is passed, so OUT may be one of the FILEs, as the help allows.
  if (const std::string problem = OutputProblem(paths[0]); !problem.empty()) return Trouble(problem);

  std::string error;
  for (size_t k = 1; k < paths.size(); ++k) {
    // Taking the named count before each read gives that file's own addition. For example, 10
    // before and 25 after reports "15 signatures added".
    const int32_t before = NamedSlotCount();
    // The first bad FILE ends the run before anything is written, leaving OUT as it was.
    if (!ReadAnySigFileInto(paths[k], error)) return Trouble(error);
    std::fprintf(stderr, "%s: %d signatures added\n", Escaped(paths[k]).c_str(), NamedSlotCount() - before);
  }
  if (removeDupes) {
    const int32_t removed = ScanDuplicates(RemoveEveryLaterCopy);
    std::fprintf(stderr, "%d duplicates removed\n", removed);
  }
  // Runs after the duplicate scan and before WriteStore; the count reported afterwards is
  // ItemCount as it stands after this call.
  CompactDatabase();
  if (!WriteStore(paths[0], error)) return Trouble(error);
  std::fprintf(stderr, "%s: %d signatures written\n", Escaped(paths[0]).c_str(), ItemCount);
  return 0;
}

}  // namespace quillo::cli
