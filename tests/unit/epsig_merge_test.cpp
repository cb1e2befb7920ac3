#include "epsig/merge.h"

#include <gtest/gtest.h>

using namespace quillo;

TEST(MergeSigs, Table) {
  struct Case {
    const char* accumulated;
    const char* next;
    bool spaced;
    const char* merged;
  } cases[] = {
      {"", "55 8B EC", true, "55 8B EC"},                       // an empty accumulation takes the next
      {"", "55 8b ec", false, "558BEC"},
      {"55 8B EC 6A", "55 8C EC 6A", true, "55 ?? EC 6A"},       // differing pair masked
      {"55 8B EC 6A", "55 8B", true, "55 8B ?? ??"},             // a shorter file masks the tail it lacks
      {"55 8B", "55 8B EC 6A", true, "55 8B"},                   // the accumulation fixes the length
      {"55 8B ?? ??", "55 8B EC 6A", true, "55 8B"},             // trailing masks dropped first
      {"55 ?? EC", "55 8B EC", true, "55 ?? EC"},                // a mask never comes undone
      {"55 8b ec", "558BEC", true, "55 8B EC"},                  // case and spacing do not count
      {"55 8B E", "55 8B EC", true, "55 8B"},                    // an unpaired last character is dropped
      {"?? ??", "55 8B", true, ""},                              // all masks: nothing left
      {"55 8B", "", true, "?? ??"},                              // no bytes mask everything
      {"", "", true, ""},
      {"55 8B EC", "55 8B EC", false, "558BEC"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergeSigs(c.accumulated, c.next, c.spaced), c.merged) << c.accumulated << " + " << c.next;
}

namespace {

std::string Bytes(int count, int changedAt = -1, int changedAt2 = -1) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    static const char hex[] = "0123456789ABCDEF";
    const int b = (i == changedAt || i == changedAt2) ? 0xEE : (i * 13 + 1) & 0x7F;
    if (i) text.push_back(' ');
    text.push_back(hex[b >> 4]);
    text.push_back(hex[b & 15]);
  }
  return text;
}

}  // namespace

TEST(ScanEpSigs, OneFileHasNoMasks) {
  const EpSigScanResult scan = ScanEpSigs({{"a.exe", "55 8B EC"}});
  EXPECT_EQ(scan.merged, "55 8B EC");
  const EpSigReport report = ReportOfScan(scan);
  EXPECT_FALSE(report.warning);
  EXPECT_EQ(report.caption, "Info");
  EXPECT_EQ(report.text, "Results:\r\n  No masked bytes\r\n  3 Total bytes \r\n");
}

TEST(ScanEpSigs, CountsMaskedBytes) {
  const EpSigScanResult scan = ScanEpSigs({{"a.exe", "55 8B EC 6A 01"}, {"b.exe", "55 8B EC 6A 02"}});
  EXPECT_EQ(scan.merged, "55 8B EC 6A ??");
  EXPECT_EQ(ReportOfScan(scan).text,
            "Results:\r\n  1 Masked bytes \r\n  4 Unmasked bytes \r\n  5 Total bytes \r\n");

  const EpSigScanResult two = ScanEpSigs({{"a.exe", Bytes(120)}, {"b.exe", Bytes(120, 1, 6)}});
  EXPECT_EQ(two.merged.substr(0, 20), Bytes(120).substr(0, 3) + "?? " + Bytes(6).substr(6) + " ??");
  EXPECT_EQ(two.maskedBytes, 2);
  EXPECT_EQ(two.totalBytes, 120);
  EXPECT_EQ(ReportOfScan(two).text,
            "Results:\r\n  2 Masked bytes \r\n  118 Unmasked bytes \r\n  120 Total bytes \r\n");
}

TEST(ScanEpSigs, LengthRules) {
  // A later file with fewer bytes masks the tail; the first file fixes the length.
  const EpSigScanResult shorter = ScanEpSigs({{"a", Bytes(120)}, {"b", Bytes(100)}});
  EXPECT_EQ(shorter.totalBytes, 120);
  EXPECT_EQ(shorter.maskedBytes, 20);
  EXPECT_EQ(shorter.merged.substr(300), "?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??");
  const EpSigScanResult longer = ScanEpSigs({{"a", Bytes(100)}, {"b", Bytes(120)}});
  EXPECT_EQ(longer.merged, Bytes(100));
  // A difference in the last byte stays in the merge and goes when handed back.
  const EpSigScanResult lastByte = ScanEpSigs({{"a", "55 8B EC"}, {"b", "55 8B ED"}});
  EXPECT_EQ(lastByte.merged, "55 8B ??");
  EXPECT_EQ(WithoutTrailingMasks(lastByte.merged), "55 8B ");
}

TEST(ScanEpSigs, UnreadableFilesAreSkippedAndNamed) {
  const EpSigScanResult scan = ScanEpSigs(
      {{"C:\\a.exe", "55 8B EC 01"}, {"C:\\bad.exe", ""}, {"C:\\c.exe", "55 8B EC 02"}, {"C:\\d.exe", "55 8C EC 01"}});
  // The trailing mask from file c is dropped before file d is merged.
  EXPECT_EQ(scan.merged, "55 ?? EC");
  EXPECT_EQ(scan.skipped, std::vector<std::string>{"C:\\bad.exe"});
  EXPECT_EQ(ReportOfScan(scan).text,
            "Results:\r\n  1 Masked bytes \r\n  2 Unmasked bytes \r\n  3 Total bytes \r\n"
            "Skipped (no entry-point bytes):\r\n  C:\\bad.exe\r\n");
  // A first file without bytes does not count either.
  EXPECT_EQ(ScanEpSigs({{"x", ""}, {"a", "55 8B"}}).merged, "55 8B");
}

TEST(ScanEpSigs, NoMatchingBytes) {
  const EpSigScanResult none = ScanEpSigs({{"a.exe", ""}, {"b.exe", ""}});
  EXPECT_TRUE(none.noMatchingBytes);
  EXPECT_EQ(none.merged, "");
  const EpSigReport report = ReportOfScan(none);
  EXPECT_TRUE(report.warning);
  EXPECT_EQ(report.caption, "Warning!");
  EXPECT_EQ(report.text, "No matching bytes!\r\n\r\nSkipped (no entry-point bytes):\r\n  a.exe\r\n  b.exe\r\n");
  EXPECT_EQ(ReportOfScan(ScanEpSigs({})).text, "No matching bytes!");

  // Files with nothing in common stay without matching bytes; a further file
  // does not start the signature afresh.
  const EpSigScanResult disjoint = ScanEpSigs({{"a", "55 8B"}, {"b", "56 8C"}, {"c", "57 8D"}});
  EXPECT_TRUE(disjoint.noMatchingBytes);
  EXPECT_EQ(disjoint.merged, "?? ??");
  EXPECT_EQ(ReportOfScan(disjoint).text, "No matching bytes!");
}

TEST(ScanEpSigs, ReportSaysWhyFilesGaveNoBytes) {
  // Len asked for no bytes: the files are not to blame and are not named.
  EpSigScanResult noBytes;
  noBytes.noBytesAsked = true;
  const EpSigReport asked = ReportOfScan(noBytes);
  EXPECT_TRUE(asked.warning);
  EXPECT_EQ(asked.caption, "Warning!");
  EXPECT_EQ(asked.text,
            "No matching bytes!\r\n\r\nLen asks for no bytes: set it to the number of bytes to take (1 to 1000).\r\n");

  // A file too large to read is named as such, apart from the others.
  EpSigSource huge{"C:\\huge.exe", "", true};
  const EpSigScanResult scan = ScanEpSigs({{"C:\\a.exe", "55 8B"}, huge, {"C:\\bad.exe", ""}});
  EXPECT_EQ(scan.skipped, std::vector<std::string>{"C:\\bad.exe"});
  EXPECT_EQ(scan.tooLarge, std::vector<std::string>{"C:\\huge.exe"});
  EXPECT_EQ(scan.FilesWithoutBytes(), 2u);
  EXPECT_EQ(ReportOfScan(scan).text,
            "Results:\r\n  No masked bytes\r\n  2 Total bytes \r\n"
            "Skipped (no entry-point bytes):\r\n  C:\\bad.exe\r\n"
            "Skipped (too large to read):\r\n  C:\\huge.exe\r\n");
  EXPECT_EQ(ReportOfScan(ScanEpSigs({huge})).text,
            "No matching bytes!\r\n\r\nSkipped (too large to read):\r\n  C:\\huge.exe\r\n");
}

TEST(CompactSigField, PairsLoseTheSpaceAfterThem) {
  struct Case {
    const char* field;
    const char* compact;
  } cases[] = {
      {"55 8B EC ??", "558BEC??"}, {"558BEC", "558BEC"}, {"55  8B", "55 8B"},
      {"55 8B E", "558BE"},        {"", ""},             {"5 58b e8", "5 58b e8"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompactSigField(c.field), c.compact) << c.field;
}

TEST(WithoutTrailingMasks, RemovesOnlyTheTail) {
  EXPECT_EQ(WithoutTrailingMasks("55??8B????"), "55??8B");
  EXPECT_EQ(WithoutTrailingMasks("????"), "");
  EXPECT_EQ(WithoutTrailingMasks("55 8B ?? "), "55 8B ?? ");
}
