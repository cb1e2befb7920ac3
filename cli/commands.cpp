/*
 * Keeps the one table that ties each command name to its usage summary and the function that runs
 * it.
 */
#include "commands.h"

namespace quillo::cli {

const std::vector<Command>& Commands() {
  // A function-local static, built once on first call and returned by reference, so every caller
  // sees the same rows without copying them.
  static const std::vector<Command> table = {
      {"check", "list a database's signatures with ratings and dodgy reasons", RunCheck},
      {"normalize", "rewrite a database in the editor's save format, sorted", RunNormalize},
      {"merge", "merge signature files into one database, dropping duplicates", RunMerge},
      {"epsig", "one entry-point signature common to several PE files", RunEpSig},
      {"match", "list the ep_only signatures of a database that match PE files", RunMatch},
      {"disasm", "list a signature's or an entry point's instructions as DisAsm does", RunDisasm},
      {"lint", "report duplicate, dodgy and subsumed signatures; write a cleaned copy", RunLint},
      {"scan", "scan PE files and folders with a database; false positives on clean files", RunScan},
      {"yara", "export a database as YARA rules, or import YARA rules as a database", RunYara},
      {"diff", "what changed between two databases; the names files gain and lose by it", RunDiff},
  };
  return table;
}

}  // namespace quillo::cli
