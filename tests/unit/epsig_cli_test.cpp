// The epsig and match commands of the companion, run as a user runs them.
#include <gtest/gtest.h>

#include <tuple>

#include "cli_run.h"
#include "epsig_pe_image.h"

namespace {

using quillo::clitest::CliRun;
using quillo::dbtest::TempFolder;

// Each test gets its own TempFolder. Run passes the arguments and that folder to RunQuillo and
// returns the exit status with the captured out and err text. The helpers below write input files
// there and return paths the commands take as arguments.
class EpSigCli : public ::testing::Test {
 protected:
  CliRun Run(const std::vector<std::string>& args) { return quillo::clitest::RunQuillo(args, folder_); }

  std::string Write(const std::string& name, const std::string& bytes) { return folder_.Put(name, bytes); }
  // Builds the image bytes once and stores them as a file. Tests that must alter bytes call Build
  // themselves and use Write instead.
  std::string WritePe(const std::string& name, const quillo::testpe::PeImage& pe) {
    const std::vector<unsigned char> image = pe.Build();
    return Write(name, std::string(image.begin(), image.end()));
  }
  // Writes each entry as a bracketed name followed by signature and ep_only lines, with a blank
  // line between entries. Every call uses the same name, db.txt, so the loops that make one
  // database per case reuse that file name.
  std::string Db(const std::vector<std::tuple<std::string, std::string, bool>>& entries) {
    std::string text;
    for (const auto& [name, sig, epOnly] : entries)
      text += "[" + name + "]\nsignature = " + sig + "\nep_only = " + (epOnly ? "true" : "false") + "\n\n";
    return Write("db.txt", text);
  }
  // A path inside the folder under a name no test writes, used for the not-found cases.
  std::string Missing(const std::string& name) const { return folder_.File(name); }

  TempFolder folder_;
};

// Ends with a slash so file names can be appended directly.
const std::string PeDir = std::string(QUILLO_TEST_DATA) + "/pe/";
const std::string TinyA = PeDir + "tiny_a.exe";
const std::string TinyB = PeDir + "tiny_b.exe";

// 120 bytes of tiny_a.exe's entry point, with its variant byte masked.
std::string TinyCommon() {
  std::string sig = "55 89 E5 E8 00 00 00 00 B0 ?? 31 C0 C3";
  for (int i = 13; i < 120; ++i) sig += " 90";
  return sig;
}

}  // namespace

// The signature goes to stdout with one newline, and the summary to stderr. The summary's 1 masked
// plus 119 unmasked bytes matches the 120 bytes of TinyCommon.
TEST_F(EpSigCli, MergesFilesIntoOneLine) {
  const CliRun run = Run({"epsig", TinyA, TinyB});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, TinyCommon() + "\n");
  EXPECT_EQ(run.err, "Results:\n  1 Masked bytes \n  119 Unmasked bytes \n  120 Total bytes \n");
}

TEST_F(EpSigCli, LenFollowsTheFieldRules) {
  // With only one file, offset 9 is not masked and shows tiny_a's 11. "1x2" gives 12 bytes, so
  // non-digits in the field are expected to be dropped. A field with no digits gives the default
  // length, 1500 is cut to 1000 with a warning but still succeeds, and 0 fails with status 2.
  EXPECT_EQ(Run({"epsig", "--len", "1x2", TinyA}).out, "55 89 E5 E8 00 00 00 00 B0 11 31 C0\n");
  EXPECT_EQ(Run({"epsig", "--len=abc", TinyA}).out, Run({"epsig", TinyA}).out);
  const CliRun capped = Run({"epsig", "--len", "1500", TinyA});
  EXPECT_EQ(capped.status, 0);
  EXPECT_NE(capped.err.find("Signature size has been reduced to 1000 bytes, which is the maximum!"), std::string::npos);
  EXPECT_EQ(Run({"epsig", "--len", "0", TinyA}).status, 2);
}

TEST_F(EpSigCli, TrailingMasksAreDroppedFromTheLine) {
  quillo::testpe::PeImage pe;
  // The file ends 8 bytes after offset 0x400, so at most 8 entry-point bytes exist. Flipping b's
  // last byte masks the final one.
  pe.sections = {{0x1000, 0x200, 0x400}};
  pe.fileSize = 0x400 + 8;
  std::vector<unsigned char> a = pe.Build(), b = a;
  b.back() ^= 0xFF;
  const std::string fileA = Write("a.exe", std::string(a.begin(), a.end()));
  const std::string fileB = Write("b.exe", std::string(b.begin(), b.end()));
  const CliRun run = Run({"epsig", fileA, fileB});
  // The masked trailing byte is left out of the line, leaving 7 bytes, yet the summary below still
  // counts it among the 8 total.
  EXPECT_EQ(run.out, quillo::testpe::PatternText(0x400, 7) + "\n");
  EXPECT_NE(run.err.find("  1 Masked bytes \n  7 Unmasked bytes \n  8 Total bytes \n"), std::string::npos);
}

// The junk file is skipped and named on stderr, while the two good files still merge into the same
// line as before. When no file is usable, the command gives status 2, empty stdout, and names the
// missing file among its errors.
TEST_F(EpSigCli, UnreadableFilesAreSkippedAndNamed) {
  const std::string junk = Write("junk.exe", "MZ not really");
  const CliRun run = Run({"epsig", TinyA, junk, TinyB});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, TinyCommon() + "\n");
  EXPECT_NE(run.err.find("Skipped (no entry-point bytes):\n  " + junk + "\n"), std::string::npos);

  const CliRun none = Run({"epsig", junk, Missing("missing.exe")});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("No matching bytes!"), std::string::npos);
  EXPECT_NE(none.err.find("missing.exe"), std::string::npos);
}

// Both entry-point bytes differ in b, so nothing is common even though fileA is given twice. This
// gives status 1, unlike the status 2 for having no readable file, and only the message on stderr.
TEST_F(EpSigCli, FilesWithNothingInCommon) {
  quillo::testpe::PeImage pe;
  pe.sections = {{0x1000, 0x200, 0x400}};
  pe.fileSize = 0x402;
  std::vector<unsigned char> a = pe.Build(), b = a;
  b[0x400] ^= 1;
  b[0x401] ^= 1;
  const std::string fileA = Write("a.exe", std::string(a.begin(), a.end()));
  const std::string fileB = Write("b.exe", std::string(b.begin(), b.end()));
  const CliRun run = Run({"epsig", fileA, fileB, fileA});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "No matching bytes!\n");
}

// Only ep_only entries are listed: "Not at the entry point" fits the start of the tiny files but
// is never reported. "Tiny A" needs byte 11, so only tiny_a fits it, while "Any tiny" fits both.
// The 9-byte entry is longer than short.exe's 8 bytes after 0x400, so it fits nothing.
TEST_F(EpSigCli, MatchListsEpOnlySignaturesThatFit) {
  const std::string db = Db({{"Tiny A", "55 89 E5 E8 00 00 00 00 B0 11", true},
                             {"Any tiny", "55 89 E5 E8 ?? ?? ?? ?? B0", true},
                             {"Not at the entry point", "55 89 E5", false},
                             {"Other", "55 8B EC", true},
                             {"Longer than the file", quillo::testpe::PatternText(0x400, 9), true}});
  quillo::testpe::PeImage pe;
  pe.sections = {{0x1000, 0x200, 0x400}};
  pe.fileSize = 0x408;
  const std::string shortFile = WritePe("short.exe", pe);
  const std::string missing = Missing("missing.exe");

  const CliRun run = Run({"match", db, TinyA, missing, TinyB, shortFile});
  EXPECT_EQ(run.status, 0);
  // Output goes file by file and follows the database order within a file. The missing file is
  // named on stderr but does not stop the run or change its status 0.
  EXPECT_EQ(run.out, TinyA + "\tTiny A\n" + TinyA + "\tAny tiny\n" + TinyB + "\tAny tiny\n");
  EXPECT_NE(run.err.find(missing), std::string::npos);
  EXPECT_EQ(run.err.find(TinyA), std::string::npos);

  // Status 1 means no signature fit. Status 2 is for an unreadable file, a missing database, or no
  // file argument.
  EXPECT_EQ(Run({"match", db, shortFile}).status, 1);
  EXPECT_EQ(Run({"match", db, missing}).status, 2);
  EXPECT_EQ(Run({"match", Missing("no_db.txt"), TinyA}).status, 2);
  EXPECT_EQ(Run({"match", db}).status, 2);
}

// This round trip runs on two groups. The first includes tiny64.exe, which is allowed because no
// mask is asked for. The second pairs hand.exe with hand2.exe, which differs only at offset 0x403;
// hand.exe must be written before that byte is changed. A file length of 0x400 + 100 leaves enough
// bytes for --len 60.
TEST_F(EpSigCli, WhatEpSigMakesMatchFindsInEachFile) {
  quillo::testpe::PeImage pe;
  pe.sections = {{0x1000, 0x200, 0x400}};
  pe.fileSize = 0x400 + 100;
  std::vector<unsigned char> image = pe.Build();
  std::vector<std::string> files = {TinyA, TinyB, PeDir + "tiny_c.dll", PeDir + "tiny64.exe"};
  const std::string hand = WritePe("hand.exe", pe);
  image[0x403] = 0x55;
  files.push_back(Write("hand2.exe", std::string(image.begin(), image.end())));

  for (const auto& group : {std::vector<std::string>{files[0], files[1], files[2], files[3]},
                            std::vector<std::string>{hand, files[4]}}) {
    std::vector<std::string> args = {"epsig", "--len", "60"};
    args.insert(args.end(), group.begin(), group.end());
    const CliRun made = Run(args);
    ASSERT_EQ(made.status, 0);
    // The trailing newline is cut so the line can be stored as a database signature.
    const std::string db = Db({{"Made", made.out.substr(0, made.out.size() - 1), true}});
    std::vector<std::string> matchArgs = {"match", db};
    matchArgs.insert(matchArgs.end(), group.begin(), group.end());
    std::string expected;
    for (const std::string& f : group) expected += f + "\tMade\n";
    EXPECT_EQ(Run(matchArgs).out, expected);
  }
}

// relink_a.exe and relink_b.exe: one program linked at two image bases and
// with another function layout (tests/data/pe/build.sh). Their entry-point
// function is 72 bytes long in both; what follows it differs.
const std::string RelinkA = PeDir + "relink_a.exe";
const std::string RelinkB = PeDir + "relink_b.exe";

// No single mask makes one build's 72-byte signature fit the other, while relocs or addresses
// together with branches does. Each build always matches its own signature, and both directions
// are checked.
TEST_F(EpSigCli, MaskedSignatureOfOneBuildMatchesTheOtherAtItsEntryPoint) {
  const struct {
    const char* mask;  // empty: no --mask
    bool matchesOther;
  } cases[] = {
      {"", false},
      {"relocs", false},     // the calls' displacements still differ
      {"branches", false},   // the addresses still differ
      {"addresses", false},
      {"relocs,branches", true},
      {"addresses,branches", true},
      {"relocs,branches,addresses", true},
  };
  for (const auto& [from, other] : {std::pair{RelinkA, RelinkB}, std::pair{RelinkB, RelinkA}}) {
    for (const auto& c : cases) {
      std::vector<std::string> args = {"epsig", "--len", "72", from};
      // An empty mask string means no option; otherwise "--mask" and its value go in right after
      // "epsig".
      if (*c.mask) args.insert(args.begin() + 1, {"--mask", c.mask});
      const CliRun made = Run(args);
      ASSERT_EQ(made.status, 0) << c.mask << made.err;
      const std::string db = Db({{"Made", made.out.substr(0, made.out.size() - 1), true}});
      EXPECT_EQ(Run({"match", db, from}).out, from + "\tMade\n") << c.mask;
      EXPECT_EQ(Run({"match", db, other}).status, c.matchesOther ? 0 : 1) << from << " --mask " << c.mask;
    }
  }
}

// --explain adds one line after the signature for each masked run, giving its offset, length,
// reason and a file. Here offset 4 covers E8's 4-byte target and offset 9 the byte that differs,
// with each file's value.
TEST_F(EpSigCli, ExplainSaysWhyEachRunIsMasked) {
  const CliRun merged = Run({"epsig", "--len", "16", "--mask", "branches", "--explain", TinyA, TinyB});
  EXPECT_EQ(merged.status, 0);
  EXPECT_EQ(merged.out, "55 89 E5 E8 ?? ?? ?? ?? B0 ?? 31 C0 C3 90 90 90\n"
                        "offset 4, 4 bytes: call/jmp target of E8 (" + TinyA + ")\n"
                        "offset 9, 1 byte: differs: " + TinyA + " 11, " + TinyB + " 22\n");

  // Only the first line is compared whole. The reason lines are searched with newlines on both
  // sides, so each must be a complete line, wherever it falls.
  const CliRun one = Run({"epsig", "--len", "72", "--mask", "relocs,branches,addresses", "--explain", RelinkA});
  EXPECT_EQ(one.out.substr(0, one.out.find('\n')),
            "53 83 EC 18 A1 ?? ?? ?? ?? 89 04 24 E8 ?? ?? ?? ?? 89 C3 A1 ?? ?? ?? ?? 89 04 24 E8 ?? ?? ?? ?? 01 D8 83 "
            "F8 65 BA ?? ?? ?? ?? 0F 4D C2 89 C2 83 E2 03 89 04 95 ?? ?? ?? ?? 35 5A 5A 00 00 A3 ?? ?? ?? ?? 83 C4 18 5B C3");
  EXPECT_NE(one.out.find("\noffset 5, 4 bytes: relocated address: base relocation at RVA 00001005h (" + RelinkA + ")\n"),
            std::string::npos);
  EXPECT_NE(one.out.find("\noffset 13, 4 bytes: call/jmp target of E8 (" + RelinkA + ")\n"), std::string::npos);
  const CliRun addresses = Run({"epsig", "--len", "72", "--mask", "addresses", "--explain", RelinkB});
  EXPECT_NE(addresses.out.find("\noffset 38, 4 bytes: absolute address in an operand: 10003001h (" + RelinkB + ")\n"),
            std::string::npos);

  // Without --explain the output is the signature alone, as before.
  EXPECT_EQ(Run({"epsig", "--len", "16", "--mask", "branches", TinyA, TinyB}).out,
            "55 89 E5 E8 ?? ?? ?? ?? B0 ?? 31 C0 C3 90 90 90\n");
}

// One unknown name fails the whole option with status 2, even next to a valid one. Masks with a
// 64-bit file fail before any signature is printed, while the same files without masks succeed.
TEST_F(EpSigCli, MaskRefusesWhatItCannotDo) {
  const CliRun unknown = Run({"epsig", "--mask", "relocs,everything", TinyA});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown mask 'everything'"), std::string::npos);
  const CliRun wide = Run({"epsig", "--mask", "branches", TinyA, PeDir + "tiny64.exe"});
  EXPECT_EQ(wide.status, 2);
  EXPECT_EQ(wide.out, "");
  EXPECT_NE(wide.err.find("tiny64.exe': masks need a 32-bit x86 PE file"), std::string::npos);
  EXPECT_EQ(Run({"epsig", TinyA, PeDir + "tiny64.exe"}).status, 0);  // without masks any machine will do
}

TEST_F(EpSigCli, HelpAndWrongArguments) {
  for (const char* command : {"epsig", "match"}) {
    const CliRun help = Run({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    // An rfind starting at position 0 checks that the help text begins with the usage line for
    // that command.
    EXPECT_EQ(help.out.rfind(std::string("usage: quillo ") + command, 0), 0u) << command;
    EXPECT_EQ(Run({command}).status, 2) << command;
    EXPECT_EQ(Run({command, "--bogus", TinyA}).status, 2) << command;
  }
}
