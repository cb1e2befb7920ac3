// The editor's search by name: the prefix test, the substring test and the
// search over the store that tries the one, then the other.
#include <gtest/gtest.h>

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

TEST_F(StoreSearch, AnEmptiedSlotMatchesOnlyAnEmptyText) {
  EXPECT_EQ(FindSigByName("", 3), 3);
  EXPECT_EQ(FindSigByName("k", 3), 4);
}

}  // namespace
}  // namespace quillo
