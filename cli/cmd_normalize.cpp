// quillo normalize DBFILE [-o OUT] [--sort KEY]: a user database read and
// written back as the editor's save would write it.
#include <cstdio>

#include "commands.h"
#include "database/list_order.h"
#include "db_files.h"
#include "option_args.h"
#include "output_file.h"

namespace quillo::cli {

namespace {

// Printed with fputs, so the text is never used as a format string.
constexpr const char* NormalizeHelp =
    "usage: quillo normalize DBFILE [-o OUT] [--sort name|sig|ep|rating]\n"
    "\n"
    "Reads DBFILE as the editor reads UserDB.TXT and writes it as the editor\n"
    "saves it: the two header comment lines, an empty line before each entry,\n"
    "signatures in normal form, lower-case keys, CR LF line ends. Comments of\n"
    "DBFILE are not kept and entries without a name are dropped.\n"
    "\n"
    "  -o OUT, --output OUT  write to OUT (replaced whole, or left as it was\n"
    "                        when writing fails); default (or '-'): standard\n"
    "                        output. OUT may not be DBFILE: the input is never\n"
    "                        changed. OUT keeps its mode; a symbolic link\n"
    "                        keeps leading to it. A read-only OUT, a folder or\n"
    "                        a device is refused.\n"
    "  --sort KEY            the editor's stable sort by one column:\n"
    "                        name (default), sig, ep (ep_only first) or\n"
    "                        rating (best first).\n"
    "\n"
    "Exit status: 0 when written, 2 when a file is missing, unreadable or\n"
    "unwritable or the arguments are wrong.\n";

// Maps a key to its position in keys, which is the column number: "name" is 0, "sig" 1, "ep" 2 and
// "rating" 3. The comparison is exact, so "Name" is refused.
bool SortKeyColumn(const std::string& key, uint8_t& column) {
  static const char* const keys[] = {"name", "sig", "ep", "rating"};
  for (uint8_t c = 0; c < 4; ++c)
    if (key == keys[c]) {
      column = c;
      return true;
    }
  return false;
}

int Trouble(const std::string& message) {
  PrintError("normalize", message);
  return ExitTrouble;
}

}  // namespace

int RunNormalize(const Args& args) {
  std::string input;
  std::string output;
  uint8_t column = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (IsHelp(arg)) {
      std::fputs(NormalizeHelp, stdout);
      return 0;
    }
    if (OptionValue(args, i, "-o", value) || OptionValue(args, i, "--output", value)) {
      if (value.empty()) return Trouble("-o needs a file name");
      // "-" is stored as an empty string, which both skips the OutputProblem check and is what
      // WriteStore receives for standard output.
      output = value == "-" ? std::string() : value;
    } else if (OptionValue(args, i, "--sort", value)) {
      // A later --sort overrides an earlier one.
      if (!SortKeyColumn(value, column)) return Trouble("unknown sort key '" + value + "' (name, sig, ep or rating)");
    } else if (arg == "-o" || arg == "--output" || arg == "--sort") {
      return Trouble(arg + " needs a value (try 'quillo normalize --help')");
    } else if (LooksLikeOption(arg)) {
      return Trouble("unknown option '" + arg + "' (try 'quillo normalize --help')");
    } else if (!input.empty()) {
      return Trouble("unexpected argument '" + arg + "' (try 'quillo normalize --help')");
    } else {
      input = arg;
    }
  }
  if (input.empty()) return Trouble("no DBFILE given (try 'quillo normalize --help')");
  // Only a named file is checked, with DBFILE as the path it may not be.
  if (!output.empty())
    if (const std::string problem = OutputProblem(output, {input}); !problem.empty()) return Trouble(problem);

  std::string error;
  if (!ReadUserDbInto(input, error)) return Trouble(error);
  // SortDatabase reads the global SortColumn, so it must be set first. The sort always runs, so
  // without --sort the output is sorted by name (column 0).
  SortColumn = column;
  SortDatabase();
  if (!WriteStore(output, error)) return Trouble(error);
  return 0;
}

}  // namespace quillo::cli
