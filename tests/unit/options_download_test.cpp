/*
 * Checks that the download target, manifest and agent name are derived from the host executable's
 * path, and which download results count as complete.
 */
#include "options/download.h"

#include <gtest/gtest.h>

#include "support/text.h"

using namespace quillo;

TEST(DownloadPaths, SitBesideTheHostExecutable) {
  SetHostExePath("C:\\Tools\\Vorn\\Vorn.exe");
  EXPECT_EQ(DownloadTargetPath(), "C:\\Tools\\Vorn\\UserDB.ZIP");
  EXPECT_EQ(ManifestPath(), "C:\\Tools\\Vorn\\Vorn.exe.Manifest");
  // The agent name is the executable's name without its extension: "Vorn.exe" gives "Vorn", while
  // "V.ex" is kept whole.
  EXPECT_EQ(DownloadAgentName(), "Vorn");
  SetHostExePath("C:\\V.ex");
  EXPECT_EQ(DownloadAgentName(), "V.ex");  // four characters or fewer stay whole
  // Clears the path set here so other tests start without it.
  SetHostExePath("");
}

TEST(DownloadIsComplete, OnlyAWholeSuccessfulBodyCounts) {
  TDownloadResult good;
  good.opened = good.http = good.written = true;
  good.status = 200;
  good.declaredLength = 5;
  good.received = 5;
  EXPECT_TRUE(DownloadIsComplete(good));

  const struct {
    const char* what;
    void (*change)(TDownloadResult&);
    bool complete;
  } cases[] = {
      {"no length declared", [](TDownloadResult& r) { r.declaredLength = -1; }, true},
      {"not an HTTP answer", [](TDownloadResult& r) { r.http = false, r.status = 0; }, true},
      {"not found", [](TDownloadResult& r) { r.status = 404; }, false},
      {"redirect left unfollowed", [](TDownloadResult& r) { r.status = 302; }, false},
      {"cut short", [](TDownloadResult& r) { r.received = 3; }, false},
      {"read failed", [](TDownloadResult& r) { r.readFailed = true; }, false},
      {"file not written", [](TDownloadResult& r) { r.written = false; }, false},
      {"empty body", [](TDownloadResult& r) { r.received = r.declaredLength = 0; }, false},
      {"never opened", [](TDownloadResult& r) { r.opened = false; }, false},
  };
  for (const auto& c : cases) {
    // Each case starts from the complete result and changes one field, so a missing length or a
    // non-HTTP answer still counts as complete, while any failed step, a non-200 status, or a
    // short or empty body does not.
    TDownloadResult r = good;
    c.change(r);
    EXPECT_EQ(DownloadIsComplete(r), c.complete) << c.what;
  }
}
