// Whatever the names hold, quillo's output stays well-formed: JSON that a
// strict UTF-8 reader takes and that gives each name back exactly, text
// columns that no TAB, line end or terminal sequence breaks, on standard
// output and standard error; and a scan summary that adds up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli_run.h"
#include "database_test_support.h"

namespace {

using quillo::clitest::CliRun;
using quillo::clitest::HexOf;
using quillo::clitest::ShellQuoted;
using quillo::dbtest::TempFolder;

const std::string TinyA = std::string(QUILLO_TEST_DATA) + "/pe/tiny_a.exe";
const std::string TinyEpDb = "[Tiny EP]\nsignature = 55 89 E5 E8 00 00 00 00 B0\nep_only = true\n";

// File names: valid UTF-8, every kind of invalid UTF-8, and the bytes that
// break lines, columns or the terminal.
const char* const AwkwardNames[] = {
    "caf\xC3\xA9.exe",     // valid two-byte form
    "caf\xE9.exe",         // Latin-1
    "o\xC0\x80.exe",       // overlong NUL
    "s\xED\xA0\x80.exe",   // a surrogate
    "p\xF4\x90\x80\x80.exe",  // past U+10FFFF
    "f\xF5\x80\x80\x80.exe",  // F5 lead
    "c\x80.exe",           // lone continuation
    "tab\there.exe",
    "esc\x1B[2J.exe",
    "new\nline.exe",
    "cr\rhere.exe",
    "back\\slash.exe",
};

class NamesCli : public ::testing::Test {
 protected:
  CliRun Quillo(const std::vector<std::string>& args) { return quillo::clitest::RunQuillo(args, folder_); }
  // The corpus: a copy of tiny_a.exe under each awkward name.
  std::string Corpus() {
    const std::string dir = folder_.File("corpus");
    std::filesystem::create_directories(dir);
    for (const char* name : AwkwardNames) std::filesystem::copy_file(TinyA, dir + "/" + name);
    return dir;
  }
  // The names each JSON object of `file` gives in `member` (its "_hex"
  // when there is one), as hex; empty when the file is not strict UTF-8
  // JSON. With `lines`, one document a line.
  std::set<std::string> NamesInJson(const std::string& file, const std::string& member, bool lines) {
    const std::string script =
        "import json, sys\n"
        "text = open(sys.argv[1], 'rb').read().decode('utf-8', 'strict')\n"
        "docs = [json.loads(l) for l in text.splitlines()] if sys.argv[3] == 'lines' else json.loads(text)\n"
        "key = sys.argv[2]\n"
        "for d in docs:\n"
        "    if key not in d: continue\n"
        "    print(d[key + '_hex'] if key + '_hex' in d else d[key].encode('utf-8').hex())\n";
    const std::string out = folder_.File("names");
    const std::string command = "python3 -c " + ShellQuoted(script) + " " + ShellQuoted(file) + " " + member + " " +
                                (lines ? "lines" : "array") + " >" + ShellQuoted(out) + " 2>/dev/null";
    std::set<std::string> names;
    if (std::system(command.c_str()) != 0) return names;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) names.insert(line);
    return names;
  }
  std::set<std::string> ExpectedHex(const std::string& dir) {
    std::set<std::string> names;
    for (const char* name : AwkwardNames) names.insert(HexOf(dir + "/" + name));
    return names;
  }
  TempFolder folder_;
};

TEST_F(NamesCli, ScanJsonIsStrictAndGivesEveryNameBack) {
  const std::string db = folder_.Put("db.txt", TinyEpDb);
  const std::string dir = Corpus();
  const CliRun run = Quillo({"scan", db, dir, "--format", "json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(NamesInJson(folder_.File("stdout"), "file", false), ExpectedHex(dir)) << run.out;
  EXPECT_NE(run.out.find("\"file\": \"" + dir + "/caf\\ufffd.exe\", \"file_hex\": \"" + HexOf(dir + "/caf\xE9.exe") +
                         "\""),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"file\": \"" + dir + "/caf\xC3\xA9.exe\", \"signature\""), std::string::npos) << run.out;
}

// A part and a listing hold the names exactly; merge prints what one scan
// prints.
TEST_F(NamesCli, PartsKeepEveryNameThroughMerge) {
  const std::string db = folder_.Put("db.txt", TinyEpDb);
  const std::string dir = Corpus();
  const CliRun whole = Quillo({"scan", db, dir, "--format", "json"});
  Quillo({"scan", "list", dir});
  const std::string listing = folder_.Put("listing.jsonl", quillo::dbtest::ReadBytes(folder_.File("stdout")));
  EXPECT_EQ(NamesInJson(listing, "path", true), ExpectedHex(dir));
  const CliRun part = Quillo({"scan", db, "--slice", listing, "--format", "jsonl"});
  ASSERT_EQ(part.status, 0) << part.err;
  const std::string partFile = folder_.Put("part.jsonl", part.out);
  EXPECT_EQ(NamesInJson(partFile, "file", true), ExpectedHex(dir));
  const CliRun merged = Quillo({"scan", "merge", listing, partFile, "--format", "json"});
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, whole.out);
}

// Every line of TSV has its columns, whatever the names; nothing reaches the
// terminal but printable text, TAB and the line ends.
void ExpectCleanColumns(const std::string& text, size_t columns, const std::string& what) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(static_cast<size_t>(std::count(line.begin(), line.end(), '\t')), columns - 1) << what << ": " << line;
    for (char c : line)
      EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) << what << ": " << line;
  }
}

TEST_F(NamesCli, TsvAndMessagesEscapeNamesAlike) {
  const std::string db =
      folder_.Put("db.txt", TinyEpDb + "\n[Tab\there \x1B[31mred]\nsignature = 55 89 E5\nep_only = true\n");
  const std::string dir = Corpus();
  const CliRun scan = Quillo({"scan", db, dir});
  EXPECT_EQ(scan.status, 0) << scan.err;
  ExpectCleanColumns(scan.out, 3, "scan");
  EXPECT_NE(scan.out.find(dir + "/tab\\there.exe\tTab\\there \\x1b[31mred\t"), std::string::npos) << scan.out;

  std::vector<std::string> args = {"match", db};
  for (const char* name : AwkwardNames) args.push_back(dir + "/" + name);
  const CliRun match = Quillo(args);
  EXPECT_EQ(match.status, 0) << match.err;
  ExpectCleanColumns(match.out, 2, "match");
  EXPECT_NE(match.out.find(dir + "/new\\nline.exe\tTab\\there \\x1b[31mred\n"), std::string::npos) << match.out;
  EXPECT_NE(match.out.find(dir + "/caf\\xe9.exe\tTiny EP\n"), std::string::npos) << match.out;
  EXPECT_NE(match.out.find(dir + "/back\\\\slash.exe\tTiny EP\n"), std::string::npos) << match.out;

  const CliRun check = Quillo({"check", db});
  const std::string entryLines = check.out.substr(0, check.out.rfind('\n', check.out.size() - 2) + 1);
  ExpectCleanColumns(entryLines, 3, "check");
  EXPECT_NE(check.out.find("Tab\\there \\x1b[31mred\ttrue\t"), std::string::npos) << check.out;

  // Standard error names files the same way.
  const std::string missing = folder_.File("gone\x1B[2J\t.txt");
  const CliRun gone = Quillo({"check", missing});
  EXPECT_EQ(gone.status, 2);
  EXPECT_EQ(gone.err, "quillo check: '" + folder_.File("gone\\x1b[2J\\t.txt") + "': no such file\n");
  const CliRun help = Quillo({"scan", "--help"});
  EXPECT_NE(help.out.find("as \\xHH (hex)"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\"file_hex\": \"61ff62\""), std::string::npos) << help.out;
}

// Each file is PE, not PE or could not be scanned; those named above are
// counted apart (a truncated PE file is scanned and named).
TEST_F(NamesCli, ScanSummaryAddsUp) {
  const std::string db = folder_.Put("db.txt", TinyEpDb);
  const std::string dir = folder_.File("corpus");
  std::filesystem::create_directories(dir);
  const std::string pe = quillo::dbtest::ReadBytes(TinyA);
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    std::string summary;
  } cases[] = {
      {{{"one.exe", pe}}, "scanned 1 file (1 PE, 0 not PE, 0 could not be scanned); 0 named above; "},
      {{{"cut.exe", pe.substr(0, 0x100)}},
       "scanned 1 file (1 PE, 0 not PE, 0 could not be scanned); 1 named above; "},
      {{{"mz.exe", "MZ" + std::string(20, '\0')}, {"text.txt", "text"}, {"two.exe", pe}},
       "scanned 3 files (1 PE, 1 not PE, 1 could not be scanned); 1 named above; "},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : c.files) folder_.Put("corpus/" + name, bytes);
    const CliRun run = Quillo({"scan", db, dir});
    EXPECT_NE(run.err.find("\n" + c.summary), std::string::npos) << run.err;
  }
  const CliRun one = Quillo({"scan", db, dir + "/two.exe"});
  EXPECT_EQ(one.err.rfind("database: 1 signature (1 ep_only, ", 0), 0u) << one.err;
  EXPECT_NE(one.err.find("; 1 match of 1 signature\n"), std::string::npos) << one.err;
}

}  // namespace
