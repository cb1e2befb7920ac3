// quillo lint, run as a user runs it: the report with line numbers, the
// cleaned copy, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"

namespace {

using quillo::clitest::CliRun;
using quillo::dbtest::ReadBytes;

// Comments and blank lines move the entries off a three-line rhythm, so the
// line numbers below are the file's own.
const char* const Database =
    "; a hand-made database\n"                    // 1
    "\n"                                          // 2
    "[Generic]\n"                                 // 3
    "signature = 55 8B EC ?? FF 68 10 20\n"
    "ep_only = false\n"
    "\n"
    "; the same opening, more bytes\n"            // 7
    "[Specific]\n"                                // 8
    "signature = 60 55 8B EC 6A FF 68 10 20 30\n"
    "ep_only = true\n"
    "[Short]\n"                                   // 11
    "signature = 55 8B\n"
    "ep_only = true\n"
    "\n"
    "[Specific again]\n"                          // 15
    "signature = 60 55 8b ec 6a ff 68 10 20 30\n"
    "ep_only = true\n"
    "[Other]\n"                                   // 18
    "signature = 33 C0 40 90 90 90 90 C3\n"
    "ep_only = true\n"
    "[Specific]\n"                                // 21
    "signature = 60 55 8B EC 6A FF 68 10 20 30 40\n"
    "ep_only = true\n"
    "[Specific]\n"                                // 24
    "signature = 60 55 8B EC 6A FF 68 10 20 30\n"
    "ep_only = true\n"
    "[OTHER]\n"                                   // 27
    "signature = 33 C0 40 90 90 90 90 C3 90\n"
    "ep_only = true\n";

// Each test gets its own temporary folder with Database written into it as db.txt, and runs the
// command line through Run; the tests check only the exit status, stdout and stderr of each run
// and the bytes left in files.
class LintCli : public ::testing::Test {
 protected:
  CliRun Run(const std::vector<std::string>& args) { return quillo::clitest::RunQuillo(args, folder_); }
  quillo::dbtest::TempFolder folder_;
  // folder_ is declared before db_, so it is constructed before this initializer calls Put on it;
  // swapping the two declarations would write through a folder that does not exist yet.
  const std::string db_ = folder_.Put("db.txt", Database);
};

TEST_F(LintCli, ReportsEachKindWithLineNumbers) {
  const CliRun run = Run({"lint", db_});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            db_ + ":8: refines: [Specific] is covered by [Generic] (line 3, deep, at offset 1), which has another name\n" +
            db_ + ":11: dodgy: [Short] Sig < 8 bytes!\n" +
            db_ + ":15: same-bytes: [Specific again] has the signature and ep_only flag of [Specific] (line 8), " +
            "which has another name\n" +
            db_ + ":15: refines: [Specific again] is covered by [Generic] (line 3, deep, at offset 1), which has another name\n" +
            db_ + ":21: subsumed: [Specific] is covered by [Specific] (line 8, ep_only)\n" +
            db_ + ":24: duplicate: [Specific] has the signature and ep_only flag of [Specific] (line 8)\n" +
            db_ + ":24: refines: [Specific] is covered by [Generic] (line 3, deep, at offset 1), which has another name\n" +
            db_ + ":27: spelling: [OTHER] is covered by [Other] (line 18, ep_only), whose name differs only in case or blanks\n" +
            "8 signatures: removable 1 duplicate, 1 dodgy, 1 subsumed; reported only 1 same-bytes, 3 refines, 1 spelling\n");

  // Eight bytes is enough to escape dodgy, since [Short] is flagged for having fewer than 8. With
  // no findings the status is 0 and the summary still prints, with all counts zero.
  const std::string clean = folder_.Put("clean.txt", "[Only]\nsignature = 33 C0 40 90 90 90 90 C3\nep_only = true\n");
  const CliRun none = Run({"lint", clean});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "1 signatures: removable 0 duplicate, 0 dodgy, 0 subsumed; reported only 0 same-bytes, 0 refines, 0 spelling\n");
}

// Removing still exits 1 because findings were reported. Only the removable kinds gain " -
// removed"; same-bytes and spelling are printed the same as without --remove.
TEST_F(LintCli, RemoveWritesTheCleanedCopyAndSaysWhatWentAndWhy) {
  const std::string out = folder_.File("out.txt");
  const CliRun run = Run({"lint", db_, "--remove", "duplicates,dodgy,subsumed", "-o", out});
  EXPECT_EQ(run.status, 1);
  for (const char* line : {
           ":11: dodgy: [Short] Sig < 8 bytes! - removed\n",
           ":15: same-bytes: [Specific again] has the signature and ep_only flag of [Specific] (line 8), which has another name\n",
           ":21: subsumed: [Specific] is covered by [Specific] (line 8, ep_only) - removed\n",
           ":24: duplicate: [Specific] has the signature and ep_only flag of [Specific] (line 8) - removed\n",
           ":27: spelling: [OTHER] is covered by [Other] (line 18, ep_only), whose name differs only in case or blanks\n",
       })
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  // 8 entries minus the 3 removed (dodgy, subsumed, duplicate) leaves 5.
  EXPECT_NE(run.out.find("\nwrote " + out + ": 5 signatures, 3 removed\n"), std::string::npos);
  // The copy is rewritten rather than filtered: CR LF line ends, a two-line header with the count,
  // a blank line before each entry, the original comments dropped, and the kept entries in their
  // original order.
  EXPECT_EQ(ReadBytes(out),
            ";  Made with Quillo v2.00 by Kel / Tervane ..\r\n;  5 Signatures in list ..\r\n"
            "\r\n[Generic]\r\nsignature = 55 8B EC ?? FF 68 10 20\r\nep_only = false\r\n"
            "\r\n[Specific]\r\nsignature = 60 55 8B EC 6A FF 68 10 20 30\r\nep_only = true\r\n"
            "\r\n[Specific again]\r\nsignature = 60 55 8B EC 6A FF 68 10 20 30\r\nep_only = true\r\n"
            "\r\n[Other]\r\nsignature = 33 C0 40 90 90 90 90 C3\r\nep_only = true\r\n"
            "\r\n[OTHER]\r\nsignature = 33 C0 40 90 90 90 90 C3 90\r\nep_only = true\r\n\r\n");
  // The input database is byte-for-byte unchanged by --remove.
  EXPECT_EQ(ReadBytes(db_), Database);

  // Linting the copy again finds only what was kept on purpose.
  const CliRun again = Run({"lint", out});
  // Only two refines remain, because the third belonged to the duplicate [Specific] that was
  // removed. [Specific again] and [OTHER] were kept, so their same-bytes and spelling findings
  // come back.
  EXPECT_EQ(again.out.find("removed"), std::string::npos);
  EXPECT_NE(again.out.find("5 signatures: removable 0 duplicate, 0 dodgy, 0 subsumed; "
                           "reported only 1 same-bytes, 2 refines, 1 spelling\n"),
            std::string::npos)
      << again.out;
}

// A write that fails exits with 2 and says "not written". The existing target keeps its old bytes.
TEST_F(LintCli, AFailedWriteLeavesOutAsItWas) {
  const std::string readOnly = folder_.Put("locked.txt", "old content\n");
  ASSERT_EQ(std::system(("chmod a-w '" + readOnly + "'").c_str()), 0);
  const CliRun locked = Run({"lint", db_, "--remove=subsumed", "-o", readOnly});
  EXPECT_EQ(locked.status, 2);
  EXPECT_NE(locked.err.find("not written"), std::string::npos);
  EXPECT_EQ(ReadBytes(readOnly), "old content\n");

  // The missing parent folder is not created, and the input is left as it was.
  const CliRun noFolder = Run({"lint", db_, "--remove=subsumed", "-o", folder_.File("missing/out.txt")});
  EXPECT_EQ(noFolder.status, 2);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("missing")));
  EXPECT_EQ(ReadBytes(db_), Database);
}

// A clean folder of small programs (two copies of one, another, a text) and
// a database in which one planted signature matches the copies: reported as
// too generic with both counted and the first in walk order, never removed.
TEST_F(LintCli, CleanFilesShowWhichSignaturesAreTooGeneric) {
  // The scan walks subfolders, and notes.txt is not a PE file, so only the three programs count as
  // scanned.
  const std::string pe = std::string(QUILLO_TEST_DATA) + "/pe/";
  const std::string clean = folder_.File("clean");
  std::filesystem::create_directories(clean + "/more");
  std::filesystem::copy_file(pe + "tiny_a.exe", clean + "/tiny_a.exe");
  std::filesystem::copy_file(pe + "tiny_a.exe", clean + "/more/copy.exe");
  std::filesystem::copy_file(pe + "tiny_c.dll", clean + "/tiny_c.dll");
  folder_.Put("clean/notes.txt", "not a program\n");
  // Each tiny program starts 55 89 E5 E8 00 00 00 00 B0 NN 31 C0 at file
  // offset 1024, NN 11 in tiny_a, 22 in tiny_b (not clean), 33 in tiny_c.
  const std::string db = folder_.Put("planted.txt",
                                     "[Tiny B]\n"                                        // 1
                                     "signature = 55 89 E5 E8 00 00 00 00 B0 22 31 C0\n"
                                     "ep_only = true\n"
                                     "[Planted]\n"                                       // 4
                                     "signature = E8 00 00 00 00 B0 11 31 C0\n"
                                     "ep_only = false\n"
                                     "[Elsewhere]\n"                                     // 7
                                     "signature = 5D C3 90 90 5D C3 90 90 5D C3\n"
                                     "ep_only = false\n");

  // [Planted] has ep_only false, so it is searched anywhere in the file. It matches E8 00 00 00 00
  // B0 11 31 C0 in both copies of tiny_a, at 1024 + 3 = 1027. tiny_c has 33 instead of 11, and
  // [Tiny B]'s 22 matches no clean file. A too-generic finding alone makes the status 1.
  const CliRun run = Run({"lint", db, "--clean", clean});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, db + ":4: generic: [Planted] is too generic: it matches 2 clean files, first '" + clean +
                         "/more/copy.exe' at offset 1027\n" +
                         "3 signatures: removable 0 duplicate, 0 dodgy, 0 subsumed; reported only 0 same-bytes, " +
                         "0 refines, 0 spelling, 1 too generic (3 clean PE files scanned)\n");

  // A clean file named on its own, and one that cannot be read, which is
  // named while the lint goes on.
  const CliRun one = Run({"lint", db, "--clean", clean + "/tiny_c.dll", clean + "/gone.exe"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, "3 signatures: removable 0 duplicate, 0 dodgy, 0 subsumed; reported only 0 same-bytes, "
                     "0 refines, 0 spelling, 0 too generic (1 clean PE file scanned)\n");
  EXPECT_NE(one.err.find("quillo lint: '" + clean + "/gone.exe': cannot be read"), std::string::npos) << one.err;

  // With the report's other kinds: in file order; too generic ones stay.
  const std::string out = folder_.File("out.txt");
  // --clean=PATH is taken the same as --clean PATH.
  const CliRun both = Run({"lint", db_, "--clean=" + clean, "--remove", "subsumed", "-o", out});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.out.find("generic:"), std::string::npos) << "nothing in Database matches the tiny programs";
  const std::string specific = folder_.Put("specific.txt", std::string(Database) +
                                                               "[Tiny]\nsignature = 55 89 E5 E8 ?? ?? ?? ?? B0\n"
                                                               "ep_only = true\n");  // line 30
  const CliRun mixed = Run({"lint", specific, "--clean", clean, "--remove", "subsumed", "-o", out});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.out.find(":21: subsumed: [Specific] is covered by [Specific] (line 8, ep_only) - removed\n"),
            std::string::npos)
      << mixed.out;
  // The generic finding comes straight after the spelling one for [OTHER], which shows it is
  // merged into file order rather than printed in a separate block.
  EXPECT_NE(mixed.out.find("whose name differs only in case or blanks\n" + specific +
                           ":30: generic: [Tiny] is too generic: it matches 3 clean files, first '" + clean +
                           "/more/copy.exe' at offset 1024\n"),
            std::string::npos)
      << mixed.out;
  // 9 entries minus the 1 subsumed leaves 8, and the too-generic [Tiny] is among those written.
  EXPECT_NE(mixed.out.find("wrote " + out + ": 8 signatures, 1 removed\n"), std::string::npos) << mixed.out;
  EXPECT_NE(ReadBytes(out).find("[Tiny]"), std::string::npos);
}

// Every refusal exits 2 with nothing on stdout. It never touches the input and never creates
// o.txt, which is checked after all the cases have run.
TEST_F(LintCli, RefusesWhatWouldChangeTheInputOrIsUnclear) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Clean paths that hold no program: nothing to show a signature too generic.
  std::filesystem::create_directories(folder_.File("texts"));
  const std::string textOnly = folder_.Put("texts/notes.txt", "not a program\n");
  // A non-removable kind anywhere in --remove refuses the whole request, even next to removable
  // ones. --clean followed by another option is not taken as its PATH.
  const Case cases[] = {
      {{"lint"}, "no DBFILE given"},
      {{"lint", db_, "--remove", "dodgy"}, "--remove needs -o OUT"},
      {{"lint", db_, "-o", folder_.File("o.txt")}, "-o needs --remove"},
      {{"lint", db_, "--remove", "dodgy,lots", "-o", folder_.File("o.txt")}, "unknown kind 'lots'"},
      {{"lint", db_, "--remove", "dodgy", "-o", db_}, "OUT is the input"},
      {{"lint", db_, "--remove"}, "--remove needs a value"},
      {{"lint", db_, "--clean-up"}, "unknown option '--clean-up'"},
      {{"lint", db_, "--clean", "--remove", "dodgy", "-o", folder_.File("o.txt")}, "--clean needs a PATH"},
      {{"lint", db_, "--remove", "subsumed,generic", "-o", folder_.File("o.txt")}, "reported, not removed"},
      {{"lint", db_, "--remove", "duplicates,same-bytes", "-o", folder_.File("o.txt")}, "reported, not removed"},
      {{"lint", db_, "--remove", "refines", "-o", folder_.File("o.txt")}, "reported, not removed"},
      {{"lint", db_, "--remove", "spelling", "-o", folder_.File("o.txt")}, "reported, not removed"},
      {{"lint", db_, "--clean", folder_.File("none")}, "no clean PATH could be read"},
      {{"lint", db_, "--clean", textOnly}, "no clean PE file could be read"},
      {{"lint", db_, "--clean", folder_.File("texts")}, "no clean PE file could be read"},
      {{"lint", db_, db_}, "unexpected argument"},
      {{"lint", folder_.File("none.txt")}, "no such file"},
  };
  for (const auto& c : cases) {
    const CliRun run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.out, "") << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes(db_), Database);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("o.txt")));

  // Help exits 0, and rfind at position 0 checks that the text starts with the usage line.
  const CliRun help = Run({"lint", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: quillo lint DBFILE", 0), 0u);
  // The promise it makes is the one kept: names, not just matches.
  EXPECT_NE(help.out.find("never changes the names a file gets"), std::string::npos) << help.out;
  // The wording is matched across its line break, so reflowing the help text would fail this
  // check.
  EXPECT_NE(help.out.find("same-bytes and refines\nare reported, never removed"), std::string::npos);
}

}  // namespace
