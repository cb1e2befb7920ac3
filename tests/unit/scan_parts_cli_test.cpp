// quillo scan in parts, run as a batch system runs it: shards and slices of
// one file list, merged back into exactly what one scan prints; the lists
// of --files-from; merge refusing parts that do not make one scan.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "cli_run.h"
#include "database_test_support.h"

namespace {

using quillo::clitest::CliRun;
using quillo::dbtest::ReadBytes;
using quillo::dbtest::TempFolder;

// The times of a scan's summary, which no merge can give again.
std::string WithoutTimes(const std::string& err) {
  // Each timing phrase becomes "(time)", so "in 0.42 s (12.5 MB/s)" and "ready in 1.3 s" compare
  // equal across runs.
  static const std::regex times(R"(ready in [0-9.]+ s|in [0-9.]+ s \([0-9.]+ MB/s\))");
  return std::regex_replace(err, times, "(time)");
}

// Each test gets a fresh temp folder with a corpus and a three-signature database; the shard and
// part helpers write their outputs into that same folder.
class ScanParts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path pe = std::filesystem::path(QUILLO_TEST_DATA) / "pe";
    std::filesystem::create_directories(folder_.File("corpus/sub"));
    std::filesystem::create_directories(folder_.File("corpus/clean"));
    // Three copies of five sample programs, each name prefixed with its copy number and copy 1
    // placed under sub/, give 15 PE files spread over two folders.
    const char* names[] = {"relink_a.exe", "relink_b.exe", "tiny64.exe", "tiny_a.exe", "tiny_b.exe"};
    for (int copy = 0; copy < 3; ++copy)
      for (const char* name : names)
        folder_.Put("corpus/" + std::string(copy == 1 ? "sub/" : "") + std::to_string(copy) + name,
                    ReadBytes(pe / name));
    folder_.Put("corpus/caf\xe9.exe", ReadBytes(pe / "tiny_a.exe"));  // a name that is not UTF-8
    folder_.Put("corpus/notes.txt", "not a program");
    // The first 0x100 bytes of a PE file make a truncated image, so the scan has a file to name as
    // a problem.
    folder_.Put("corpus/cut.exe", ReadBytes(pe / "tiny_a.exe").substr(0, 0x100));
    // The link points at a file that is never created, so the corpus holds a dangling symlink.
    std::filesystem::create_symlink(folder_.File("corpus/gone.exe"), folder_.File("corpus/dangling.exe"));
    // The clean folder lies inside the corpus, so its file is both scanned and used as the clean
    // set.
    folder_.Put("corpus/clean/tool.dll", ReadBytes(pe / "tiny_c.dll"));
    // One deep signature matches every "MZ" file; the two ep_only signatures must sit at an entry
    // point.
    db_ = folder_.Put("db.txt",
                      "[Any MZ]\nsignature = 4D 5A\nep_only = false\n\n"
                      "[Tiny EP]\nsignature = 55 89 E5 E8 00 00 00 00 B0 ?? 31 C0 C3\nep_only = true\n\n"
                      "[Relink]\nsignature = 53 83 EC 18 A1\nep_only = true\n");
  }
  CliRun Quillo(const std::vector<std::string>& args) { return quillo::clitest::RunQuillo(args, folder_); }
  // The scan's arguments after DBFILE, with or without a clean set.
  std::vector<std::string> Paths(bool clean) const {
    // Every scan in these tests starts from the corpus folder; the clean set is added only when
    // asked.
    std::vector<std::string> paths = {folder_.File("corpus")};
    if (clean) paths.insert(paths.end(), {"--clean", folder_.File("corpus/clean")});
    return paths;
  }
  CliRun Scan(const std::vector<std::string>& tail) {
    std::vector<std::string> args = {"scan", db_};
    args.insert(args.end(), tail.begin(), tail.end());
    return Quillo(args);
  }
  // Runs shard K of N (jsonl) into a file; returns its path.
  std::string Shard(const std::vector<std::string>& paths, int k, int n) {
    std::vector<std::string> tail = paths;
    tail.insert(tail.end(), {"--shard", std::to_string(k) + "/" + std::to_string(n), "--format", "jsonl"});
    const CliRun run = Scan(tail);
    EXPECT_EQ(run.status, 0) << run.err;
    return folder_.Put("part" + std::to_string(++parts_), run.out);
  }
  // Status, standard output and standard error must all agree; only the timings in the summary are
  // masked.
  static void ExpectSameScan(const CliRun& merged, const CliRun& whole, const std::string& what) {
    EXPECT_EQ(merged.status, whole.status) << what << "\n" << merged.err;
    EXPECT_EQ(merged.out, whole.out) << what;
    EXPECT_EQ(WithoutTimes(merged.err), WithoutTimes(whole.err)) << what;
  }
  TempFolder folder_;
  std::string db_;
  int parts_ = 0;
};

// Every file lands in exactly one shard: each file's matches come from one
// shard only, and all of them together are the whole scan's.
TEST_F(ScanParts, ShardsAreDisjointAndMergeIntoTheWholeScan) {
  // With the clean set the whole scan exits with status 3, without it 0; each merge must give that
  // same status.
  for (const bool clean : {false, true}) {
    const CliRun whole = Scan(Paths(clean));
    ASSERT_EQ(whole.status, clean ? 3 : 0) << whole.err;
    // The lambda builds the same arguments plus "--format json", so the merged JSON can be checked
    // against a whole JSON scan.
    const CliRun wholeJson = Scan([&] { auto p = Paths(clean); p.insert(p.end(), {"--format", "json"}); return p; }());
    for (const int n : {1, 2, 7}) {
      std::vector<std::string> merge = {"scan", "merge"};
      std::multiset<std::string> matchedFiles;
      std::map<std::string, int> shardOfFile;
      for (int k = 0; k < n; ++k) {
        merge.push_back(Shard(Paths(clean), k, n));
        // The second group captures the quoted file name of every match or problem record in a
        // shard's jsonl.
        static const std::regex file("\"type\": \"(match|problem)\", \"n\": [0-9]+, \"file\": (\"[^\"]*\")");
        const std::string part = ReadBytes(merge.back());
        for (std::sregex_iterator it(part.begin(), part.end(), file), end; it != end; ++it) {
          // emplace keeps the first shard that named a file, so a later shard naming it again
          // shows a different k and fails.
          const auto [at, added] = shardOfFile.emplace((*it)[2].str(), k);
          EXPECT_EQ(at->second, k) << (*it)[2] << " is in two shards (" << n << ")";
        }
      }
      const std::string what = std::to_string(n) + " shards" + (clean ? ", clean" : "");
      ExpectSameScan(Quillo(merge), whole, what);
      merge.insert(merge.end(), {"--format", "json"});
      ExpectSameScan(Quillo(merge), wholeJson, what + ", json");
      EXPECT_GE(shardOfFile.size(), 17u) << what;  // every PE file matches; the truncated one is named
    }
  }
}

// K = N is shard 0, so that a job array numbered 1..N covers every shard.
TEST_F(ScanParts, OneBasedShardNumbersCoverEveryShard) {
  const CliRun whole = Scan(Paths(false));
  // Only the seconds field differs between two runs of the same shard; removing it lets shard 3/3
  // be compared with shard 0/3 byte for byte.
  static const std::regex seconds("\"seconds\": [0-9.]+");
  EXPECT_EQ(std::regex_replace(ReadBytes(Shard(Paths(false), 3, 3)), seconds, ""),
            std::regex_replace(ReadBytes(Shard(Paths(false), 0, 3)), seconds, ""));
  ExpectSameScan(Quillo({"scan", "merge", Shard(Paths(false), 1, 3), Shard(Paths(false), 2, 3),
                         Shard(Paths(false), 3, 3)}),
                 whole, "shards 1..3 of 3");
  // Each of these specs is rejected with status 2: K above N, N of zero, a negative K, a missing
  // N, and non-numbers.
  for (const char* bad : {"4/3", "1/0", "-1/3", "1", "a/b"}) {
    const CliRun run = Scan({folder_.File("corpus"), "--shard", bad});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("--shard needs K/N"), std::string::npos) << run.err;
  }
}

// A listing cut into slices, as the cluster driver cuts it.
TEST_F(ScanParts, SlicesOfAListingMergeIntoTheWholeScan) {
  const CliRun whole = Scan(Paths(true));
  std::vector<std::string> tail = Paths(true);
  tail.insert(tail.begin(), {"scan", "list"});
  const CliRun listing = Quillo(tail);
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::vector<std::string> lines;
  // Each piece keeps its newline (end - at + 1), so lines can be joined back into valid jsonl
  // slices.
  for (size_t at = 0, end; (end = listing.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(listing.out.substr(at, end - at + 1));
  std::vector<std::string> fileLines;
  // rfind at position 0 is a starts-with test; only file records go into a slice, after the
  // listing's first line.
  for (const std::string& line : lines)
    if (line.rfind("{\"type\": \"file\"", 0) == 0) fileLines.push_back(line);
  ASSERT_EQ(fileLines.size(), 19u);
  const std::string list = folder_.Put("listing.jsonl", listing.out);
  std::vector<std::string> merge = {"scan", "merge", list};
  // The slices are run out of order, so the merge has to place them by their position in the
  // listing.
  for (const auto& [first, end] : std::vector<std::pair<size_t, size_t>>{{13, 19}, {0, 6}, {6, 13}}) {
    std::string slice = lines[0];
    for (size_t i = first; i < end; ++i) slice += fileLines[i];
    const std::string name = "slice" + std::to_string(first);
    // Every slice file holds the listing's first line followed by its own file records.
    const CliRun part = Quillo({"scan", db_, "--slice", folder_.Put(name, slice), "--format", "jsonl"});
    ASSERT_EQ(part.status, 0) << part.err;
    merge.push_back(folder_.Put(name + ".part", part.out));
  }
  ExpectSameScan(Quillo(merge), whole, "three slices");
  // Dropping the last part removes the slice of file records 6 to 12, which the error names with
  // an inclusive end.
  merge.pop_back();
  const CliRun missing = Quillo(merge);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("no slice holds the listing's files 6..12"), std::string::npos) << missing.err;
}

// Parts that do not make one scan are refused before anything is printed.
TEST_F(ScanParts, MergeRefusesPartsOfAnotherScanAndNamesMissingShards) {
  // Three shards of the scan with the clean set are the good parts that each bad case is mixed
  // with.
  const std::string s0 = Shard(Paths(true), 0, 3), s1 = Shard(Paths(true), 1, 3), s2 = Shard(Paths(true), 2, 3);
  const std::string otherDb = folder_.Put("other.txt", "[Only]\nsignature = 4D 5A 90\nep_only = false\n");
  // The same paths and shard scanned with another database give a part that matches in everything
  // but the database.
  const CliRun withOther = Quillo({"scan", otherDb, folder_.File("corpus"), "--clean", folder_.File("corpus/clean"),
                                   "--shard", "1/3", "--format", "jsonl"});
  // A shard of the sub folder alone comes from a different file list than the corpus shards.
  const std::string otherList = Shard({folder_.File("corpus/sub")}, 1, 3);
  const std::string part = ReadBytes(s2);
  // The part is cut just before its summary record, so everything but the summary is left.
  const std::string cut = folder_.Put("cut", part.substr(0, part.rfind("{\"type\": \"summary\"")));
  const struct {
    std::vector<std::string> parts;
    const char* says;
  } cases[] = {
      {{s0, s2}, "shards missing: 1/3"},
      {{s0}, "shards missing: 1/3, 2/3"},
      {{s0, s1, s1, s2}, "shard 1/3 is given twice"},
      {{s0, folder_.Put("other_db", withOther.out), s2}, "was scanned with another database"},
      {{s0, otherList, s2}, "is a part of another file list"},
      {{s0, s1, cut}, "is incomplete (no summary line)"},
      {{s0, s1, folder_.Put("junk", "{\"type\": \"part\"")}, "is no part of a scan"},
      {{s0, s1, folder_.File("nowhere")}, "cannot read"},
  };
  // For every case the merge must fail with status 2 and print nothing to standard output.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"scan", "merge"};
    args.insert(args.end(), c.parts.begin(), c.parts.end());
    const CliRun run = Quillo(args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.out, "") << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.says << "\n" << run.err;
  }
}

// Paths from a list, one a line or NUL-separated, from a file or standard
// input, are scanned as if they were given on the command line.
TEST_F(ScanParts, FilesFromListsScanLikePathsGiven) {
  // The list mixes a file, a folder and a name that is not UTF-8, all of which must come through
  // the list unchanged.
  const std::string a = folder_.File("corpus/0tiny_a.exe"), b = folder_.File("corpus/sub"),
                    c = folder_.File("corpus/caf\xe9.exe");
  const CliRun given = Scan({a, b, c});
  ASSERT_EQ(given.status, 0) << given.err;
  // The blank line between entries must not change what is scanned.
  const std::string lines = folder_.Put("list.txt", a + "\n" + b + "\n\n" + c + "\n");
  const std::string nul = folder_.Put("list.nul", a + '\0' + b + '\0' + c + '\0');
  ExpectSameScan(Scan({"--files-from", lines}), given, "lines");
  // A PATH given beside the list is scanned with it; the last entry of this list has no closing
  // NUL.
  ExpectSameScan(Scan({a, "--files-from", folder_.Put("rest.nul", b + '\0' + c), "--null"}), given, "NUL, with a PATH");
  // The third argument puts a shell redirect in front of the command, so the NUL list arrives on
  // standard input through "-".
  const CliRun stdinRun =
      quillo::clitest::RunQuillo({"scan", db_, "--files-from", "-", "--null"}, folder_, "<" + quillo::clitest::ShellQuoted(nul) + " ");
  ExpectSameScan(stdinRun, given, "standard input");
  // --null without --files-from is a usage error.
  EXPECT_EQ(Scan({a, "--null"}).status, 2);
  const CliRun missing = Scan({"--files-from", folder_.File("no_list")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read the list"), std::string::npos) << missing.err;
}

}  // namespace
