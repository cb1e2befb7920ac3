// The diff engine: entries read as a load reads them, and the pairing of
// two entry lists checked against its rules on many random lists.
#include <gtest/gtest.h>

#include <random>

#include "database/userdb_reader.h"
#include "database_test_support.h"
#include "diff/corpus_diff.h"
#include "diff/db_entries.h"
#include "diff/entry_diff.h"

namespace {

using quillo::diff::ChangeKind;
using quillo::diff::DbEntry;
using quillo::diff::EntryChange;
using quillo::diff::EntryDiff;
using quillo::diff::NoEntry;

class DiffEntriesTest : public quillo::dbtest::DatabaseTest {
 protected:
  quillo::dbtest::TempFolder folder;
};

// Each entry is the named slot of a load: name, normal form, flag, and the
// header line that the load reports.
TEST_F(DiffEntriesTest, EntriesAreTheNamedSlotsOfALoadWithTheirHeaderLines) {
  const std::string texts[] = {
      "[Lone\rCR]\r\nsignature = 55\rAA\r\nep_only = true\n[Mac]\rsignature = 66\n\x1a[After]\nsignature = 77\n",
      "[No Sig]\nep_only = true\n[No Flag]\nsignature = 55\n[]\nsignature = 5 58b ??\nep_only = 1\n[Cut]",
      "  [  Padded  ]  \nSIGNATURE=50e8\nep_only = false\n\t[Tabbed]\nsignature == 11 22\nEP_ONLY=True\n",
      quillo::dbtest::Fixture("messy.txt"),
  };
  for (const std::string& text : texts) {
    quillo::ResetStore();
    const std::string path = folder.Put("in.txt", text);
    std::vector<int32_t> headerLines;
    ASSERT_EQ(quillo::ReadUserDbFile(path, &headerLines), quillo::ReadResult::Complete);
    std::vector<DbEntry> entries;
    ASSERT_EQ(quillo::diff::ReadDbEntries(path, entries), quillo::ReadResult::Complete);
    size_t k = 0;
    for (int32_t slot = 0; slot < quillo::ItemCount; ++slot) {
      const quillo::TItem& item = quillo::Database[static_cast<size_t>(slot)];
      if (item.Name.empty()) continue;
      ASSERT_LT(k, entries.size()) << text;
      EXPECT_EQ(entries[k].name, item.Name) << text;
      EXPECT_EQ(entries[k].sig, item.Sig) << text;
      EXPECT_EQ(entries[k].epOnly, item.EpOnly) << text;
      EXPECT_EQ(entries[k].line, headerLines[static_cast<size_t>(slot)]) << text;
      ++k;
    }
    EXPECT_EQ(k, entries.size()) << text;
  }
}

// Lists drawn from a few names and signatures, so that every round of the
// pairing has work.
std::vector<DbEntry> RandomEntries(std::mt19937& random) {
  static const char* const names[] = {"A", "B", "C", "a"};
  static const char* const sigs[] = {"55", "55 8B", "60", "E8 ?? 00"};
  std::vector<DbEntry> entries(random() % 9);
  int32_t line = 1;
  for (DbEntry& e : entries) e = {names[random() % 4], sigs[random() % 4], random() % 2 == 0, line += 4};
  return entries;
}

bool Same(const DbEntry& a, const DbEntry& b) { return a.name == b.name && a.sig == b.sig && a.epOnly == b.epOnly; }
bool SamePattern(const DbEntry& a, const DbEntry& b) { return a.sig == b.sig && a.epOnly == b.epOnly; }

// Every entry is in one change or one unchanged pair; each pair is of its
// kind; no two entries left over would have paired in an earlier round;
// the changes are in order.
void CheckPairing(const std::vector<DbEntry>& olds, const std::vector<DbEntry>& news, const EntryDiff& diff) {
  std::vector<int> oldUses(olds.size()), newUses(news.size());
  std::vector<uint32_t> removed, added;
  for (const EntryChange& c : diff.changes) {
    if (c.oldEntry != NoEntry) ++oldUses[c.oldEntry];
    if (c.newEntry != NoEntry) ++newUses[c.newEntry];
    ASSERT_EQ(c.oldEntry == NoEntry, c.kind == ChangeKind::Added);
    ASSERT_EQ(c.newEntry == NoEntry, c.kind == ChangeKind::Removed);
    if (c.kind == ChangeKind::Removed) removed.push_back(c.oldEntry);
    if (c.kind == ChangeKind::Added) added.push_back(c.newEntry);
    if (c.kind == ChangeKind::Renamed) {
      EXPECT_TRUE(SamePattern(olds[c.oldEntry], news[c.newEntry]));
      EXPECT_NE(olds[c.oldEntry].name, news[c.newEntry].name);
    }
    if (c.kind == ChangeKind::Changed) {
      EXPECT_EQ(olds[c.oldEntry].name, news[c.newEntry].name);
      const uint8_t parts = (olds[c.oldEntry].sig != news[c.newEntry].sig ? 1 : 0) |
                            (olds[c.oldEntry].epOnly != news[c.newEntry].epOnly ? 2 : 0);
      EXPECT_EQ(c.parts, parts);
      EXPECT_NE(parts, 0);
    }
  }
  const size_t paired = olds.size() - static_cast<size_t>(std::count(oldUses.begin(), oldUses.end(), 1));
  EXPECT_EQ(paired, diff.unchanged);
  EXPECT_EQ(news.size() - static_cast<size_t>(std::count(newUses.begin(), newUses.end(), 1)), diff.unchanged);
  EXPECT_EQ(std::count(oldUses.begin(), oldUses.end(), 2) + std::count(newUses.begin(), newUses.end(), 2), 0);
  for (uint32_t i : removed)
    for (uint32_t j : added) {
      EXPECT_FALSE(SamePattern(olds[i], news[j])) << "would have been renamed";
      EXPECT_NE(olds[i].name, news[j].name) << "would have been changed";
    }
  EXPECT_TRUE(std::is_sorted(diff.changes.begin(), diff.changes.end(), [](const EntryChange& a, const EntryChange& b) {
    return a.oldEntry != b.oldEntry ? a.oldEntry < b.oldEntry : a.newEntry < b.newEntry;
  }));
}

TEST(DiffEntries, PairsByItsRulesOnRandomLists) {
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    const std::vector<DbEntry> olds = RandomEntries(random), news = RandomEntries(random);
    const EntryDiff diff = quillo::diff::DiffEntries(olds, news);
    CheckPairing(olds, news, diff);
    // Unchanged pairs are the common part of the two multisets.
    size_t common = 0;
    std::vector<bool> taken(news.size(), false);
    for (const DbEntry& o : olds)
      for (size_t j = 0; j < news.size(); ++j)
        if (!taken[j] && Same(o, news[j])) {
          taken[j] = true;
          ++common;
          break;
        }
    EXPECT_EQ(diff.unchanged, common);
    if (HasFailure()) return;
  }
}

// The names of a file follow the hits of the one matcher: a signature both
// databases hold is matched once and stands for its names on each side.
TEST(CorpusDiff, ReadsEachHitAsTheNamesOfBothSides) {
  const std::vector<DbEntry> olds = {
      {"Same", "55 8B", true, 1}, {"Old", "60", false, 5}, {"Twice", "55 8B", true, 9}, {"Old", "55 8B", true, 13}};
  const std::vector<DbEntry> news = {{"Same", "55 8B", true, 1}, {"New", "60", false, 5}, {"Bad", "5", true, 9}};
  const quillo::diff::CorpusDiff corpus(olds, news);
  ASSERT_EQ(corpus.Matcher().SigCount(), 3u);  // 55 8B, 60, 5
  EXPECT_EQ(corpus.LeftOutEntries(quillo::diff::Side::Old), 0u);
  EXPECT_EQ(corpus.LeftOutEntries(quillo::diff::Side::New), 1u);
  auto names = [&](const std::vector<uint32_t>& ids) {
    std::vector<std::string> out;
    for (uint32_t id : ids) out.push_back(corpus.Name(id));
    return out;
  };
  quillo::diff::FileNameChange change;
  corpus.Compare({{0, 0}, {1, 9}}, change);
  EXPECT_EQ(names(change.lost), (std::vector<std::string>{"Old", "Twice"}));
  EXPECT_EQ(names(change.gained), (std::vector<std::string>{"New"}));
  EXPECT_TRUE(change.oldNamed && change.newNamed);
  corpus.Compare({}, change);
  EXPECT_TRUE(change.lost.empty() && change.gained.empty() && !change.oldNamed && !change.newNamed);
}

}  // namespace
