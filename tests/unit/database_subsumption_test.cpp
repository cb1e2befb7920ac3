// Covered signatures: the rule on hand-made pairs, the choice among several
// covers, and the indexed search against the plain pairwise one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lint/subsumption.h"
#include "database_subsumption_pairwise.h"

namespace quillo {
namespace {

struct PairCase {
  const char* cover;
  bool coverEp;
  const char* sig;
  bool sigEp;
  int64_t offset;  // -1: not covered
};

// Covers of the second signature by the first, one pair at a time.
const PairCase PairCases[] = {
    // both ep_only: from the start, no longer, ?? or the same byte
    {"55 8B EC", true, "55 8B EC 6A FF", true, 0},
    {"55 ?? EC", true, "55 8B EC 6A FF", true, 0},
    {"55 8B EC 6A FF 68", true, "55 8B EC 6A FF", true, -1},     // longer
    {"8B EC 6A", true, "55 8B EC 6A FF", true, -1},              // not at the start
    {"55 8B EC", true, "55 ?? EC 6A FF", true, -1},              // a fixed byte over ??
    {"55 8B ED", true, "55 8B EC 6A FF", true, -1},              // a different byte
    {"?? ?? EC", true, "55 8B EC", true, 0},
    // deep over deep or ep_only: anywhere inside
    {"8B EC 6A", false, "55 8B EC 6A FF", false, 1},
    {"8B EC 6A", false, "55 8B EC 6A FF", true, 1},
    {"6A ?? 8B", false, "6A 00 6A 01 8B", false, 2},             // the first place fails, the second agrees
    {"EC 6A FF 00", false, "55 8B EC 6A FF", false, -1},         // runs past the end
    {"?? 55 8B", false, "55 8B EC", false, -1},                  // would need a byte before the start
    {"55 8B EC 6A FF", false, "55 8B EC 6A FF", true, 0},        // the same bytes, deep over ep_only
    // ep_only over deep: never
    {"55 8B EC", true, "55 8B EC 6A FF", false, -1},
    {"55 8B EC 6A FF", true, "55 8B EC 6A FF", false, -1},
    // the same cells in the same mode are duplicates, not covers
    {"55 8B EC 6A FF", true, "55 8B EC 6A FF", true, -1},
    {"55 8B EC 6A FF", false, "55 8B EC 6A FF", false, -1},
    // text that takes no part
    {"55 8B E", false, "55 8B EC 6A FF", false, -1},
    {"?? ??", false, "55 8B EC 6A FF", false, -1},
    {"55 8B EC", false, "55 8B EC 6? FF", false, -1},
};

TEST(Subsumption, RuleOnPairs) {
  for (const PairCase& c : PairCases) {
    const std::vector<TCoverCandidate> sigs = {{c.cover, c.coverEp, true}, {c.sig, c.sigEp, true}};
    const std::vector<TCover> covers = FindCovers(sigs);
    const std::string what = std::string(c.cover) + (c.coverEp ? " (ep)" : " (deep)") + " over " + c.sig +
                             (c.sigEp ? " (ep)" : " (deep)");
    if (c.offset < 0) {
      EXPECT_EQ(covers[1].by, -1) << what;
    } else {
      EXPECT_EQ(covers[1].by, 0) << what;
      EXPECT_EQ(covers[1].offset, static_cast<uint32_t>(c.offset)) << what;
    }
  }
}

TEST(Subsumption, MostSpecificCoverIsNamed) {
  const struct {
    std::vector<TCoverCandidate> sigs;  // the last one is the covered signature
    int32_t by;
    uint32_t offset;
  } cases[] = {
      // most fixed bytes wins, whatever the order
      {{{"11 22 33", false}, {"11 22 ?? 44", false}, {"11 22 33 44 11 22 33", false}}, 1, 0},
      {{{"11 22 ?? 44", false}, {"11 22 33", false}, {"11 22 33 44 11 22 33", false}}, 0, 0},
      // with as many fixed bytes, ep_only before deep, then the longer, then the earlier
      {{{"22 33 44", false}, {"11 22 33", true}, {"11 22 33 44", true}}, 1, 0},
      {{{"22 33 44", false}, {"11 ?? 33 44", false}, {"11 22 33 44", false}}, 1, 0},
      {{{"22 33 44", false}, {"11 22 33", false}, {"11 22 33 44", false}}, 0, 1},
      // a cover that may not cover (canCover false) is passed over
      {{{"11 22 33 44 55", false, false}, {"22 33", false}, {"11 22 33 44 55", true}}, 1, 1},
      // the smallest offset of the cover
      {{{"AA ?? AA", false}, {"AA 00 AA 00 AA 00 AA", false}}, 0, 0},
      {{{"AA BB", false}, {"00 AA BB AA BB", false}}, 0, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<TCover> covers = FindCovers(cases[i].sigs);
    EXPECT_EQ(covers.back().by, cases[i].by) << "case " << i;
    EXPECT_EQ(covers.back().offset, cases[i].offset) << "case " << i;
  }
}

// Random databases with many covers: few byte values, runs shorter and
// longer than the index's, signatures cut from others with bytes masked.
std::vector<std::string> RandomSigs(std::mt19937& random, size_t count) {
  static const char* const bytes[] = {"00", "01", "02", "FF"};
  std::vector<std::string> sigs;
  for (size_t n = 0; n < count; ++n) {
    std::vector<std::string> cells;
    if (!sigs.empty() && random() % 2) {
      // a piece of an earlier signature, some bytes masked, maybe extended
      std::vector<std::string> from;
      const std::string& src = sigs[random() % sigs.size()];
      for (size_t at = 0; at + 1 < src.size(); at += 3) from.push_back(src.substr(at, 2));
      const size_t begin = random() % from.size();
      const size_t end = begin + 1 + random() % (from.size() - begin);
      for (size_t i = begin; i < end; ++i) cells.push_back(random() % 5 == 0 ? "??" : from[i]);
      while (random() % 3 == 0) cells.push_back(bytes[random() % 4]);
    } else {
      const size_t length = 1 + random() % 14;
      for (size_t i = 0; i < length; ++i) cells.push_back(random() % 6 == 0 ? "??" : bytes[random() % 4]);
    }
    std::string sig;
    for (const std::string& c : cells) sig += (sig.empty() ? "" : " ") + c;
    sigs.push_back(sig);
  }
  return sigs;
}

TEST(Subsumption, IndexedSearchFindsWhatThePairwiseSearchFinds) {
  std::mt19937 random(20240611);
  size_t covered = 0;
  for (int round = 0; round < 300; ++round) {
    const std::vector<std::string> texts = RandomSigs(random, 5 + random() % 120);
    std::vector<TCoverCandidate> sigs;
    for (const std::string& t : texts) sigs.push_back({t, random() % 3 == 0, random() % 8 != 0});
    const std::vector<TCover> indexed = FindCovers(sigs);
    const std::vector<TCover> pairwise = dbtest::PairwiseCovers(sigs);
    ASSERT_EQ(indexed.size(), pairwise.size());
    for (size_t i = 0; i < sigs.size(); ++i) {
      ASSERT_EQ(indexed[i].by, pairwise[i].by) << "round " << round << ", signature " << i << ": " << texts[i];
      if (pairwise[i].by >= 0) {
        ASSERT_EQ(indexed[i].offset, pairwise[i].offset) << "round " << round << ", signature " << i;
        ++covered;
      }
    }
  }
  EXPECT_GT(covered, 2000u);  // the databases really were full of covers
}

// The same databases with the bound on crowded runs set low, so that many or
// all covers are found through the trie of cells instead of the run index.
TEST(Subsumption, TrieOfCellsFindsWhatThePairwiseSearchFinds) {
  std::mt19937 random(20240612);
  for (const size_t crowded : {size_t{0}, size_t{2}, size_t{5}}) {
    for (int round = 0; round < 60; ++round) {
      const std::vector<std::string> texts = RandomSigs(random, 5 + random() % 120);
      std::vector<TCoverCandidate> sigs;
      for (const std::string& t : texts) sigs.push_back({t, random() % 3 == 0, random() % 8 != 0});
      const std::vector<TCover> found = FindCovers(sigs, crowded);
      const std::vector<TCover> pairwise = dbtest::PairwiseCovers(sigs);
      for (size_t i = 0; i < sigs.size(); ++i) {
        ASSERT_EQ(found[i].by, pairwise[i].by) << "bound " << crowded << ", round " << round << ": " << texts[i];
        if (pairwise[i].by >= 0) {
          ASSERT_EQ(found[i].offset, pairwise[i].offset) << "bound " << crowded;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillo
