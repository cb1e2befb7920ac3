// quillo epsig [--len N] [--mask KINDS] [--explain] PEFILE...: one
// entry-point signature that fits all the files, made as the editor's Get EP
// Sig window makes it, optionally masking what changes when a program is
// linked again, and saying why each byte is masked.
#include <cstdio>

#include "commands.h"
#include "database/sigtext.h"
#include "db_files.h"
#include "masks/ep_masks.h"
#include "masks/mask_explain.h"
#include "epsig/merge.h"
#include "epsig/pe_reader.h"
#include "option_args.h"
#include "support/text.h"

namespace quillo::cli {

namespace {

// Printed with fputs rather than printf, so the text is written exactly as it stands and is never
// used as a format string.
constexpr const char* EpSigHelp =
    "usage: quillo epsig [--len N] [--mask KINDS] [--explain] PEFILE...\n"
    "\n"
    "Takes the bytes at the entry point of each PEFILE and merges them in the\n"
    "order given: every byte in which the files differ becomes ??. The first\n"
    "file that gives bytes fixes the length; a later file with fewer bytes\n"
    "masks the tail it lacks.\n"
    "\n"
    "  --len N   bytes to take from each file, read as the window's Len field:\n"
    "            only the digits of N count, no digits means 120 (the default),\n"
    "            more than 1000 is reduced to 1000 with a warning.\n"
    "  --mask KINDS  also mask, in each file, the bytes that change when the\n"
    "            program is linked again (comma-separated; 32-bit x86 files):\n"
    "              relocs     dwords the .reloc directory relocates\n"
    "              branches   displacements of E8, E9 and 0F 80-8F (rel32)\n"
    "              addresses  absolute addresses inside the image held in a\n"
    "                         memory operand or an immediate\n"
    "            Instructions are decoded from the entry point on.\n"
    "  --explain after the signature, one line per run of masked bytes: its\n"
    "            offset, length and why (the files' bytes where they differ,\n"
    "            or the relocation, branch or address of the file masked).\n"
    "\n"
    "Prints the signature on one line in normal form (trailing ?? dropped).\n"
    "The results (masked, unmasked and total bytes, and the files that gave no\n"
    "entry-point bytes and were skipped) go to standard error.\n"
    "\n"
    "Exit status: 0 when a signature was printed, 1 when the files have no\n"
    "matching bytes, 2 when no file could be read or the arguments are wrong.\n";

// Turns every CR LF in the report into LF, then ends the output with a newline only if the text
// lacks one. For example, "2 masked\r\n" prints as "2 masked\n", and an empty report prints a
// single blank line.
void PrintReport(const EpSigReport& report) {
  std::fputs(ReplaceAllNoCase("\r\n", "\n", report.text).c_str(), stderr);
  if (report.text.empty() || report.text.back() != '\n') std::fputc('\n', stderr);
}

struct EpSigArgs {
  // Starts as the text of DefaultEpSigBytes, so a run without --len goes through the same
  // EpSigLengthFromText parsing as a run where that number was typed.
  std::string lenText = Int64ToStr(static_cast<int64_t>(DefaultEpSigBytes));
  std::vector<std::string> files;
  // Stays default-constructed unless --mask is given; ReadEpBytes gets it for every file.
  TMaskKinds kinds;
  bool explain = false;
  bool help = false;  // --help met before any wrong argument: nothing else counts
};

// False, with the message printed, for arguments that cannot be used.
bool ParseArgs(const Args& args, EpSigArgs& out) {
  // Each --mask is parsed into out.kinds as soon as it is met, so a bad list stops parsing at that
  // argument.
  std::string maskText, error;
  for (size_t i = 0; i < args.size(); ++i) {
    if (IsHelp(args[i])) {
      out.help = true;
      return true;
    }
    if (OptionValue(args, i, "--len", out.lenText)) continue;
    if (args[i] == "--explain") {
      out.explain = true;
      continue;
    }
    if (OptionValue(args, i, "--mask", maskText)) {
      if (!ParseMaskKinds(maskText, out.kinds, error)) {
        PrintError("epsig", error);
        return false;
      }
      continue;
    }
    // An option-like word that none of the checks above took is refused. Every other word becomes
    // a PEFILE, kept in command-line order, and that order later decides both the merge and the
    // signature length.
    if (LooksLikeOption(args[i])) {
      PrintError("epsig", "unexpected argument '" + args[i] + "' (try 'quillo epsig --help')");
      return false;
    }
    out.files.push_back(args[i]);
  }
  // Checked only after the loop, so "--len 50" with no file fails here rather than earlier.
  if (out.files.empty()) {
    PrintError("epsig", "no PEFILE given (try 'quillo epsig --help')");
    return false;
  }
  return true;
}

// Each file's entry-point bytes, masked as asked, and as signature text.
// False, with the message printed, when a file cannot be masked.
bool ReadFiles(const EpSigArgs& options, uint64_t count, std::vector<TEpBytes>& read,
               std::vector<EpSigSource>& sources) {
  const std::vector<std::string>& files = options.files;
  // Sized to the file count up front so read[f] always belongs to files[f]. Sources, by contrast,
  // is appended to, so after a failure it holds only the earlier files.
  read.resize(files.size());
  std::string error;
  for (size_t f = 0; f < files.size(); ++f) {
    // The first file that cannot be read or masked ends the run with no signature. A warning
    // (below) is printed but does not stop it.
    if (!ReadEpBytes(files[f], count, options.kinds, read[f], error)) {
      PrintError("epsig", "'" + files[f] + "': " + error);
      return false;
    }
    if (!read[f].warning.empty()) PrintError("epsig", "'" + files[f] + "': " + read[f].warning);
    // Sources carries the masked bytes as text for ScanEpSigs to merge, while read keeps the
    // TEpBytes that ExplainMasks later needs for its reasons.
    sources.push_back({files[f], MaskedSigText(read[f])});
  }
  return true;
}

}  // namespace

int RunEpSig(const Args& args) {
  EpSigArgs options;
  if (!ParseArgs(args, options)) return ExitTrouble;
  if (options.help) {
    std::fputs(EpSigHelp, stdout);
    return 0;
  }
  // Applies the Len field's rules from the help text; a count of 0 means the text asked for no
  // bytes.
  const EpSigLength length = EpSigLengthFromText(options.lenText);
  if (length.count == 0) {
    PrintError("epsig", "--len " + options.lenText + " asks for no bytes");
    return ExitTrouble;
  }
  // A length that had to be cut down only warns; the run goes on with the reduced count.
  if (length.reduced) PrintError("epsig", EpSigReducedWarning);
  std::vector<TEpBytes> read;
  std::vector<EpSigSource> sources;
  if (!ReadFiles(options, length.count, read, sources)) return ExitTrouble;

  const EpSigScanResult scan = ScanEpSigs(sources);
  // The report goes to standard error before any of the exits below, so the counts and skipped
  // files are shown even when no signature follows.
  PrintReport(ReportOfScan(scan));
  // Exit 2 when no file at all gave entry-point bytes; otherwise, exit 1 when the files share no
  // fixed byte.
  if (scan.FilesWithoutBytes() == sources.size()) return ExitTrouble;
  if (scan.noMatchingBytes) return 1;
  const std::string sig = FormatSig(WithoutTrailingMasks(scan.merged));
  std::printf("%s\n", sig.c_str());
  if (options.explain)
    for (const std::string& line : ExplainMasks(sig, read)) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace quillo::cli
