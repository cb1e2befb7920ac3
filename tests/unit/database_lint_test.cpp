// Lint over the store: each kind of finding on a small hand-made database,
// and what removing them leaves.
#include <gtest/gtest.h>

#include "lint/lint.h"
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
  bool copy = false;
};

void ExpectFindings(const std::vector<TLintFinding>& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].kind, expected[i].kind) << "finding " << i;
    EXPECT_EQ(found[i].slot, expected[i].slot) << "finding " << i;
    EXPECT_EQ(found[i].other, expected[i].other) << "finding " << i;
    EXPECT_EQ(found[i].offset, expected[i].offset) << "finding " << i;
    EXPECT_EQ(found[i].dodgyCode, expected[i].dodgyCode) << "finding " << i;
    EXPECT_EQ(found[i].copy, expected[i].copy) << "finding " << i;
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
                                  {LintKind::Refines, 2, 7, 0, 0},   // the same bytes deep: no copy
                                  {LintKind::Subsumed, 3, 2, 0, 0},  // 2 and 7 have as many fixed bytes; ep_only first
                                  {LintKind::SameBytes, 4, 2, 0, 0},
                                  {LintKind::Refines, 4, 7, 0, 0},   // not by 2, its first copy
                                  {LintKind::Dodgy, 5, -1, 0, 4},
                                  {LintKind::Refines, 7, 0, 1, 0},
                                  {LintKind::Dodgy, 8, -1, 0, 6},
                                  {LintKind::Refines, 9, 7, 0, 0},
                              });
}

TEST_F(Lint, ACoverOfSeveralIsTheMostSpecific) {
  AddSig("Four fixed", "?? ?? 8B EC 6A ?? ?? ?? 20", false);
  AddSig("Eight fixed", "55 8B EC 6A FF 68 10 20", false);
  AddSig("Seven fixed", "60 55 8B EC 6A FF ?? 10", true);
  AddSig("Target", "60 55 8B EC 6A FF 68 10 20 30 40 50", true);  // all three cover it
  ExpectFindings(LintStore(), {{LintKind::Refines, 3, 1, 1, 0}});
}

// Only an entry compared with one of exactly its name is removable: the
// earliest such copy, or a copy of its cover (any, in slot order) with the
// name; names that differ in case or blanks are spelling, others kept.
TEST_F(Lint, TheNameDecidesWhatIsRemovable) {
  AddSig("Other", Long, true);                                   // 0
  AddSig("Full", Long, true);                                    // 1: copy of 0, another name
  AddSig("Full", Long, true);                                    // 2: copy of 1, its name
  AddSig("full  ", Long, true);                                  // 3: copy of 1 in case and blanks
  AddSig("Generic", "55 8B EC 6A FF 68 10 20", false);           // 4: covers 0-3 and 6-8
  AddSig("Wider", "55 8B EC 6A FF 68 10 20", false);             // 5: copy of 4
  AddSig("Wider", "90 55 8B EC 6A FF 68 10 20 30 41 50", true);  // 6: covered by 4, named as 5
  AddSig("GENERIC", "EB 55 8B EC 6A FF 68 10 20 30", false);     // 7: covered by 4, respelt
  AddSig("Alone", "EB 55 8B EC 6A FF 68 10 20 30 40", false);    // 8: covered by 7, another name
  ExpectFindings(LintStore(), {
                                  {LintKind::Refines, 0, 4, 1, 0},
                                  {LintKind::SameBytes, 1, 0, 0, 0},
                                  {LintKind::Refines, 1, 4, 1, 0},
                                  {LintKind::Duplicate, 2, 1, 0, 0},
                                  {LintKind::Refines, 2, 4, 1, 0},
                                  {LintKind::Refines, 3, 4, 1, 0},
                                  {LintKind::Spelling, 3, 1, 0, 0, true},
                                  {LintKind::SameBytes, 5, 4, 0, 0},
                                  {LintKind::Subsumed, 6, 5, 1, 0},
                                  {LintKind::Spelling, 7, 4, 1, 0},
                                  {LintKind::Refines, 8, 7, 0, 0},
                              });
}

// A chain of one name: 2 is covered by 1, 1 by 0, 3 is a copy of 1 and
// covered by 0; 4 is covered by 2 under another name.
void FillCleanableStore() {
  ResetStore();
  AddSig("Family", "55 8B EC ?? FF 68 10 20", false);              // 0
  AddSig("Family", "55 8B EC 6A FF 68 10 20 30", false);           // 1
  AddSig("Family", "60 55 8B EC 6A FF 68 10 20 30", true);         // 2
  AddSig("Family", "55 8B EC 6A FF 68 10 20 30", false);           // 3
  AddSig("Family v2", "60 55 8B EC 6A FF 68 10 20 30 40", true);   // 4
  AddSig("Short", "55 8B", true);                                  // 5: dodgy
}

TEST_F(Lint, RemovingFindingsKeepsAnEntryOfTheNameThatMatchesWhatWentAway) {
  FillCleanableStore();
  const std::vector<TLintFinding> findings = LintStore();
  const std::string F = "Family";
  const struct {
    uint32_t kinds;
    std::vector<std::string> left;
  } cases[] = {
      {LintKindBit(LintKind::Dodgy), {F, F, F, F, "Family v2", ""}},
      {LintKindBit(LintKind::Duplicate), {F, F, F, "", "Family v2", "Short"}},
      {LintKindBit(LintKind::Subsumed), {F, "", "", "", "Family v2", "Short"}},
      {RemovableKinds, {F, "", "", "", "Family v2", ""}},
      // Kinds that are reported only are never removed, whatever is asked.
      {~RemovableKinds, {F, F, F, F, "Family v2", "Short"}},
  };
  for (const auto& c : cases) {
    FillCleanableStore();
    const int32_t emptied = RemoveFindings(findings, c.kinds);
    EXPECT_EQ(dbtest::SlotNames(), c.left) << c.kinds;
    EXPECT_EQ(emptied, static_cast<int32_t>(std::count(c.left.begin(), c.left.end(), std::string()))) << c.kinds;
  }
}

TEST(LintKinds, NamesBothWays) {
  for (size_t k = 0; k < LintKindCount; ++k) {
    const auto kind = static_cast<LintKind>(k);
    LintKind read = k == 0 ? LintKind::Dodgy : LintKind::Duplicate;
    ASSERT_TRUE(LintKindFromName(LintKindName(kind), read));
    EXPECT_EQ(read, kind);
  }
  LintKind read = LintKind::Dodgy;
  EXPECT_TRUE(LintKindFromName("duplicates", read));
  EXPECT_EQ(read, LintKind::Duplicate);
  EXPECT_FALSE(LintKindFromName("Dodgy", read));
  EXPECT_FALSE(LintKindFromName("", read));
  EXPECT_EQ(std::string(LintKindName(LintKind::SameBytes)), "same-bytes");
}

}  // namespace
}  // namespace quillo
