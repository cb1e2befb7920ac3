#include "scan/ep_match.h"

#include <gtest/gtest.h>

using namespace quillo;

TEST(EpSigMatches, Table) {
  struct Case {
    const char* sig;
    const char* ep;
    bool matches;
  } cases[] = {
      {"55 8B EC", "55 8B EC 6A FF", true},
      {"55 ?? EC", "55 8B EC", true},
      {"55 8b EC", "55 8B EC", true},
      {"55 8B EC 6A", "55 8B EC", false},  // longer than the bytes there
      {"55 8C", "55 8B EC", false},
      {"", "55 8B EC", false},
      {"55", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EpSigMatches(c.sig, c.ep), c.matches) << c.sig << " / " << c.ep;
}

TEST(SigByteCount, CountsPairsWithoutSpaces) {
  EXPECT_EQ(SigByteCount("55 8B ??"), 3u);
  EXPECT_EQ(SigByteCount("558B"), 2u);
  // A lone last digit still counts as a byte.
  EXPECT_EQ(SigByteCount("55 8"), 2u);
  EXPECT_EQ(SigByteCount(""), 0u);
}
