// quillo yara export|import: a user database as YARA rules and back.
#include <cstdio>

#include "commands.h"
#include "database/rating.h"
#include "database/store.h"
#include "db_files.h"
#include "option_args.h"
#include "output_file.h"
#include "sig_file_check.h"
#include "support/files.h"
#include "text_escape.h"
#include "yara/yara_export.h"
#include "yara/yara_import.h"
#include "yara/yara_rules.h"

namespace quillo::cli {

namespace {

// Printed whole on standard output by RunYara when a help argument is reached, which ends the
// command with status 0.
constexpr const char* YaraHelp =
    "usage: quillo yara export DBFILE [-o OUT.yar]\n"
    "       quillo yara import RULES.yar [-o OUT.TXT]\n"
    "\n"
    "export: one rule per signature of DBFILE (read as the editor reads\n"
    "UserDB.TXT), named after it (letters, digits and _, made unique), with\n"
    "the name itself in meta, the bytes as a hex string, and the condition\n"
    "  $sig at pe.entry_point       for ep_only = true\n"
    "  $sig                         otherwise.\n"
    "k leading ?? are taken off the string and put into the condition:\n"
    "  $sig at pe.entry_point + k   or   $sig in (k..filesize).\n"
    "A signature that YARA cannot match the same way gets no rule and is named\n"
    "with the reason on standard error.\n"
    "\n"
    "import: rules with one hex string and one of the conditions above become\n"
    "entries (a fixed jump [n] becomes n ?? bytes); any other rule is named on\n"
    "standard error with what stopped it. Written in the editor's save format.\n"
    "A rule, string, text or comment left open is named with its line, and\n"
    "the rules after it are still read (those inside an open comment, or\n"
    "after text that cannot be followed, are named). Names a database cannot\n"
    "hold (with NUL, 0x1A, CR or LF) are refused; spaces around a name are\n"
    "dropped, and said so.\n"
    "\n"
    "  -o FILE   write FILE (whole or not at all) instead of standard output\n"
    "            ('-'). FILE may not be the input; it keeps its mode, and a\n"
    "            symbolic link keeps leading to it. A read-only FILE, a\n"
    "            folder or a device is refused.\n"
    "\n"
    "Note: quillo scans PE files only; an exported rule without pe.entry_point\n"
    "also matches other files when YARA scans them. YARA's pe.entry_point\n"
    "rounds the raw-data pointer of the entry point's section down to a\n"
    "multiple of FileAlignment, at most 0x200 (0x401 becomes 0x400); quillo\n"
    "scan, like the host, takes the pointer as it is. On a file whose pointer\n"
    "is not so aligned an ep_only rule misses what quillo scan finds (the\n"
    "host's reading is the signature's meaning).\n"
    "\n"
    "Exit status: 0 when everything was translated, 1 when something was left\n"
    "out (the rest is written), 2 when a file could not be read or written or\n"
    "the arguments are wrong.\n";

// Prints the message as 'quillo yara: ...' on standard error and returns ExitTrouble (2), so a
// failing step can end its command with a single return statement.
int Trouble(const std::string& message) {
  PrintError("yara", message);
  return ExitTrouble;
}

// Nothing is kept at the path unless Commit succeeds; an empty path means standard output, since
// RunYara turns '-' into an empty string.
bool WriteText(const std::string& text, const std::string& path, std::string& error) {
  OutputFile file;
  if (!file.Open(path, error)) return false;
  file.Write(text);
  return file.Commit(error);
}

// Empty when OUT (empty: standard output) may be written; the input is
// never replaced by its translation.
std::string OutProblem(const std::string& out, const std::string& input) {
  // Standard output can never be the input file, so only a named output is checked against it.
  return out.empty() ? std::string() : OutputProblem(out, {input});
}

// Reads DBFILE into the store, hands every named entry to ExportRules, writes the rule text, then
// reports counts on standard error; returns 2 on a bad output path, unreadable input or failed
// write, 1 when some signature got no rule, else 0.
int Export(const std::string& db, const std::string& out) {
  if (const std::string problem = OutProblem(out, db); !problem.empty()) return Trouble(problem);
  std::string error;
  if (!ReadUserDbInto(db, error)) return Trouble(error);
  std::vector<yara::ExportSig> sigs;
  // Slots with an empty name are skipped, so with ItemCount 5 and one unnamed slot the summary
  // reports 4 signatures.
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Database[static_cast<size_t>(i)];
    if (!item.Name.empty()) sigs.push_back({item.Name, item.Sig, item.EpOnly});
  }
  const yara::ExportResult result = yara::ExportRules(sigs, db);
  // The rules are written even when some signatures were lost, so status 1 still leaves a usable
  // file.
  if (!WriteText(result.text, out, error)) return Trouble(error);
  std::fprintf(stderr, "%zu rules exported from %zu signatures (%zu with leading ?? moved into the condition)\n",
               result.rules, sigs.size(), result.shifted);
  if (result.losses.empty()) return 0;
  std::fprintf(stderr, "%zu %s no rule:\n", result.losses.size(), result.losses.size() == 1 ? "signature has" : "signatures have");
  for (const yara::ExportLoss& loss : result.losses)
    std::fprintf(stderr, "  [%s] %s\n", Escaped(loss.name).c_str(), loss.why.c_str());
  return 1;
}

// Parses RULES.yar, turns the accepted rules into a fresh store and writes it in save format;
// status is 2 for an unusable input or output or when no rule yields a signature, 1 when anything
// was refused, left unparsed or included, else 0.
int Import(const std::string& rulesPath, const std::string& out) {
  if (const std::string problem = OutProblem(out, rulesPath); !problem.empty()) return Trouble(problem);
  std::string error;
  if (!CheckRegularFile(rulesPath, error)) return Trouble(error);
  const std::string text = ReadFileText(rulesPath, 0);
  yara::RuleFile file;
  const bool parsed = yara::ParseRules(text, file, error);
  // A parse error after some rules still lets those rules be imported; only a file that yields no
  // rule at all fails here.
  if (!parsed && file.rules.empty()) return Trouble("'" + rulesPath + "': " + error);
  const yara::ImportResult result = yara::ImportRules(file);
  // The store is cleared first so the output holds only the imported signatures, each rated by
  // RateSig from its name, bytes and ep_only flag.
  ResetStore();
  for (const yara::ImportedSig& s : result.sigs) {
    TItem& item = Database[static_cast<size_t>(AppendItem())];
    item.Name = s.name;
    item.Sig = s.sig;
    item.EpOnly = s.epOnly;
    item.Rating = RateSig(item.Name, item.Sig, item.EpOnly);
  }
  SigTotal = ItemCount;
  // Nothing is written when no signature came through; the report below still prints before the
  // status-2 exit at the end.
  if (ItemCount > 0 && !WriteStore(out, error)) return Trouble(error);
  std::fprintf(stderr, "%zu signatures imported from %zu rules\n", result.sigs.size(), file.rules.size());
  for (const yara::ImportNote& note : result.changed)
    std::fprintf(stderr, "  rule %s: %s\n", note.rule.c_str(), note.what.c_str());
  // Notes in result.changed are only printed and do not count as losses.
  bool lost = !result.refused.empty() || !parsed || !file.includes.empty();
  if (!result.refused.empty())
    std::fprintf(stderr, "%zu %s not imported:\n", result.refused.size(), result.refused.size() == 1 ? "rule" : "rules");
  for (const yara::ImportNote& note : result.refused)
    std::fprintf(stderr, "  rule %s: %s\n", note.rule.c_str(), note.what.c_str());
  for (const std::string& include : file.includes)
    std::fprintf(stderr, "include \"%s\" not followed: import that file by itself\n", include.c_str());
  if (!parsed) std::fprintf(stderr, "reading stopped at %s; the rules after it are not imported\n", error.c_str());
  if (ItemCount == 0) {
    PrintError("yara", "no rule gave a signature; nothing written");
    return ExitTrouble;
  }
  return lost ? 1 : 0;
}

}  // namespace

// Collects the plain arguments and the output option, then dispatches to Export or Import.
int RunYara(const Args& args) {
  std::vector<std::string> plain;
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    // Arguments are taken in order, so an unexpected option placed before the help flag ends with
    // status 2 instead.
    if (IsHelp(args[i])) {
      std::fputs(YaraHelp, stdout);
      return 0;
    }
    if (OptionValue(args, i, "-o", out) || OptionValue(args, i, "--output", out)) continue;
    if (LooksLikeOption(args[i])) return Trouble("unexpected argument '" + args[i] + "' (try 'quillo yara --help')");
    plain.push_back(args[i]);
  }
  // Exactly two plain words are needed, the subcommand and its input file; 'quillo yara export'
  // with no file is refused.
  if (plain.size() != 2 || (plain[0] != "export" && plain[0] != "import"))
    return Trouble("needs 'export DBFILE' or 'import RULES.yar' (try 'quillo yara --help')");
  // '-' and a missing -o both become empty, which both writers here take as standard output.
  if (out == "-") out.clear();
  return plain[0] == "export" ? Export(plain[1], out) : Import(plain[1], out);
}

}  // namespace quillo::cli
