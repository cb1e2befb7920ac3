// The companion's database commands, run as a user would run them.
#include <sys/wait.h>

#include <cstdlib>

#include "database_test_support.h"

using namespace quillo::dbtest;

namespace {

// What one run of the command line tool gave: the exit status, or -1 when it did not exit
// normally, and the bytes of standard output and error.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Each test gets its own TempFolder, and Run sends the tool's output through files in it.
class CliTest : public ::testing::Test {
 protected:
  TempFolder folder;
  CliRun Run(const std::string& args) {
    const std::string out = folder.File("stdout"), err = folder.File("stderr");
    // Only the tool path and the two output files are single-quoted here. args goes to the shell
    // as written, so callers quote each path themselves.
    const std::string command = std::string("'") + QUILLO_CLI + "' " + args + " >'" + out + "' 2>'" + err + "'";
    CliRun run;
    const int raw = std::system(command.c_str());
    // WIFEXITED is false when the process ended by a signal. The status is then -1, so it never
    // matches an expected code.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
  }
  static std::string Data(const std::string& name) { return std::string(QUILLO_TEST_DATA) + "/userdb/" + name; }
};

// Counts LF bytes, so one complete line of error output counts as 1.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Builds one user database entry: a header, a signature line and an ep_only line, each ended by a
// single LF.
std::string Entry(const std::string& name, const std::string& sig, bool ep) {
  return "[" + name + "]\nsignature = " + sig + "\nep_only = " + (ep ? "true" : "false") + "\n";
}

}  // namespace

TEST_F(CliTest, CheckListsWhatTheEditorShows) {
  const CliRun run = Run("check '" + Data("messy.txt") + "'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Fixture("messy.check.txt"));
  // Read as the editor reads it, and what that reading passes over is said.
  const std::string file = "quillo check: '" + Data("messy.txt") + "': ";
  EXPECT_EQ(run.err, file + "the text ends at the 0x1A byte on line 28, as the editor reads it; not read after it: "
                            "71 bytes, 1 entry header\n" +
                     file + "1 line end is a lone CR (the first on line 14), which the editor's reading takes for no "
                            "line end, so each joins two lines; not read in the joined text: 0 entry headers\n");
}

// Without -o, the normalised text goes to standard output; with -o, it goes to the file and
// standard output stays empty. The input file is not changed either way.
TEST_F(CliTest, NormalizeWritesWhatTheEditorSaves) {
  const std::string input = folder.Put("in.txt", Fixture("messy.txt"));
  const CliRun toStdout = Run("normalize '" + input + "'");
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_EQ(toStdout.out, Fixture("messy.normalized.txt"));
  const CliRun toFile = Run("normalize '" + input + "' -o '" + folder.File("out.txt") + "' --sort=name");
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadBytes(folder.File("out.txt")), Fixture("messy.normalized.txt"));
  EXPECT_EQ(ReadBytes(input), Fixture("messy.txt"));
}

// Names sort without regard to case. Ties keep file order: b and D share a signature and stay in
// that order under sig, b stays before a under ep, and the three slots rated -1 keep their order
// under rating.
TEST_F(CliTest, NormalizeSortKeys) {
  const std::string long_ = "55 8B EC 6A FF 68 00 00 11 22 33 44 55 66 77 88 99 AA BB CC DD";
  const std::string input = folder.Put("in.txt", Entry("b", "90 90", false) + Entry("C", long_, true) +
                                                     Entry("a", "11 22", false) + Entry("D", "90 90", true));
  const struct {
    const char* key;
    std::vector<std::string> order;
  } cases[] = {
      {"name", {"a", "b", "C", "D"}},
      {"sig", {"a", "C", "b", "D"}},
      {"ep", {"C", "D", "b", "a"}},
      {"rating", {"C", "b", "a", "D"}},  // 2, then -1 (dodgy: too short) in file order
  };
  for (const auto& c : cases) {
    const CliRun run = Run("normalize --sort " + std::string(c.key) + " '" + input + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> order;
    // Every header in the output follows a CR LF, so each name runs from three bytes past the
    // match up to the next ']'.
    for (size_t at = 0; (at = run.out.find("\r\n[", at)) != std::string::npos; at += 3)
      order.push_back(run.out.substr(at + 3, run.out.find(']', at) - at - 3));
    EXPECT_EQ(order, c.order) << c.key;
  }
}

// Every failure, from a missing file or a bad option to an output that is also the input, exits
// with 2. Each writes one line starting with "quillo " to standard error and nothing to standard
// output.
TEST_F(CliTest, TroubleGivesOneLineAndStatusTwo) {
  const std::string input = folder.Put("in.txt", Entry("A", "55", true));
  const std::string missing = folder.File("missing.txt");
  const std::string cases[] = {
      "check '" + missing + "'",
      "check",
      "check '" + input + "' extra",
      "normalize '" + missing + "'",
      "normalize '" + input + "' -o '" + input + "'",
      "normalize '" + input + "' --sort size",
      "normalize '" + input + "' -o",
      "normalize '" + input + "' --frobnicate",
      "normalize '" + input + "' -o '" + folder.File("no folder/out.txt") + "'",
      "merge '" + folder.File("out.txt") + "' '" + missing + "'",
      "merge '" + folder.File("out.txt") + "' '" + folder.Put("notes.txt", "just notes") + "'",
      "merge '" + folder.File("out.txt") + "'",
      "merge '" + folder.File("out.txt") + "' '" + input + "' --dupes maybe",
  };
  for (const auto& args : cases) {
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(Lines(run.err), 1u) << args << ": " << run.err;
    EXPECT_EQ(run.err.rfind("quillo ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "") << args;
  }
  // Neither the input nor the would-be output file is written by any failing run.
  EXPECT_EQ(ReadBytes(input), Entry("A", "55", true));
  EXPECT_FALSE(std::filesystem::exists(folder.File("out.txt")));
}

TEST_F(CliTest, HelpExplainsEveryOption) {
  const struct {
    const char* command;
    std::vector<std::string> words;
  } cases[] = {
      {"check", {"DBFILE", "dodgy: ", "Exit status"}},
      {"normalize", {"-o OUT", "--sort", "name", "sig", "ep", "rating", "Exit status"}},
      {"merge", {"OUT FILE...", "--dupes", "remove", "keep", "PETools", "Exit status"}},
  };
  for (const auto& c : cases) {
    const CliRun run = Run(std::string(c.command) + " --help");
    EXPECT_EQ(run.status, 0);
    for (const auto& word : c.words) EXPECT_NE(run.out.find(word), std::string::npos) << c.command << ": " << word;
  }
}

TEST_F(CliTest, MergeRemovesLaterDuplicatesAndReportsCounts) {
  const std::string x = "55 8B EC 6A FF 68 00 00";
  const std::string first =
      folder.Put("first.txt", Entry("One", x, true) + Entry("Two", "60 E8 00 00 00 00 5D C3", false));
  const std::string peTools =
      folder.Put("pe.txt", "<<BEGIN>>\n[Copy of One=558bec6aff680000]\n[Three=60E8::::::::5DC3]\n<<END>>\n");
  const std::string out = folder.File("merged.txt");
  const CliRun run = Run("merge '" + out + "' '" + first + "' '" + peTools + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, first + ": 2 signatures added\n" + peTools + ": 2 signatures added\n1 duplicates removed\n" + out +
                         ": 3 signatures written\n");
  EXPECT_EQ(ReadBytes(out), ";  Made with Quillo v2.00 by Kel / Tervane ..\r\n;  3 Signatures in list ..\r\n"
                            "\r\n[One]\r\nsignature = " + x + "\r\nep_only = true\r\n"
                            "\r\n[Two]\r\nsignature = 60 E8 00 00 00 00 5D C3\r\nep_only = false\r\n"
                            "\r\n[Three]\r\nsignature = 60 E8 ?? ?? ?? ?? 5D C3\r\nep_only = false\r\n\r\n");
  // With --dupes keep nothing is removed, so the copy survives in the written file.
  const CliRun keep = Run("merge '" + out + "' '" + first + "' '" + peTools + "' --dupes keep");
  EXPECT_EQ(keep.status, 0);
  EXPECT_EQ(keep.err.find("duplicates removed"), std::string::npos);
  EXPECT_NE(ReadBytes(out).find("[Copy of One]"), std::string::npos);
}

// The output path is also the first input, and both entries end up in the result, so the file's
// old entries still count as input.
TEST_F(CliTest, MergeIntoOneOfItsInputs) {
  const std::string db = folder.Put("UserDB.TXT", Entry("A", "55 8B EC 6A FF 68 00 00", true));
  const std::string other = folder.Put("other.txt", Entry("B", "55 8B EC 6A FF 68 00 11", false));
  ASSERT_EQ(Run("merge '" + db + "' '" + db + "' '" + other + "'").status, 0);
  const std::string merged = ReadBytes(db);
  EXPECT_NE(merged.find("[A]"), std::string::npos);
  EXPECT_NE(merged.find("[B]"), std::string::npos);
}

// A leading UTF-8 mark changes nothing: check, lint and normalize give what they give for the same
// file without it.
TEST_F(CliTest, Utf8MarkedDatabaseReadsAsWithoutTheMark) {
  const std::string plain = folder.Put("plain.txt", Fixture("messy.normalized.txt"));
  const std::string marked = folder.Put("marked.txt", Utf8Mark + FromFirstHeader(Fixture("messy.normalized.txt")));
  const CliRun expected = Run("check '" + plain + "'");
  const CliRun run = Run("check '" + marked + "'");
  EXPECT_EQ(run.status, expected.status);
  EXPECT_EQ(run.out, expected.out);
  EXPECT_FALSE(run.out.empty());
  // lint names lines: the mark is on line 1 like the header it precedes.
  const std::string unmarked = folder.Put("unmarked.txt", FromFirstHeader(Fixture("messy.normalized.txt")));
  std::string linted = Run("lint '" + marked + "'").out;
  // lint output names the file, so the marked path is swapped for the unmarked one before the
  // outputs are compared.
  for (size_t at; (at = linted.find(marked)) != std::string::npos;) linted.replace(at, marked.size(), unmarked);
  EXPECT_EQ(linted, Run("lint '" + unmarked + "'").out);
  const CliRun normalized = Run("normalize '" + marked + "'");
  EXPECT_EQ(normalized.status, 0);
  EXPECT_EQ(normalized.out, Fixture("messy.normalized.txt"));  // no mark written
}

TEST_F(CliTest, Utf16DatabaseIsNamedAndRefused) {
  const std::string tiny = std::string(QUILLO_TEST_DATA) + "/pe/tiny_a.exe";
  for (const bool bigEndian : {false, true}) {
    const std::string db = folder.Put(bigEndian ? "be.txt" : "le.txt", Utf16File(Fixture("messy.txt"), bigEndian));
    const std::string cases[] = {
        "check '" + db + "'",
        "normalize '" + db + "'",
        "normalize '" + db + "' -o '" + folder.File("out.txt") + "'",
        "match '" + db + "' '" + tiny + "'",
        "lint '" + db + "'",
        "scan '" + db + "' '" + tiny + "'",
        "yara export '" + db + "'",
        "merge '" + folder.File("out.txt") + "' '" + db + "'",
        "merge '" + db + "' '" + db + "'",
    };
    for (const auto& args : cases) {
      const CliRun run = Run(args);
      EXPECT_EQ(run.status, 2) << args;
      EXPECT_EQ(run.err.rfind("quillo ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find("'" + db + "': saved as UTF-16"), std::string::npos) << args << ": " << run.err;
      EXPECT_EQ(Lines(run.err), 1u) << args << ": " << run.err;
      EXPECT_EQ(run.out, "") << args;
    }
    EXPECT_EQ(ReadBytes(db), Utf16File(Fixture("messy.txt"), bigEndian));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("out.txt")));
}
