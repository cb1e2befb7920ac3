// quillo lint DBFILE [--clean PATH...] [--remove KINDS -o OUT]: duplicate,
// dodgy and subsumed entries of a user database, those that match clean
// files, and a cleaned copy without the first three kinds.
#include <cinttypes>
#include <cstdio>
#include <map>

#include "commands.h"
#include "lint/lint.h"
#include "database/rating.h"
#include "database/store.h"
#include "db_files.h"
#include "lint_clean.h"
#include "option_args.h"
#include "output_file.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

// A printf format: RunLint fills the single %s with EscapingHelp, so any literal percent sign
// added to this text must be written as %%.
constexpr const char* LintHelp =
    "usage: quillo lint DBFILE [--clean PATH...] [--remove KINDS -o OUT]\n"
    "\n"
    "Reads DBFILE as the editor reads UserDB.TXT and reports, one line each, in\n"
    "file order (LINE is the line of the entry's [NAME] header):\n"
    "  DBFILE:LINE: duplicate: [NAME] has the signature and ep_only flag of [EARLIER] (line L)\n"
    "  DBFILE:LINE: same-bytes: [NAME] has the signature and ep_only flag of [EARLIER] (line L), which has another name\n"
    "  DBFILE:LINE: dodgy: [NAME] REASON (the reason the editor shows)\n"
    "  DBFILE:LINE: subsumed: [NAME] is covered by [COVER] (line L, ep_only|deep[, at offset D])\n"
    "  DBFILE:LINE: refines: [NAME] is covered by [COVER] (line L, ...), which has another name\n"
    "  DBFILE:LINE: spelling: [NAME] ... [OTHER] (line L, ...), whose name differs only in case or blanks\n"
    "  DBFILE:LINE: generic: [NAME] is too generic: it matches N clean files, first 'FILE' at offset D\n"
    "then a line of totals: the removable kinds, then those reported only.\n"
    "\n"
    "%s"
    "\n"
    "A signature is covered when another one matches every file it matches:\n"
    "both ep_only, COVER no longer and with ?? or the same byte at every place;\n"
    "or COVER deep (ep_only false) and, D bytes into the signature, lying\n"
    "wholly inside it with ?? or the same byte at every place. Of several\n"
    "covers the one with the most fixed bytes is taken (then ep_only before\n"
    "deep, the longer, the earlier); of its copies, the first with NAME's\n"
    "name is named if there is one. The same signature once ep_only and once\n"
    "deep is no copy: the ep_only one is covered. Dodgy signatures are\n"
    "neither copies nor covered, nor do they cover others.\n"
    "\n"
    "A copy or a covered signature is a duplicate or subsumed only when the\n"
    "entry it is compared with has exactly its name: removing it then leaves\n"
    "every file the same names. Under another name it tells more than the\n"
    "other entry (a file it matches gets both names): same-bytes and refines\n"
    "are reported, never removed; so are names that differ only in case or\n"
    "blanks (spelling), which you merge by hand.\n"
    "\n"
    "  --clean PATH...       the paths after it (up to the next option) hold\n"
    "                        files known clean: every signature that matches\n"
    "                        one of them is reported as too generic. They are\n"
    "                        scanned as 'quillo scan' scans (ep_only ones at the\n"
    "                        entry point, the others anywhere; folders\n"
    "                        recursively); what cannot be read is named on\n"
    "                        standard error.\n"
    "  --remove KINDS        comma-separated: duplicates, dodgy, subsumed.\n"
    "                        Needs -o. Removing duplicates and subsumed ones\n"
    "                        never changes the names a file gets; removing\n"
    "                        dodgy ones drops their names on purpose. Too\n"
    "                        generic entries are not removed: nothing else\n"
    "                        may find what they find; lengthen them instead.\n"
    "  -o OUT, --output OUT  write DBFILE without the removed entries to OUT in\n"
    "                        the editor's save format, in file order, whole or\n"
    "                        not at all. Needs --remove. OUT may not be DBFILE:\n"
    "                        the input is never changed. Comments and entries\n"
    "                        without a name are not written (as the editor's\n"
    "                        save). Removed entries are marked '- removed'.\n"
    "\n"
    "Exit status: 0 when nothing was found, 1 when something was (and OUT, if\n"
    "asked for, was written), 2 when a file is missing, unreadable or\n"
    "unwritable, no clean PE file can be read, or the arguments are wrong.\n";

// What ParseLintArgs gathers; output and remove are only ever both set or both empty once parsing
// succeeds.
struct LintArgs {
  std::string input;
  std::string output;
  std::vector<std::string> clean;
  uint32_t remove = 0;  // LintKindBit of each kind to remove
};

// Prints the message under the lint prefix and gives the exit status 2 value, so callers can
// return it directly.
int Trouble(const std::string& message) {
  PrintError("lint", message);
  return ExitTrouble;
}

// Splits on commas and ORs each kind's bit into kinds, so naming a kind twice is harmless. Because
// the loop runs while from <= size, "dodgy,duplicates" yields "dodgy" (from 0, comma 5), then
// "duplicates" (from 6 to the end), then stops at from 17. An empty list or a trailing comma
// yields one empty name, which LintKindFromName judges.
bool ParseKinds(const std::string& list, uint32_t& kinds, std::string& error) {
  size_t from = 0;
  while (from <= list.size()) {
    size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    const std::string name = list.substr(from, comma - from);
    LintKind kind;
    if (!LintKindFromName(name, kind)) {
      error = "unknown kind '" + name + "' for --remove (duplicates, dodgy or subsumed)";
      return false;
    }
    // Generic is tested before IsRemovable so its refusal carries its own reason instead of the
    // general one.
    if (kind == LintKind::Generic) {
      error = "too generic entries are reported, not removed: nothing else may find what they find";
      return false;
    }
    if (!IsRemovable(kind)) {
      error = name + " entries are reported, not removed: the names they give would be lost";
      return false;
    }
    kinds |= LintKindBit(kind);
    from = comma + 1;
  }
  return true;
}

// Empty when the arguments are good, else the message.
std::string ParseLintArgs(const Args& args, LintArgs& out) {
  bool inClean = false;  // after --clean: the PATHs that follow are clean ones
  bool cleanAsked = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value, error;
    // Also sets cleanAsked, so that "--clean" followed by no usable path is caught after the loop.
    if (arg == "--clean") {
      inClean = cleanAsked = true;
      continue;
    }
    // A bare word counts as clean only once DBFILE is known, so the first bare word is always
    // DBFILE. In "--clean a db", "a" becomes DBFILE and "db" is then refused as unexpected.
    if (!LooksLikeOption(arg) && !out.input.empty() && inClean) {
      out.clean.push_back(arg);
      continue;
    }
    // Any argument not taken as a clean path ends the run of clean paths, so a word after "-o OUT"
    // is not clean.
    inClean = false;
    // A --clean whose value OptionValue takes together with it adds just that one path; it does
    // not start a run of clean paths.
    if (OptionValue(args, i, "--clean", value)) {
      out.clean.push_back(value);
    } else if (OptionValue(args, i, "-o", value) || OptionValue(args, i, "--output", value)) {
      if (value.empty()) return "-o needs a file name";
      out.output = value;
    } else if (OptionValue(args, i, "--remove", value)) {
      if (!ParseKinds(value, out.remove, error)) return error;
    } else if (arg == "-o" || arg == "--output" || arg == "--remove") {
      return arg + " needs a value (try 'quillo lint --help')";
    } else if (LooksLikeOption(arg)) {
      return "unknown option '" + arg + "' (try 'quillo lint --help')";
    } else if (!out.input.empty()) {
      return "unexpected argument '" + arg + "' (try 'quillo lint --help')";
    } else {
      out.input = arg;
    }
  }
  if (out.input.empty()) return "no DBFILE given (try 'quillo lint --help')";
  if (cleanAsked && out.clean.empty()) return "--clean needs a PATH (try 'quillo lint --help')";
  // --remove and -o must come together, because removal only ever shapes the written copy and
  // never the input.
  if (out.remove && out.output.empty()) return "--remove needs -o OUT: the input is never changed";
  if (!out.remove && !out.output.empty()) return "-o needs --remove: say which entries to leave out";
  // DBFILE is passed as the file that OUT may not be.
  if (!out.output.empty()) return OutputProblem(out.output, {out.input});
  return std::string();
}

// "[NAME] (line L" + detail + ")" for another entry.
std::string Reference(int32_t slot, const std::vector<int32_t>& lines, const std::string& detail = "") {
  // The line reported is the [NAME] header line that ReadUserDbInto recorded for that slot.
  return "[" + Escaped(Database[static_cast<size_t>(slot)].Name) + "] (line " + std::to_string(lines[static_cast<size_t>(slot)]) +
         detail + ")";
}

// The clean files each too generic signature matches, by slot.
using CleanMatches = std::map<int32_t, const CleanMatch*>;

// The report of an entry compared with another: a copy or a cover of it.
std::string DescribePair(const TLintFinding& f, const std::vector<int32_t>& lines) {
  const TItem& other = Database[static_cast<size_t>(f.other)];
  const bool copy = f.kind == LintKind::Duplicate || f.kind == LintKind::SameBytes || f.copy;
  std::string text = copy ? "has the signature and ep_only flag of " + Reference(f.other, lines)
                          : "is covered by " + Reference(f.other, lines, other.EpOnly ? ", ep_only"
                                                                                      : ", deep, at offset " +
                                                                                            std::to_string(f.offset));
  if (f.kind == LintKind::SameBytes || f.kind == LintKind::Refines) text += ", which has another name";
  if (f.kind == LintKind::Spelling) text += ", whose name differs only in case or blanks";
  return text;
}

// Dodgy findings show the editor's reason, chosen by dodgyCode. Generic findings are made in
// RunLint only from clean matches, so each has its slot in the map. One clean file reads "1 clean
// file, 'F'", and more read "N clean files, first 'F'".
std::string Describe(const TLintFinding& f, const std::vector<int32_t>& lines, const CleanMatches& clean) {
  const std::string name = "[" + Escaped(Database[static_cast<size_t>(f.slot)].Name) + "] ";
  if (f.kind == LintKind::Dodgy) return name + DodgyReasons[f.dodgyCode];
  if (f.kind != LintKind::Generic) return name + DescribePair(f, lines);
  const CleanMatch& m = *clean.at(f.slot);
  return name + "is too generic: it matches " + std::to_string(m.files) +
         (m.files == 1 ? " clean file, '" : " clean files, first '") + Escaped(m.firstFile) + "' at offset " +
         std::to_string(m.offset);
}

// "N signatures: removable ...; reported only ..." with a count per kind.
void PrintTotals(const LintArgs& args, const size_t (&perKind)[LintKindCount], const CleanScan& cleanScan) {
  // Two passes over the kinds: removable ones, then reported-only ones, skipping Generic in both.
  // The group text starts as " removable", becomes "," after the first count, and becomes ";
  // reported only" when the pass ends, so the line reads "N signatures: removable 1 K, 0 K2;
  // reported only ...". The too-generic count is added only when --clean was given.
  std::printf("%d signatures:", NamedSlotCount());
  const char* group = " removable";
  for (bool removable : {true, false}) {
    for (size_t k = 0; k < LintKindCount; ++k) {
      const LintKind kind = static_cast<LintKind>(k);
      if (IsRemovable(kind) != removable || kind == LintKind::Generic) continue;
      std::printf("%s %zu %s", group, perKind[k], LintKindName(kind));
      group = ",";
    }
    group = "; reported only";
  }
  if (!args.clean.empty())
    std::printf(", %zu too generic (%" PRIu64 " clean PE %s scanned)", perKind[static_cast<size_t>(LintKind::Generic)],
                cleanScan.peFiles, cleanScan.peFiles == 1 ? "file" : "files");
  std::printf("\n");
}

void PrintFindings(const LintArgs& args, const std::vector<TLintFinding>& findings, const std::vector<int32_t>& lines,
                   const CleanScan& cleanScan) {
  CleanMatches clean;
  // The pointers point into cleanScan.matches and stay valid while cleanScan is alive, which is
  // for the whole of this call.
  for (const CleanMatch& m : cleanScan.matches) clean[m.slot] = &m;
  size_t perKind[LintKindCount] = {};
  for (const TLintFinding& f : findings) {
    // perKind is indexed by the numeric value of LintKind.
    ++perKind[static_cast<size_t>(f.kind)];
    // " - removed" is decided here from the bits of --remove, before RemoveFindings runs, so the
    // marks always agree with what the written copy leaves out.
    std::printf("%s:%d: %s: %s%s\n", Escaped(args.input).c_str(), lines[static_cast<size_t>(f.slot)],
                LintKindName(f.kind), Describe(f, lines, clean).c_str(), (args.remove & LintKindBit(f.kind)) ? " - removed" : "");
  }
  PrintTotals(args, perKind, cleanScan);
}

}  // namespace

int RunLint(const Args& args) {
  // --help anywhere wins, even after a wrong argument, because it is checked before any parsing.
  for (const std::string& arg : args)
    if (IsHelp(arg)) {
      std::printf(LintHelp, EscapingHelp);
      return 0;
    }
  LintArgs parsed;
  if (const std::string problem = ParseLintArgs(args, parsed); !problem.empty()) return Trouble(problem);

  std::string error;
  std::vector<int32_t> lines;
  // Fills the global store and, per slot, the line of each entry's header.
  if (!ReadUserDbInto(parsed.input, error, &lines)) return Trouble(error);
  // Works on the store just read, so it must come after ReadUserDbInto.
  std::vector<TLintFinding> findings = LintStore();
  CleanScan clean;
  if (!parsed.clean.empty()) {
    if (!ScanCleanFiles(parsed.clean, clean)) return Trouble("no clean PATH could be read");
    // Nothing scanned shows nothing about the signatures: no "0 too generic".
    if (clean.peFiles == 0) return Trouble("no clean PE file could be read: nothing shows which signatures are too generic");
    // Generic findings have no other entry (-1). Sorting again puts them back among the others in
    // the order the help calls file order.
    for (const CleanMatch& m : clean.matches) findings.push_back({LintKind::Generic, m.slot, -1, 0, 0});
    SortFindings(findings);
  }
  PrintFindings(parsed, findings, lines, clean);

  if (!parsed.output.empty()) {
    // Removal comes after printing, so every reported line number refers to DBFILE as it was read.
    const int32_t removed = RemoveFindings(findings, parsed.remove);
    if (!WriteStore(parsed.output, error)) return Trouble(error);
    std::printf("wrote %s: %d signatures, %d removed\n", Escaped(parsed.output).c_str(), NamedSlotCount(), removed);
  }
  // Exit 1 for any finding, including the kinds that are only reported; a --remove of nothing
  // still leaves findings to count.
  return findings.empty() ? 0 : 1;
}

}  // namespace quillo::cli
