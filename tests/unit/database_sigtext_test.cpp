/*
 * Checks the signature text helpers against tables of inputs. FormatSig must regroup the
 * characters into space-separated upper-case pairs, trim the outer spaces and drop the masked or
 * odd characters at the end, and formatting its own output must change nothing. TrimSpaces removes
 * only the space character. SigsMatchMasked must give the same answer with its arguments swapped.
 * CountSigMatches counts the filled slots below ItemCount whose signatures match the query,
 * optionally leaving one slot out.
 */
#include "database/sigtext.h"

#include "database_test_support.h"

using namespace quillo;
using namespace quillo::dbtest;

// Each row is run twice: once from the raw text, and once from the expected result to prove that
// FormatSig is idempotent.
TEST(FormatSig, Table) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"5 58B", "55 8B"},
      {"558B", "55 8B"},
      {"  50 e8 ?? ??  ", "50 E8"},
      {"558BEC????", "55 8B EC"},
      {"55 8?", "55 8"},
      {"????", ""},
      {"xy12", "XY 12"},
      {"", ""},
      {"     ", ""},
      {"50 E?", "50 E"},
      {"55\t8B", "55 \t8 B"},               // a tab is a character like any other
      {std::string("55 8B\0\0", 7), "55 8B"},  // trailing zero bytes go
      {std::string("55\0" "8B", 5), std::string("55 \0" "8 B", 7)},
      {"?? 55", "?? 55"},
      {"5 ? ? 5", "5? ?5"},
      {"\xe9\xe9", "\xe9\xe9"},  // only ASCII letters are folded
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatSig(c.in), c.out) << '"' << c.in << '"';
    EXPECT_EQ(FormatSig(c.out), c.out) << "not idempotent on \"" << c.out << '"';
  }
}

TEST(TrimSpaces, OnlySpacesAtBothEnds) {
  EXPECT_EQ(TrimSpaces("  A B  "), "A B");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(TrimSpaces("\tA "), "\tA");
}

TEST(SigsMatchMasked, Table) {
  const struct {
    const char* a;
    const char* b;
    bool match;
  } cases[] = {
      {"55 8B", "55 8B EC 6A", true},  {"55 8B", "55 ?? EC", true},  {"55 8B", "55 8C", false},
      {"55 8B", "55 8", false},        {"55 8b", " 55 8B ", true},    {"?? ?? ??", "12 34", true},
      {"55 8B EC", "55 8B", true},     {"", "55", true},             {"56", "55 8B", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SigsMatchMasked(c.a, c.b), c.match) << c.a << " / " << c.b;
    EXPECT_EQ(SigsMatchMasked(c.b, c.a), c.match) << c.b << " / " << c.a;
  }
}

using CountSigMatchesTest = DatabaseTest;

TEST_F(CountSigMatchesTest, CountsMaskedPrefixMatchesOverNonEmptySigs) {
  EXPECT_EQ(CountSigMatches("55 8B"), 0);  // empty store
  AddSig("A", "55 8B EC 6A");
  AddSig("B", "55 ?? EC");
  AddSig("C", "55 8C");
  AddSig("D", "55 8");
  AddSig("", "");  // an emptied slot is skipped
  EXPECT_EQ(CountSigMatches("55 8B"), 2);
  // An empty query counts nothing, even though SigsMatchMasked treats the empty text as matching
  // everything.
  EXPECT_EQ(CountSigMatches(""), 0);
  EmptyItem(0);
  EXPECT_EQ(CountSigMatches("55 8B"), 1);
}

// An update does not count the entry it overwrites among the matches.
TEST_F(CountSigMatchesTest, TheSlotBeingUpdatedIsLeftOut) {
  AddSig("A", "55 8B EC 6A");
  AddSig("B", "55 8B EC 6A");
  AddSig("C", "90 90");
  const struct {
    int32_t except;
    int32_t count;
  } cases[] = {{-1, 2}, {0, 1}, {1, 1}, {2, 2}, {7, 2}};
  for (const auto& c : cases) EXPECT_EQ(CountSigMatches("55 8B EC 6A", c.except), c.count) << "except " << c.except;
  EXPECT_EQ(CountSigMatches("90 90", 2), 0);
}

TEST_F(CountSigMatchesTest, SlotsBeyondItemCountAreNotRead) {
  AddSig("A", "55 8B");
  AddSig("B", "55 8B");
  // The second slot still sits in Database, but it lies past ItemCount and must be ignored.
  ItemCount = 1;
  EXPECT_EQ(CountSigMatches("55 8B"), 1);
}
