// The editor's search by name: the prefix test, the substring test and the
// search over the store that tries the one, then the other.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "database/field_store.h"
#include "database/list_order.h"
#include "database/store.h"
#include "shell/list_search.h"

namespace quillo {
namespace {

TEST(ListSearch, PrefixTestComparesTrimmedUpperCasedPrefixes) {
  struct Case {
    const char* name;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"Kernel Stub", "kernel", true},
      {"Kernel Stub", "KERNEL S", true},
      {"kernel", "kernel", true},
      {"Ke", "kernel", false},         // a shorter name is compared whole
      {"mid kernel", "kernel", false},
      {"Beta", "beta ", true},         // the prefix is as long as the untrimmed text
      {"Beta Two", "beta ", true},     // "BETA " trimmed is "BETA"
      {"Betamax", "beta ", false},     // "BETAM" is not "BETA"
      {"  Beta", "  be", true},        // both sides trimmed
      {"\xC4rger", "\xE4rger", false},  // only ASCII letters fold
      {"anything", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(NamePrefixMatches(c.name, c.text), c.match) << c.name << " / " << c.text;
}

TEST(ListSearch, SubstringTestFindsTheTrimmedTextAnywhere) {
  EXPECT_TRUE(NameContains("mid Kernel loader", "KERNEL"));
  EXPECT_TRUE(NameContains("mid kernel loader", " loader "));
  EXPECT_FALSE(NameContains("mid kernel loader", "loaders"));
  EXPECT_FALSE(NameContains("abc", "abcd"));
  EXPECT_TRUE(NameContains("abc", ""));
}

// The tests read as they are defined: both sides trimmed of spaces, ASCII
// letters upper-cased, then compared whole (the name cut to the untrimmed
// text's length) or searched. Short texts over a small alphabet with many
// spaces reach every edge of the comparisons done in place.
std::string TrimmedUpper(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(ListSearch, InPlaceTestsAgreeWithTheirDefinitionOnRandomTexts) {
  std::mt19937 random(11);
  const char alphabet[] = {'a', 'A', 'b', ' ', ' '};
  auto text = [&] {
    std::string out(random() % 7, ' ');
    for (char& c : out) c = alphabet[random() % sizeof alphabet];
    return out;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string name = text();
    const std::string typed = text();
    const std::string key = TrimmedUpper(typed);
    EXPECT_EQ(NamePrefixMatches(name, typed), TrimmedUpper(name.substr(0, typed.size())) == key)
        << "'" << name << "' / '" << typed << "'";
    EXPECT_EQ(NameContains(name, typed), TrimmedUpper(name).find(key) != std::string::npos)
        << "'" << name << "' / '" << typed << "'";
  }
}

class StoreSearch : public testing::Test {
 protected:
  void SetUp() override {
    ResetStore();
    for (const char* name : {"alpha", "Kernel Stub", "mid kernel loader", "", "Kernel Two", "zed kernel"}) {
      const int32_t slot = AppendItem();
      Database[static_cast<size_t>(slot)].Name = name;
    }
  }
  void TearDown() override { ResetStore(); }
};

TEST_F(StoreSearch, PrefixMatchesComeBeforeSubstringMatches) {
  EXPECT_EQ(FindSigByName("kernel", 0), 1);
  EXPECT_EQ(FindSigByName("kernel", 2), 4);  // the next prefix match, though row 2 contains it
  EXPECT_EQ(FindSigByName("kernel", 5), 5);  // no prefix match left: substring
  EXPECT_EQ(FindSigByName("loader", 0), 2);
  EXPECT_EQ(FindSigByName("nothing", 0), -1);
  EXPECT_EQ(FindSigByName("kernel", 6), -1);
  EXPECT_EQ(FindSigByName("alpha", -3), 0);
}

TEST_F(StoreSearch, TypeAheadFindsTheNextNameStartingWithTheLettersAndWraps) {
  EXPECT_EQ(FindNamePrefixWrapping("k", 0), 1);
  EXPECT_EQ(FindNamePrefixWrapping("K", 2), 4);  // from the start row on
  EXPECT_EQ(FindNamePrefixWrapping("kernel s", 5), 1);  // wraps round to the top
  EXPECT_EQ(FindNamePrefixWrapping("loader", 0), -1);  // a name that only contains it is no answer
  EXPECT_EQ(FindNamePrefixWrapping("z", 99), 5);  // a start past the end begins at the top
  ResetStore();
  EXPECT_EQ(FindNamePrefixWrapping("a", 0), -1);
}

TEST_F(StoreSearch, AnEmptiedSlotMatchesOnlyAnEmptyText) {
  EXPECT_EQ(FindSigByName("", 3), 3);
  EXPECT_EQ(FindSigByName("k", 3), 4);
}

// 200 rows, 18 visible: where a found row leaves the top row.
TEST(ListSearch, FoundRowTopIsTwoEnsureVisibleSteps) {
  struct Case {
    int32_t row, top, expected;
  };
  const Case cases[] = {
      {0, 50, 0},      // the first row: scrolled to the top
      {120, 0, 112},   // down to it: half a page below it shown, so it sits in the middle
      {30, 50, 30},    // up to it: it becomes the top row
      {55, 50, 50},    // already in view with half a page below it: nothing moves
      {60, 50, 52},    // in view, but not half a page: scrolls until it is
      {195, 0, 182},   // near the end: the last row at the bottom
      {199, 182, 182},
      {5, 0, 0},       // in the first page: nothing moves
  };
  for (const Case& c : cases) EXPECT_EQ(FoundRowTop(c.row, c.top, 18, 200), c.expected) << c.row << " from " << c.top;
  EXPECT_EQ(FoundRowTop(7, 0, 18, 10), 0) << "a list shorter than a page never scrolls";
  EXPECT_EQ(TopShowingRow(3, 0, 0, 10), 3) << "a list too small to show a whole row still shows the row";
}

// The store's searches read a copy of the names and settle most rows by
// their first eight bytes: on random stores they give the rows that the
// one-name tests give, row by row.
TEST(ListSearch, StoreSearchesAgreeWithTheOneNameTestsOnRandomStores) {
  std::mt19937 random(5);
  const char alphabet[] = {'k', 'K', 'e', 'r', ' ', ' '};
  auto text = [&](size_t longest) {
    std::string out(random() % (longest + 1), ' ');
    for (char& c : out) c = alphabet[random() % sizeof alphabet];
    return out;
  };
  for (int store = 0; store < 200; ++store) {
    ResetStore();
    const int32_t count = static_cast<int32_t>(random() % 30);
    for (int32_t i = 0; i < count; ++i) Database[static_cast<size_t>(AppendItem())].Name = text(12);
    for (int typed = 0; typed < 20; ++typed) {
      const std::string key = text(10);
      const int32_t from = static_cast<int32_t>(random() % (count + 2)) - 1;
      int32_t expected = -1;
      for (int32_t i = from < 0 ? 0 : from; i < count && expected < 0; ++i)
        if (NamePrefixMatches(Database[static_cast<size_t>(i)].Name, key)) expected = i;
      for (int32_t i = from < 0 ? 0 : from; i < count && expected < 0; ++i)
        if (NameContains(Database[static_cast<size_t>(i)].Name, key)) expected = i;
      EXPECT_EQ(FindSigByName(key, from), expected) << "'" << key << "' from " << from;
      int32_t wrapping = -1;
      const int32_t start = from < 0 || from >= count ? 0 : from;
      for (int32_t step = 0; step < count && wrapping < 0; ++step)
        if (NamePrefixMatches(Database[static_cast<size_t>((start + step) % count)].Name, key))
          wrapping = (start + step) % count;
      EXPECT_EQ(FindNamePrefixWrapping(key, from), wrapping) << "'" << key << "' from " << from;
    }
  }
  ResetStore();
}

// The search reads a copy of the names: every way the store changes its
// names or their order is seen by the next search.
TEST_F(StoreSearch, EveryChangeOfTheStoreReachesTheNextSearch) {
  ASSERT_EQ(FindSigByName("kernel two", 0), 4);
  ASSERT_TRUE(StoreFieldTexts(4, "Omega", "90", false, false));  // Update: the name changes in place
  EXPECT_EQ(FindSigByName("omega", 0), 4);
  EXPECT_EQ(FindSigByName("kernel two", 0), -1);
  EmptyItem(1);
  EXPECT_EQ(FindSigByName("kernel stub", 0), -1);
  const int32_t late = AppendItem();
  Database[static_cast<size_t>(late)].Name = "Late One";
  EXPECT_EQ(FindSigByName("late", 0), late);
  const uint8_t column = SortColumn;
  SortColumn = NameColumn;
  RefreshStore();  // compacted and sorted by name
  SortColumn = column;
  int32_t zed = -1;
  for (int32_t i = 0; i < ItemCount; ++i)
    if (Database[static_cast<size_t>(i)].Name == "zed kernel") zed = i;
  ASSERT_GE(zed, 0);
  EXPECT_EQ(FindSigByName("zed", 0), zed);
  EXPECT_EQ(FindNamePrefixWrapping("zed", 0), zed);
  ClearDatabase();
  EXPECT_EQ(FindSigByName("alpha", 0), -1);
}

}  // namespace
}  // namespace quillo
