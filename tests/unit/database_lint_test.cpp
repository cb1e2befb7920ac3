// Lint over the store: each kind of finding on a small hand-made database,
// and what removing them leaves.
#include <gtest/gtest.h>

#include "database/lint.h"
#include "database/store.h"
#include "database_test_support.h"

namespace quillo {
namespace {

using dbtest::AddSig;

const char* const Long = "60 55 8B EC 6A FF 68 10 20 30 40";

class Lint : public ::testing::Test {
 protected:
  void SetUp() override { ResetStore(); }
  void TearDown() override { ResetStore(); }
};

struct Expected {
  LintKind kind;
  int32_t slot;
  int32_t other;
  uint32_t offset;
  int dodgyCode;
};

void ExpectFindings(const std::vector<TLintFinding>& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].kind, expected[i].kind) << "finding " << i;
    EXPECT_EQ(found[i].slot, expected[i].slot) << "finding " << i;
    EXPECT_EQ(found[i].other, expected[i].other) << "finding " << i;
    EXPECT_EQ(found[i].offset, expected[i].offset) << "finding " << i;
    EXPECT_EQ(found[i].dodgyCode, expected[i].dodgyCode) << "finding " << i;
  }
}

TEST_F(Lint, EachKindOnAHandMadeDatabase) {
  AddSig("Deep middle", "55 8B EC ?? FF 68 10 20");              // 0: covers 7 from its second byte
  AddSig("Prefix", "60 55 8B EC 6A FF 68 10", true);              // 1: covers 2 and 3, but less closely
  AddSig("Full", Long, true);                                     // 2
  AddSig("Full", "60 55 8B EC 6A FF 68 10 20 30 40 50", true);    // 3
  AddSig("Copy", "60 55 8b ec 6a ff 68 10 20 30 40", true);       // 4: a copy of 2 (case does not count)
  AddSig("Short", "55 8B EC", true);                              // 5: dodgy, takes no part
  AddSig("", Long, false);                                        // 6: unnamed, not looked at
  AddSig("Deep full", Long, false);                               // 7: the bytes of 2, deep
  AddSig("Masked wrongly", "60 55 8B EC 6? F? 68 10 20 30 40", true);  // 8: dodgy
  AddSig("Deep longer", "60 55 8B EC 6A FF 68 10 20 30 40 50 60", false);  // 9: no ep_only sig covers it

  ExpectFindings(LintStore(), {
                                  {LintKind::Subsumed, 2, 7, 0, 0},  // the same bytes deep: no duplicate
                                  {LintKind::Subsumed, 3, 2, 0, 0},  // 2 and 7 have as many fixed bytes; ep_only first
                                  {LintKind::Duplicate, 4, 2, 0, 0},
                                  {LintKind::Subsumed, 4, 7, 0, 0},  // not by 2, its first copy
                                  {LintKind::Dodgy, 5, -1, 0, 4},
                                  {LintKind::Subsumed, 7, 0, 1, 0},
                                  {LintKind::Dodgy, 8, -1, 0, 6},
                                  {LintKind::Subsumed, 9, 7, 0, 0},
                              });
}

TEST_F(Lint, ACoverOfSeveralIsTheMostSpecific) {
  AddSig("Four fixed", "?? ?? 8B EC 6A ?? ?? ?? 20", false);
  AddSig("Eight fixed", "55 8B EC 6A FF 68 10 20", false);
  AddSig("Seven fixed", "60 55 8B EC 6A FF ?? 10", true);
  AddSig("Target", "60 55 8B EC 6A FF 68 10 20 30 40 50", true);  // all three cover it
  ExpectFindings(LintStore(), {{LintKind::Subsumed, 3, 1, 1, 0}});
}

void FillCleanableStore() {
  ResetStore();
  AddSig("Generic", "55 8B EC ?? FF 68 10 20", false);
  AddSig("Mid", "55 8B EC 6A FF 68 10 20 30", false);          // covered by Generic
  AddSig("Specific", "60 55 8B EC 6A FF 68 10 20 30", true);   // covered by Mid (and Generic)
  AddSig("Copy", "55 8B EC 6A FF 68 10 20 30", false);         // a copy of Mid, covered by Generic
  AddSig("Short", "55 8B", true);                              // dodgy
}

TEST_F(Lint, RemovingFindingsKeepsACoverOfEachRemovedEntry) {
  FillCleanableStore();
  const std::vector<TLintFinding> findings = LintStore();
  const struct {
    uint32_t kinds;
    std::vector<std::string> left;
  } cases[] = {
      {LintKindBit(LintKind::Dodgy), {"Generic", "Mid", "Specific", "Copy", ""}},
      {LintKindBit(LintKind::Duplicate), {"Generic", "Mid", "Specific", "", "Short"}},
      {LintKindBit(LintKind::Subsumed), {"Generic", "", "", "", "Short"}},
      {LintKindBit(LintKind::Subsumed) | LintKindBit(LintKind::Duplicate) | LintKindBit(LintKind::Dodgy),
       {"Generic", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    FillCleanableStore();
    const int32_t emptied = RemoveFindings(findings, c.kinds);
    EXPECT_EQ(dbtest::SlotNames(), c.left) << c.kinds;
    EXPECT_EQ(emptied, static_cast<int32_t>(std::count(c.left.begin(), c.left.end(), std::string()))) << c.kinds;
  }
}

TEST(LintKinds, NamesBothWays) {
  for (LintKind kind : {LintKind::Duplicate, LintKind::Dodgy, LintKind::Subsumed}) {
    LintKind read = LintKind::Dodgy;
    ASSERT_TRUE(LintKindFromName(LintKindName(kind), read));
    EXPECT_EQ(read, kind);
  }
  LintKind read = LintKind::Dodgy;
  EXPECT_TRUE(LintKindFromName("duplicates", read));
  EXPECT_EQ(read, LintKind::Duplicate);
  EXPECT_FALSE(LintKindFromName("Dodgy", read));
  EXPECT_FALSE(LintKindFromName("", read));
}

}  // namespace
}  // namespace quillo
