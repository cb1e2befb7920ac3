// quillo scan and quillo epsig/match read a PE file's headers the same way:
// on malformed and short files they find the same entry point and the same
// ep_only signatures match there, in the engine and on the command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "epsig/pe_reader.h"
#include "epsig_pe_image.h"
#include "scan/ep_match.h"
#include "scan/file_scan.h"
#include "scan/sig_matcher.h"

namespace {

using quillo::testpe::PeImage;

struct Case {
  const char* what;
  PeImage pe;
  std::optional<uint64_t> entryPoint;  // the file offset both find; none when neither does
};

PeImage OneSection(uint32_t virtualAddress, uint32_t rawSize, uint32_t rawPointer, uint64_t fileSize) {
  PeImage pe;
  pe.sections = {{virtualAddress, rawSize, rawPointer}};
  pe.fileSize = fileSize;
  return pe;
}

// `pe` with one of its fields set.
template <class Field, class Value>
PeImage With(PeImage pe, Field PeImage::*field, Value value) {
  pe.*field = value;
  return pe;
}

// The section table of these images starts at 0x178 (0x179 with an odd
// optional header of E1h); 96 entries, the most read, end at 0x1078.
std::vector<Case> Cases() {
  const PeImage plain = OneSection(0x1000, 0x200, 0x400, 0x800);
  const auto sections = &PeImage::numberOfSections;
  const auto lfanew = &PeImage::lfanew;
  const auto optionalSize = &PeImage::sizeOfOptionalHeader;
  const auto entry = &PeImage::entryRva;
  const uint16_t allSections = 0xFFFF;
  return {
      {"plain", plain, 0x400},
      {"NumberOfSections FFFFh, 96 entries in the file", With(OneSection(0x1000, 0x200, 0x400, 0x1200), sections, allSections), 0x400},
      {"NumberOfSections FFFFh, table into the zero bytes", With(OneSection(0x1000, 0x200, 0x400, 0xF00), sections, allSections), 0x400},
      {"NumberOfSections FFFFh, table past the zero bytes", With(OneSection(0x1000, 0x200, 0x400, 0xE00), sections, allSections),
       std::nullopt},
      {"file ends right after the PE signature", OneSection(0x1000, 0x200, 0x400, 0x84), 0},
      {"file ends inside the first section entry", With(OneSection(0x1000, 0x20, 0x160, 0x190), entry, 0x1004), 0x164},
      {"odd SizeOfOptionalHeader", With(plain, optionalSize, 0xE1), 0x400},
      {"odd SizeOfOptionalHeader, file ends in the table",
       With(With(OneSection(0x1000, 0x20, 0x170, 0x191), optionalSize, 0xE1), entry, 0x1008), 0x178},
      {"e_lfanew at the last four bytes", With(OneSection(0x1000, 0x200, 0x400, 0x200), lfanew, 0x1FC), 0},
      {"e_lfanew at the last two bytes: \"PE\", then the zero bytes", With(OneSection(0x1000, 0x200, 0x400, 0x200), lfanew, 0x1FE), 0},
      {"DOS header cut short, e_lfanew still reaching PE",
       With(With(With(PeImage(), &PeImage::fileSize, 0x3E), lfanew, 0x10), entry, 0x30), 0x30},
      {"headers past the first 4 KiB", With(OneSection(0x1000, 0x200, 0x400, 0x3000), lfanew, 0x2000), 0x400},
      {"headers 17 MiB into the file", With(OneSection(0x1000, 0x200, 0x400, 0x1101000), lfanew, 0x1100000), 0x400},
      {"entry point in the zero bytes", With(OneSection(0x1000, 0x200, 0x400, 0x500), entry, 0x1180), std::nullopt},
      {"entry point at the end of the file", With(OneSection(0x1000, 0x200, 0x400, 0x500), entry, 0x1100), std::nullopt},
      {"section table past the zero bytes", With(plain, optionalSize, 0xFFFF), std::nullopt},
  };
}

constexpr uint64_t EpBytes = 16;

// A signature of the file's first two bytes ("MZ"), at the entry point only
// when it is at 0; and what epsig takes from the entry point, when anything.
std::vector<std::string> EpSigsFor(const std::string& epText) {
  std::vector<std::string> sigs = {"4D 5A"};
  if (!epText.empty()) sigs.push_back(epText);
  return sigs;
}

TEST(ScanAgreesWithEpsig, SameEntryPointAndSameEpOnlyMatches) {
  for (const Case& c : Cases()) {
    const std::vector<unsigned char> file = c.pe.Build();
    const quillo::testpe::LoadedImage loaded = quillo::testpe::Loaded(file);
    quillo::PeEntryPoint ep;
    const bool located = quillo::LocateEntryPoint(loaded.data(), loaded.size, ep);
    const std::string epText = quillo::EntryPointBytesText(loaded.data(), loaded.size, EpBytes);
    ASSERT_EQ(!epText.empty(), c.entryPoint.has_value()) << c.what;
    if (c.entryPoint) {
      ASSERT_TRUE(located) << c.what;
      EXPECT_EQ(ep.fileOffset, *c.entryPoint) << c.what;
    }

    const std::vector<std::string> texts = EpSigsFor(epText);
    std::vector<quillo::scan::ScanSig> sigs;
    for (const std::string& t : texts) sigs.push_back({t, true});
    const quillo::scan::SigMatcher matcher(sigs);
    quillo::scan::FileScanner scanner(matcher);
    const quillo::scan::FileScan scan = scanner.ScanImage(file.data(), file.size());
    EXPECT_EQ(scan.kind, quillo::scan::FileKind::Pe) << c.what << ": " << scan.problem;
    EXPECT_EQ(scan.hasEntryPoint, c.entryPoint.has_value()) << c.what << ": " << scan.problem;
    if (c.entryPoint && scan.hasEntryPoint) {
      EXPECT_EQ(scan.entryPoint, *c.entryPoint) << c.what;
    }

    std::vector<quillo::scan::SigHit> expected;  // what quillo match finds, at the entry point
    for (uint32_t s = 0; s < texts.size(); ++s)
      if (quillo::EpSigMatches(texts[s], epText)) expected.push_back({s, ep.fileOffset});
    EXPECT_EQ(scan.hits, expected) << c.what;
  }
}

// The same files on disk, through the commands: what epsig prints is found
// by scan at the entry point and by match; neither finds anything in a file
// that epsig gives no bytes for.
TEST(ScanAgreesWithEpsig, OnTheCommandLine) {
  const quillo::dbtest::TempFolder folder;
  int n = 0;
  for (const Case& c : Cases()) {
    if (c.pe.fileSize > 0x10000) continue;  // the engine test covers the big one
    const std::vector<unsigned char> image = c.pe.Build();
    const std::string file = folder.Put("case" + std::to_string(n++) + ".exe", std::string(image.begin(), image.end()));
    const quillo::clitest::CliRun made = quillo::clitest::RunQuillo({"epsig", "--len", "8", file}, folder);
    ASSERT_EQ(made.status, c.entryPoint ? 0 : 2) << c.what << ": " << made.err;
    const std::string sig = c.entryPoint ? made.out.substr(0, made.out.size() - 1) : "4D 5A";
    const std::string db = folder.Put("db.txt", "[Made]\nsignature = " + sig + "\nep_only = true\n");

    const quillo::clitest::CliRun scan = quillo::clitest::RunQuillo({"scan", db, file, "--threads", "1"}, folder);
    const quillo::clitest::CliRun match = quillo::clitest::RunQuillo({"match", db, file}, folder);
    if (c.entryPoint) {
      EXPECT_EQ(scan.out, file + "\tMade\t" + std::to_string(*c.entryPoint) + "\n") << c.what << ": " << scan.err;
      EXPECT_EQ(match.out, file + "\tMade\n") << c.what;
    } else {
      EXPECT_EQ(scan.out, "") << c.what;
      EXPECT_EQ(match.out, "") << c.what;
      EXPECT_NE(scan.err.find(file), std::string::npos) << c.what << ": " << scan.err;
    }
  }
}

}  // namespace
