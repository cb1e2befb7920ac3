/*
 * Checks that CutVersion drops trailing characters only while a version holds exactly two dots,
 * stopping once the second dot is gone. The shown version text is AboutVersion cut this way.
 */
#include "support/version.h"

#include <gtest/gtest.h>

using namespace quillo;

TEST(CutVersion, RemovesTheLastCharacterWhileExactlyTwoDotsRemain) {
  struct Case {
    const char* version;
    const char* cut;
  } cases[] = {
      {"v2.00.0000", "v2.00"},
      {"v2.00.0012", "v2.00"},
      {"v2.00.", "v2.00"},      // the second dot itself goes
      {"v2.00", "v2.00"},       // one dot: unchanged
      {"v2", "v2"},             // none
      {"1.2.3.4", "1.2.3.4"},   // three: unchanged
      {"..", "."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutVersion(c.version), c.cut) << c.version;
}

TEST(Version, TheLibraryShowsTheCutVersion) {
  EXPECT_EQ(AboutVersion, "v2.00.0000");
  EXPECT_EQ(VersionText(), "v2.00");
  EXPECT_EQ(DisplayName(), "Quillo v2.00");
}
