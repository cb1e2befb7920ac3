// quillo diff, run as a user runs it: the entry changes between two
// databases, the names files lose and gain on a corpus, the exit status and
// JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "cli_run.h"
#include "database_test_support.h"
#include "epsig_pe_image.h"

namespace {

using quillo::clitest::CliRun;
using quillo::clitest::HexOf;
using quillo::dbtest::TempFolder;

// One entry to write; epOnly defaults to true, so A and C are ep_only and B is not.
struct Entry {
  std::string name, sig;
  bool epOnly = true;
};

// A database of `entries`, four lines each: entry k's header is line 4k + 1.
std::string Db(const std::vector<Entry>& entries) {
  std::string text;
  for (const Entry& e : entries)
    text += "[" + e.name + "]\nsignature = " + e.sig + "\nep_only = " + (e.epOnly ? "true" : "false") + "\n\n";
  return text;
}

// The last line of the entry report, with counts in the fixed order added, removed, renamed,
// changed, unchanged.
std::string Totals(int added, int removed, int renamed, int changed, int unchanged) {
  return "totals: " + std::to_string(added) + " added, " + std::to_string(removed) + " removed, " +
         std::to_string(renamed) + " renamed, " + std::to_string(changed) + " changed, " + std::to_string(unchanged) +
         " unchanged\n";
}

// Runs the command through RunQuillo in the fixture's temporary folder and keeps out, err and
// status; Put writes a file there and returns its path.
class DiffCli : public ::testing::Test {
 protected:
  CliRun Quillo(const std::vector<std::string>& args) { return quillo::clitest::RunQuillo(args, folder_); }
  std::string Put(const std::string& name, const std::string& bytes) { return folder_.Put(name, bytes); }
  TempFolder folder_;
};

// Three entries with distinct signatures; B also differs in ep_only, so flag changes show on it.
const Entry A{"A", "55 8B EC"}, B{"B", "60 E8 00 00 00 00", false}, C{"C", "53 56 57"};

// One case: two database texts and the exact stdout and exit status expected.
struct EntryCase {
  const char* what;
  std::string oldDb, newDb;
  std::string out;  // the whole standard output
  int status;
};

TEST_F(DiffCli, ReportsEachKindOfEntryChange) {
  const EntryCase cases[] = {
      {"the same database twice", Db({A, B, C}), Db({A, B, C}), Totals(0, 0, 0, 0, 3), 0},
      {"order, spacing and letter case of a signature count for nothing", Db({A, B}),
       "[B]\nSignature=60e8 0000 0000\nep_only = 0\n[A]\n  signature =  558b ec ?? \nep_only = 1\n",
       Totals(0, 0, 0, 0, 2), 0},
      {"added", Db({A}), Db({A, B}), "added: [B] (NEW line 5)\n" + Totals(1, 0, 0, 0, 1), 1},
      {"removed", Db({A, B}), Db({B}), "removed: [A] (OLD line 1)\n" + Totals(0, 1, 0, 0, 1), 1},
      {"renamed", Db({A, B}), Db({A, {"B v2", B.sig, false}}),
       "renamed: [B] -> [B v2] (OLD line 5, NEW line 5)\n" + Totals(0, 0, 1, 0, 1), 1},
      {"signature changed", Db({A}), Db({{"A", "55 8B EC 83"}}),
       "changed: [A]: signature (OLD line 1, NEW line 1)\n" + Totals(0, 0, 0, 1, 0), 1},
      {"ep_only changed", Db({A}), Db({{"A", A.sig, false}}),
       "changed: [A]: ep_only (OLD line 1, NEW line 1)\n" + Totals(0, 0, 0, 1, 0), 1},
      {"both changed", Db({A}), Db({{"A", "55 8B", false}}),
       "changed: [A]: signature and ep_only (OLD line 1, NEW line 1)\n" + Totals(0, 0, 0, 1, 0), 1},
      {"a copy removed pairs the first copy and removes the last", Db({A, B, A}), Db({A, B}),
       "removed: [A] (OLD line 9)\n" + Totals(0, 1, 0, 0, 2), 1},
      {"copies added", Db({A}), Db({A, A, A}),
       "added: [A] (NEW line 5)\nadded: [A] (NEW line 9)\n" + Totals(2, 0, 0, 0, 1), 1},
      {"copies renamed one by one", Db({A, A}), Db({{"A2", A.sig}, A}),
       "renamed: [A] -> [A2] (OLD line 5, NEW line 1)\n" + Totals(0, 0, 1, 0, 1), 1},
      {"renamed and changed at once: another entry", Db({A}), Db({{"Z", "55 8B"}}),
       "removed: [A] (OLD line 1)\nadded: [Z] (NEW line 1)\n" + Totals(1, 1, 0, 0, 0), 1},
      {"a rename is found before a change", Db({A}), Db({{"A", "55 8B"}, {"Z", A.sig}}),
       "renamed: [A] -> [Z] (OLD line 1, NEW line 5)\nadded: [A] (NEW line 1)\n" + Totals(1, 0, 1, 0, 0), 1},
      {"names compare byte for byte", Db({A}), Db({{"a", A.sig}}),
       "renamed: [A] -> [a] (OLD line 1, NEW line 1)\n" + Totals(0, 0, 1, 0, 0), 1},
      {"entries without a name are left out", "[]\nsignature = 11\nep_only = 1\n" + Db({A}),
       Db({A}) + "[ no close\nsignature = 22\nep_only = 1\n", Totals(0, 0, 0, 0, 1), 0},
      {"by OLD line, then NEW line, added last", Db({A, B, C, {"D", "44"}}),
       Db({{"E", "45"}, {"D", "44 45"}, {"C2", C.sig}, {"B", B.sig, true}, {"F", "46"}}),
       "removed: [A] (OLD line 1)\nchanged: [B]: ep_only (OLD line 5, NEW line 13)\n"
       "renamed: [C] -> [C2] (OLD line 9, NEW line 9)\nchanged: [D]: signature (OLD line 13, NEW line 5)\n"
       "added: [E] (NEW line 1)\nadded: [F] (NEW line 17)\n" +
           Totals(2, 1, 1, 2, 0),
       1},
  };
  // Each case rewrites old.txt and new.txt and runs "diff OLD NEW"; stderr must stay empty even
  // when entries without names are left out.
  for (const EntryCase& c : cases) {
    const CliRun run = Quillo({"diff", Put("old.txt", c.oldDb), Put("new.txt", c.newDb)});
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

// Each bad argument list must exit 2, print nothing to stdout and start stderr with "quillo diff:
// ". The lists cover too few or too many files, a missing file on either side, a UTF-16 file,
// --corpus with no path or a missing path, --fail-on-loss without --corpus, an unknown format,
// zero threads and --color.
TEST_F(DiffCli, RefusesBadInputWithStatus2) {
  const std::string db = Put("db.txt", Db({A}));
  // A little-endian UTF-16 copy of a valid database, so only its encoding makes it bad.
  const std::string utf16 = Put("utf16.txt", quillo::dbtest::Utf16File(Db({A}), false));
  const std::vector<std::vector<std::string>> cases = {
      {"diff"},
      {"diff", db},
      {"diff", db, db, db},
      {"diff", db, folder_.File("missing.txt")},
      {"diff", folder_.File("missing.txt"), db},
      {"diff", db, utf16},
      {"diff", db, db, "--corpus"},
      {"diff", db, db, "--corpus", folder_.File("missing")},
      {"diff", db, db, "--fail-on-loss"},
      {"diff", db, db, "--format", "xml"},
      {"diff", db, db, "--corpus", db, "--threads", "0"},
      {"diff", db, db, "--color"},
  };
  for (const auto& args : cases) {
    const CliRun run = Quillo(args);
    // The argument count and last argument are streamed to tell the failing case apart.
    EXPECT_EQ(run.status, 2) << args.size() << " " << args.back();
    EXPECT_EQ(run.out, "") << args.back();
    EXPECT_EQ(run.err.rfind("quillo diff: ", 0), 0u) << run.err;
  }
  // --help is the one exit-0 path here; the usage text goes to stdout.
  const CliRun help = Quillo({"diff", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: quillo diff OLD NEW"), std::string::npos);
}

// The corpus: the test PE files, a not-PE file and one image with text in
// its body. OLD names them by an entry-point signature and a deep one each.
class DiffCorpus : public DiffCli {
 protected:
  // Eight corpus files: six PE test files, a text file that is not PE, and body.exe. These give
  // the 8 scanned, 7 PE and 1 not PE that CorpusSummary hard-codes.
  void SetUp() override {
    std::filesystem::create_directories(folder_.File("corpus"));
    corpus_ = folder_.File("corpus");
    for (const char* name : {"tiny_a.exe", "tiny_b.exe", "tiny_c.dll", "tiny64.exe", "relink_a.exe", "relink_b.exe"})
      std::filesystem::copy_file(std::string(QUILLO_TEST_DATA) + "/pe/" + name, corpus_ + "/" + name);
    Put("corpus/notes.txt", "not a program");
    quillo::testpe::PeImage body;
    body.sections = {{0x1000, 0x400, 0x400}};
    const std::vector<unsigned char> image = body.Build();
    // Writes 11 bytes of text into the built image at offset 0x600, for the deep Body entry to
    // find.
    Put("corpus/body.exe", std::string(image.begin(), image.end()).replace(0x600, 11, "QUILLO BODY"));
  }
  // Paths are built as corpus_ + "/" + name, the form the diff prints, so expected lines compare
  // exactly.
  std::string File(const std::string& name) const { return corpus_ + "/" + name; }
  // One file line: path, tab, lost or gained, tab, name.
  std::string Lost(const std::string& file, const std::string& name) const {
    return File(file) + "\tlost\t" + name + "\n";
  }
  std::string Gained(const std::string& file, const std::string& name) const {
    return File(file) + "\tgained\t" + name + "\n";
  }
  std::string corpus_;
};

const Entry TinyEp{"Tiny EP", "55 89 E5 E8 00 00 00 00 B0"};          // the tiny files' entry point
const Entry TinyCode{"Tiny Code", "B0 ?? 31 C0 C3 90", false};          // the same code, anywhere
const Entry RelinkEp{"Relink EP", "53 83 EC 18 A1"};                    // both relink files
const Entry Body{"Body", "?? 55 49 4C 4C 4F 20 42 4F 44 59", false};   // body.exe only
const std::vector<Entry> CorpusOld = {TinyEp, TinyCode, RelinkEp, Body};
const char* const TinyFiles[] = {"tiny64.exe", "tiny_a.exe", "tiny_b.exe", "tiny_c.dll"};  // in walk order

// Builds the two summary lines, choosing "file" or "files" by count. Each unidentified path
// follows a colon on its own line, indented two spaces; with none the line ends after "NEW", e.g.
// "corpus: 0 files identified by OLD and by nothing in NEW".
std::string CorpusSummary(int changedFiles, int lost, int gained, const std::vector<std::string>& unidentified) {
  std::string text = "corpus: 8 files scanned (7 PE, 1 not PE, 0 could not be scanned); 0 named on standard error; " +
                     std::to_string(changedFiles) + (changedFiles == 1 ? " file" : " files") +
                     " with names changed: " + std::to_string(lost) + " lost, " + std::to_string(gained) +
                     " gained\n";
  const size_t n = unidentified.size();
  text += "corpus: " + std::to_string(n) + (n == 1 ? " file" : " files") +
          " identified by OLD and by nothing in NEW" + (n ? ":\n" : "\n");
  for (const std::string& file : unidentified) text += "  " + file + "\n";
  return text;
}

// One corpus case; stdout must be entryLines, fileLines and summary concatenated in that order.
struct CorpusCase {
  const char* what;
  std::vector<Entry> newDb;
  std::string entryLines;  // with the totals
  std::string fileLines;
  std::string summary;
};

TEST_F(DiffCorpus, NamesEveryFileThatLosesOrGainsANameOnce) {
  // Removing both tiny entries loses two names in each of the four tiny files (8 lost). Renaming
  // both loses the same two and gains two (8 and 8). Within a file, the expected lines put lost
  // before gained and list names in byte order.
  std::string allTinyLost, tinyRenamed;
  std::vector<std::string> tinyPaths;
  for (const char* f : TinyFiles) {
    allTinyLost += Lost(f, "Tiny Code") + Lost(f, "Tiny EP");
    tinyRenamed += Lost(f, "Tiny Code") + Lost(f, "Tiny EP") + Gained(f, "Tiny Body") + Gained(f, "Tiny Entry");
    tinyPaths.push_back(File(f));
  }
  // In "made more specific", tiny64 and tiny_c lose both names, tiny_a only Tiny Code and tiny_b
  // only Tiny EP: 4 files, 6 lost, and the two with nothing left are unidentified. A second copy
  // of Relink EP is reported as added but gains no file a name. A malformed signature matches
  // nothing, so both relink files lose their name.
  const CorpusCase cases[] = {
      {"same database", CorpusOld, Totals(0, 0, 0, 0, 4), "", CorpusSummary(0, 0, 0, {})},
      {"deep and ep_only removed", {RelinkEp, Body},
       "removed: [Tiny EP] (OLD line 1)\nremoved: [Tiny Code] (OLD line 5)\n" + Totals(0, 2, 0, 0, 2), allTinyLost,
       CorpusSummary(4, 8, 0, tinyPaths)},
      {"deep and ep_only renamed", {{"Tiny Entry", TinyEp.sig}, {"Tiny Body", TinyCode.sig, false}, RelinkEp, Body},
       "renamed: [Tiny EP] -> [Tiny Entry] (OLD line 1, NEW line 1)\n"
       "renamed: [Tiny Code] -> [Tiny Body] (OLD line 5, NEW line 5)\n" +
           Totals(0, 0, 2, 0, 2),
       tinyRenamed, CorpusSummary(4, 8, 8, {})},
      {"deep and ep_only made more specific",
       {{"Tiny EP", TinyEp.sig + " 11"}, {"Tiny Code", "B0 22 31 C0 C3 90", false}, RelinkEp, Body},
       "changed: [Tiny EP]: signature (OLD line 1, NEW line 1)\n"
       "changed: [Tiny Code]: signature (OLD line 5, NEW line 5)\n" +
           Totals(0, 0, 0, 2, 2),
       Lost("tiny64.exe", "Tiny Code") + Lost("tiny64.exe", "Tiny EP") + Lost("tiny_a.exe", "Tiny Code") +
           Lost("tiny_b.exe", "Tiny EP") + Lost("tiny_c.dll", "Tiny Code") + Lost("tiny_c.dll", "Tiny EP"),
       CorpusSummary(4, 6, 0, {File("tiny64.exe"), File("tiny_c.dll")})},
      {"deep made ep_only; a duplicate dropped", {TinyEp, {"Tiny Code", TinyCode.sig, true}, RelinkEp, RelinkEp, Body},
       "changed: [Tiny Code]: ep_only (OLD line 5, NEW line 5)\nadded: [Relink EP] (NEW line 13)\n" +
           Totals(1, 0, 0, 1, 3),
       Lost("tiny64.exe", "Tiny Code") + Lost("tiny_a.exe", "Tiny Code") + Lost("tiny_b.exe", "Tiny Code") +
           Lost("tiny_c.dll", "Tiny Code"),
       CorpusSummary(4, 4, 0, {})},
      {"a signature made malformed names no file", {TinyEp, TinyCode, {"Relink EP", "53 83 EC 18 A"}, Body},
       "changed: [Relink EP]: signature (OLD line 9, NEW line 9)\n" + Totals(0, 0, 0, 1, 3),
       Lost("relink_a.exe", "Relink EP") + Lost("relink_b.exe", "Relink EP"),
       CorpusSummary(2, 2, 0, {File("relink_a.exe"), File("relink_b.exe")})},
      {"a new name for files", {TinyEp, TinyCode, RelinkEp, Body, {"Any tiny", "55 89 E5"}},
       "added: [Any tiny] (NEW line 17)\n" + Totals(1, 0, 0, 0, 4),
       Gained("tiny64.exe", "Any tiny") + Gained("tiny_a.exe", "Any tiny") + Gained("tiny_b.exe", "Any tiny") +
           Gained("tiny_c.dll", "Any tiny"),
       CorpusSummary(4, 0, 4, {})},
  };
  // OLD is written once; each case rewrites new.txt.
  const std::string oldDb = Put("old.txt", Db(CorpusOld));
  for (const CorpusCase& c : cases) {
    // Two scan threads must still give the fixed output order.
    const CliRun run = Quillo({"diff", oldDb, Put("new.txt", Db(c.newDb)), "--corpus", corpus_, "--threads", "2"});
    EXPECT_EQ(run.out, c.entryLines + c.fileLines + c.summary) << c.what;
    // The status follows the entry lines: 0 only when all four entries are unchanged, otherwise 1.
    EXPECT_EQ(run.status, c.entryLines == Totals(0, 0, 0, 0, 4) ? 0 : 1) << c.what;
    // Reruns with --fail-on-loss on the new.txt just written and the default thread count; stdout
    // must be identical.
    const CliRun failing = Quillo({"diff", oldDb, folder_.File("new.txt"), "--fail-on-loss", "--corpus", corpus_});
    EXPECT_EQ(failing.out, run.out) << c.what;
    // The status becomes 3 only when some file lost a name; gains alone leave the normal status.
    EXPECT_EQ(failing.status, c.fileLines.find("\tlost\t") != std::string::npos ? 3 : run.status) << c.what;
  }
}

// Signatures that can match nothing and files that cannot be scanned are
// named on standard error; such files lose nothing.
TEST_F(DiffCorpus, SaysOnStandardErrorWhatCannotTakePart) {
  // The signatures "5" in OLD and "5", "GG" and "5?" in NEW are the ones the messages count as
  // able to match nothing: 1 and 3.
  const std::string oldDb = Put("old.txt", Db({TinyEp, {"Broken", "5"}, {"Mz", "4D 5A", false}}));
  const std::string newDb = Put("new.txt", Db({{"Broken", "5"}, {"Broken too", "GG"}, {"Half", "5?"}}));
  // "MZ" followed by 20 zero bytes is cut short before the DOS header ends, so the file cannot be
  // scanned, is named on stderr and loses no names.
  const std::string cut = Put("cut.exe", "MZ" + std::string(20, '\0'));
  // --corpus takes several paths, here a single PE file and cut.exe, so 2 files are scanned.
  const CliRun run = Quillo({"diff", oldDb, newDb, "--corpus", File("tiny_a.exe"), cut});
  EXPECT_EQ(run.err, "quillo diff: OLD: 1 signature can match nothing and names no file; 'quillo check " + oldDb +
                         "' lists them\n"
                         "quillo diff: NEW: 3 signatures can match nothing and name no file; 'quillo check " +
                         newDb + "' lists them\n"
                         "quillo diff: '" + cut + "': truncated: the DOS header is cut short\n");
  // tiny_a loses Mz and Tiny EP because NEW holds neither. find is used because the entry lines
  // come first in stdout.
  EXPECT_NE(run.out.find(Lost("tiny_a.exe", "Mz") + Lost("tiny_a.exe", "Tiny EP") +
                         "corpus: 2 files scanned (1 PE, 0 not PE, 1 could not be scanned); 1 named on standard error; "
                         "1 file with names changed: 2 lost, 0 gained\n"),
            std::string::npos)
      << run.out;
}

// What the corpus diff calls a file is what `quillo scan` finds in it: a
// diff from an empty database gains exactly the names of the scan's matches.
TEST_F(DiffCorpus, GainsFromNothingWhatAScanFinds) {
  const std::string db = Put("db.txt", Db({TinyEp, TinyCode, RelinkEp, Body, {"Mz", "4D 5A", false},
                                           {"Rare", "90 90 90 90 C3", false}, {"Broken", "5"}}));
  // Each scan line is tab-separated; the first field and the text between the first and last tab
  // become a "file\tgained\tname" line, and the field after the last tab is dropped.
  const CliRun scan = Quillo({"scan", db, corpus_});
  ASSERT_EQ(scan.status, 0) << scan.err;
  std::set<std::string> scanned;
  std::istringstream lines(scan.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    scanned.insert(line.substr(0, tab) + "\tgained\t" + line.substr(tab + 1, line.rfind('\t') - tab - 1) + "\n");
  }
  // With an empty OLD every file line is a gain, and the set of gains must equal the scan's
  // matches; sets make the order irrelevant.
  const CliRun diff = Quillo({"diff", Put("empty.txt", ""), db, "--corpus", corpus_});
  std::set<std::string> gained;
  std::istringstream diffLines(diff.out);
  for (std::string line; std::getline(diffLines, line);)
    if (line.find("\tgained\t") != std::string::npos) gained.insert(line + "\n");
  EXPECT_EQ(gained, scanned);
  // Makes sure both sets actually hold matches, so the equality above is not met by two empty
  // sets.
  EXPECT_GT(gained.size(), 10u);
}

// Adds quotes without escaping, so it is used only for paths with plain characters.
std::string JsonQuoted(const std::string& plain) { return "\"" + plain + "\""; }


// JSON is one strict document whatever the names hold: file and entry names
// that are not UTF-8, quotes, backslashes and control characters.
TEST_F(DiffCorpus, WritesStrictJson) {
  // The byte 0xE9 on its own is not valid UTF-8, so this file name tests how JSON writes such
  // paths.
  const std::string latin1 = "caf\xE9.exe";
  std::filesystem::copy_file(File("tiny_a.exe"), File(latin1));
  // The second OLD name holds a tab, quotes, a backslash and the byte 0xFF.
  const std::string oldDb = Put("old.txt", Db({TinyEp, {"Tab\there \"q\" \\ \xFF", "77"}}));
  const std::string newDb = Put("new.txt", Db({{"Tiny EP \xC3\xA9", TinyEp.sig + " 11"}}));  // tiny_a only
  const CliRun run = Quillo(
      {"diff", oldDb, newDb, "--format", "json", "--corpus", File(latin1), File("tiny_b.exe"), File("tiny_c.dll")});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string cafe = "      {\"file\": \"" + corpus_ + "/caf\\ufffd.exe\", \"file_hex\": \"" +
                           HexOf(corpus_ + "/caf\xE9.exe") + "\", ";
  const std::string tinyB = JsonQuoted(File("tiny_b.exe")), tinyC = JsonQuoted(File("tiny_c.dll"));
  // tiny_b and tiny_c only lose Tiny EP, so they fill unidentified_in_new; the 0xE9 file loses
  // Tiny EP and gains NEW's name, so 3 files change with 3 lost and 1 gained.
  EXPECT_EQ(run.out,
            "{\n  \"changes\": [\n"
            "    {\"change\": \"removed\", \"name\": \"Tiny EP\", \"old_line\": 1},\n"
            "    {\"change\": \"removed\", \"name\": \"Tab\\u0009here \\\"q\\\" \\\\ \\ufffd\", "
            "\"name_hex\": \"" + HexOf("Tab\there \"q\" \\ \xFF") + "\", \"old_line\": 5},\n"
            "    {\"change\": \"added\", \"name\": \"Tiny EP \xC3\xA9\", \"new_line\": 1}\n  ],\n"
            "  \"totals\": {\"added\": 1, \"removed\": 2, \"renamed\": 0, \"changed\": 0, \"unchanged\": 0},\n"
            "  \"corpus\": {\n    \"files\": [\n" +
                cafe + "\"change\": \"lost\", \"name\": \"Tiny EP\"},\n" +
                cafe + "\"change\": \"gained\", \"name\": \"Tiny EP \xC3\xA9\"},\n" +
                "      {\"file\": " + tinyB + ", \"change\": \"lost\", \"name\": \"Tiny EP\"},\n" +
                "      {\"file\": " + tinyC + ", \"change\": \"lost\", \"name\": \"Tiny EP\"}\n" +
                "    ],\n"
                "    \"files_scanned\": 3, \"pe_files\": 3, \"not_pe_files\": 0, \"files_not_scanned\": 0, "
                "\"files_named_on_stderr\": 0,\n"
                "    \"files_changed\": 3, \"names_lost\": 3, \"names_gained\": 1,\n"
                "    \"unidentified_in_new\": [" + tinyB + ", " + tinyC + "]\n  }\n}\n");
  // Python's reader takes strict UTF-8 and strict JSON only.
  const std::string check = "python3 -c 'import json, sys; json.load(open(sys.argv[1], encoding=\"utf-8\"))' ";
  // Runs python3's json.load with strict UTF-8 on the stdout file the run left in the test folder;
  // any exit status other than 0 fails the test.
  EXPECT_EQ(std::system((check + quillo::clitest::ShellQuoted(folder_.File("stdout"))).c_str()), 0);
  // Without --corpus the "corpus" object is left out entirely, and an identical database gives an
  // empty change list and status 0.
  const CliRun none = Quillo({"diff", oldDb, oldDb, "--format", "json"});
  EXPECT_EQ(none.out, "{\n  \"changes\": [],\n  \"totals\": {\"added\": 0, \"removed\": 0, \"renamed\": 0, "
                      "\"changed\": 0, \"unchanged\": 2}\n}\n");
  EXPECT_EQ(none.status, 0);
}

}  // namespace
