// Removing the entries lint calls duplicate and subsumed never changes the
// names quillo scan gives a file: on a generated database of community size,
// every removed entry's bytes are put into a small PE file (at the entry
// point for ep_only ones, deep in the file for the others), and the files
// are scanned with the database before and after the clean-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli_run.h"
#include "epsig_pe_image.h"
#include "lint_community_db.h"

namespace {

using quillo::clitest::CliRun;
using quillo::lintdb::Entry;

constexpr uint32_t EntryPointAt = 0x400;  // file offset of the entry point
constexpr uint32_t DeepAt = 0x900;        // where deep signatures are put

// One finding of the report: the entry's line, its kind, the line of the
// entry it is compared with, and whether it was removed.
struct Finding {
  int line = 0;
  std::string kind;
  int other = 0;
  bool removed = false;
  bool copy = false;  // compared with a copy of its signature
};

std::vector<Finding> ReadReport(const std::string& out, const std::string& db) {
  std::vector<Finding> findings;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(db + ":", 0) != 0) continue;
    Finding f;
    size_t at = db.size() + 1;
    f.line = std::stoi(line.substr(at));
    at = line.find(": ", at) + 2;
    f.kind = line.substr(at, line.find(':', at) - at);
    if (const size_t other = line.find("(line "); other != std::string::npos)
      f.other = std::stoi(line.substr(other + 6));
    f.removed = line.size() > 10 && line.compare(line.size() - 10, 10, " - removed") == 0;
    f.copy = line.find("has the signature and ep_only flag of") != std::string::npos;
    findings.push_back(f);
  }
  return findings;
}

// A small PE file with `e`'s bytes (?? left as the file's own bytes).
std::string PeCarrying(const Entry& e) {
  quillo::testpe::PeImage pe;
  pe.fileSize = 0x1000;
  pe.sections = {{0x1000, 0xC00, EntryPointAt}};
  std::vector<unsigned char> image = pe.Build();
  const size_t at = e.epOnly ? EntryPointAt : DeepAt;
  for (size_t i = 0; i < e.cells.size(); ++i)
    if (e.cells[i] >= 0) image[at + i] = static_cast<unsigned char>(e.cells[i]);
  return std::string(image.begin(), image.end());
}

// File -> the names quillo scan gives it.
std::map<std::string, std::set<std::string>> NamesByFile(const CliRun& scan) {
  std::map<std::string, std::set<std::string>> names;
  std::istringstream lines(scan.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    names[line.substr(0, tab)].insert(line.substr(tab + 1, line.rfind('\t') - tab - 1));
  }
  return names;
}

// The shapes of removal the property must hold for, each at least once.
void ExpectEveryShape(const std::vector<Finding>& findings) {
  std::set<int> removed, copies;
  std::map<std::string, size_t> perKind;
  for (const Finding& f : findings) {
    if (f.removed) removed.insert(f.line);
    if (f.copy) copies.insert(f.line);
    ++perKind[f.kind];
  }
  size_t chains = 0, coverCopies = 0, copyThenCover = 0;
  for (const Finding& f : findings) {
    if (!f.removed) continue;
    chains += removed.count(f.other);
    coverCopies += f.kind == "subsumed" && copies.count(f.other);
    copyThenCover += f.kind == "duplicate" && removed.count(f.other);
  }
  EXPECT_GT(chains, 0u) << "an entry removed for a cover or copy that is removed too";
  EXPECT_GT(coverCopies, 0u) << "an entry removed for a later copy of its cover, of its name";
  EXPECT_GT(copyThenCover, 0u) << "a copy removed whose first copy is removed as subsumed";
  for (const char* kind : {"duplicate", "subsumed", "dodgy", "same-bytes", "refines", "spelling"})
    EXPECT_GT(perKind[kind], 10u) << kind;
}

TEST(LintKeepsNames, RemovingDuplicatesAndSubsumedKeepsEveryFilesNames) {
  quillo::dbtest::TempFolder folder;
  auto run = [&](const std::vector<std::string>& args) { return quillo::clitest::RunQuillo(args, folder); };
  std::vector<Entry> entries = quillo::lintdb::CommunityDb(22).Make(300, 800);
  ASSERT_GT(entries.size(), 3000u);
  const std::string db = folder.Put("community.txt", quillo::lintdb::DatabaseFile(entries));
  const std::string cleaned = folder.File("cleaned.txt");

  const CliRun lint = run({"lint", db, "--remove", "duplicates,subsumed", "-o", cleaned});
  ASSERT_EQ(lint.status, 1) << lint.err;
  const std::vector<Finding> findings = ReadReport(lint.out, db);
  ExpectEveryShape(findings);

  std::map<int, const Entry*> byLine;
  for (const Entry& e : entries) byLine[e.line] = &e;
  const std::string pes = folder.File("pes");
  std::filesystem::create_directory(pes);
  std::map<std::string, const Entry*> carried;
  for (const Finding& f : findings) {
    if (!f.removed || carried.count(pes + "/" + std::to_string(f.line) + ".exe")) continue;
    const std::string path = folder.Put("pes/" + std::to_string(f.line) + ".exe", PeCarrying(*byLine.at(f.line)));
    carried[path] = byLine.at(f.line);
  }
  ASSERT_GT(carried.size(), 500u);

  const auto before = NamesByFile(run({"scan", db, pes, "--threads", "2"}));
  const auto after = NamesByFile(run({"scan", cleaned, pes, "--threads", "2"}));
  for (const auto& [path, entry] : carried) {
    ASSERT_TRUE(before.count(path) && before.at(path).count(entry->name)) << path << " does not carry " << entry->name;
    EXPECT_EQ(after.count(path) ? after.at(path) : std::set<std::string>(), before.at(path))
        << "names lost or gained for line " << entry->line << " [" << entry->name << "]";
  }
}

}  // namespace
