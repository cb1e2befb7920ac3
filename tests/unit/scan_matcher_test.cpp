// The scanning engine: signature bytes, the entry-point and deep matching,
// piece-wise reading, and the PE probe, against a plain search.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "epsig/pe_reader.h"
#include "epsig_pe_image.h"
#include "scan/file_scan.h"
#include "scan/sig_matcher.h"

namespace {

using namespace quillo::scan;

TEST(SigPattern, ReadsTextAsTheEditorPairsIt) {
  struct Case {
    const char* text;
    PatternFault fault;
    size_t bytes;
    size_t leading;
  };
  const Case cases[] = {
      {"55 8B EC", PatternFault::None, 3, 0},
      {"558bec", PatternFault::None, 3, 0},
      {"?? ?? 8B EC ?? 90", PatternFault::None, 6, 2},
      {"55 8B ?? ??", PatternFault::None, 2, 0},  // trailing masks go, as in the normal form
      {"?? ??", PatternFault::Empty, 0, 0},
      {"", PatternFault::Empty, 0, 0},
      {"55 8? 90", PatternFault::HalfMasked, 0, 0},
      {"55 8?", PatternFault::OddDigits, 0, 0},  // the trailing "?" goes first, as in FormatSig
      {"55 ?8", PatternFault::HalfMasked, 0, 0},
      {"55 8", PatternFault::OddDigits, 0, 0},
      {"55 XY", PatternFault::BadChar, 0, 0},
      {"55\t8B", PatternFault::BadChar, 0, 0},
  };
  for (const Case& c : cases) {
    SigPattern p;
    EXPECT_EQ(ParseSigPattern(c.text, p), c.fault) << c.text;
    if (c.fault != PatternFault::None) continue;
    EXPECT_EQ(p.size(), c.bytes) << c.text;
    EXPECT_EQ(p.LeadingMasks(), c.leading) << c.text;
  }
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> b;
  for (int v : values) b.push_back(static_cast<uint8_t>(v));
  return b;
}

std::vector<SigHit> DeepHits(const SigMatcher& m, const std::vector<uint8_t>& data) {
  DeepScan deep(m);
  std::vector<SigHit> hits;
  deep.Begin();
  deep.Scan(data.data(), 0, data.size(), 0, data.size(), hits);
  return hits;
}

TEST(SigMatcher, DeepSignaturesReportTheirLowestOffsetOnce) {
  const std::vector<ScanSig> sigs = {{"AA BB ?? DD", false}, {"?? ?? AA BB", false}, {"BB CC", false}};
  const SigMatcher m(sigs);
  const auto data = Bytes({0xAA, 0xBB, 0x00, 0xDD, 0x11, 0xAA, 0xBB, 0xCC, 0xDD});
  // Sig 1 cannot start before the file: its first hit is the second AA BB.
  const std::vector<SigHit> expected = {{0, 0}, {1, 3}, {2, 6}};
  EXPECT_EQ(DeepHits(m, data), expected);
}

TEST(SigMatcher, EntryPointSignaturesNeedAllTheirBytesAtTheEntryPoint) {
  const std::vector<ScanSig> sigs = {
      {"55 8B EC", true}, {"55 8B EC 6A", true}, {"?? 8B", true}, {"55 ?? EC", true}, {"8B EC", true}, {"55 8B", false}};
  const SigMatcher m(sigs);
  const auto ep = Bytes({0x55, 0x8B, 0xEC});
  std::vector<SigHit> hits;
  m.MatchEntryPoint(ep.data(), ep.size(), 0x400, hits);
  const std::vector<SigHit> expected = {{0, 0x400}, {2, 0x400}, {3, 0x400}};
  EXPECT_EQ(hits, expected);
}

TEST(SigMatcher, MalformedSignaturesAreLeftOutByIndex) {
  const std::vector<ScanSig> sigs = {{"55 8?", false}, {"55 8B", true}, {"", true}, {"ZZ", false}};
  const SigMatcher m(sigs);
  ASSERT_EQ(m.LeftOut().size(), 3u);
  EXPECT_EQ(m.LeftOut()[0].sig, 0u);
  EXPECT_EQ(m.LeftOut()[1].sig, 2u);
  EXPECT_EQ(m.LeftOut()[2].fault, PatternFault::BadChar);
  EXPECT_EQ(m.EpSigCount(), 1u);
}

// Every first hit, found the slow way.
std::vector<SigHit> PlainSearch(const std::vector<SigPattern>& patterns, const std::vector<uint8_t>& data) {
  std::vector<SigHit> hits;
  for (uint32_t s = 0; s < patterns.size(); ++s)
    for (size_t at = 0; at + patterns[s].size() <= data.size(); ++at)
      if (patterns[s].MatchesAt(data.data() + at)) {
        hits.push_back({s, at});
        break;
      }
  std::sort(hits.begin(), hits.end(), [](const SigHit& a, const SigHit& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.sig < b.sig;
  });
  return hits;
}

// Random files over a small alphabet with runs of zeros (so signatures match
// often), random
// signatures with masks, read whole and in pieces of every awkward size: the
// index finds exactly what a plain search finds.
TEST(SigMatcher, FindsWhatAPlainSearchFindsInPiecesOfAnySize) {
  std::mt19937 random(15);
  for (int round = 0; round < 30; ++round) {
    std::vector<std::string> texts;
    std::vector<SigPattern> patterns;
    for (int s = 0; s < 40; ++s) {
      std::string text;
      const int n = 1 + static_cast<int>(random() % 9);
      for (int k = 0; k < n; ++k) {
        if (k) text += ' ';
        static const char* const bytes[] = {"??", "01", "A1", "00"};
        text += bytes[random() % (round % 2 ? 4 : 3)];  // even rounds: no "00", so zero runs are skipped
      }
      SigPattern p;
      if (ParseSigPattern(text, p) != PatternFault::None) continue;
      texts.push_back(text);
      patterns.push_back(p);
    }
    std::vector<ScanSig> sigs;
    for (const std::string& t : texts) sigs.push_back({t, false});
    const SigMatcher m(sigs, 1 + round % 5);
    std::vector<uint8_t> image = quillo::testpe::PeImage{}.Build();
    image.resize(300 + random() % 3000);
    for (size_t i = 0x200; i < image.size(); ++i) image[i] = random() % 4 == 0 ? 0xA1 : random() % 2 ? 0x01 : 0x00;
    std::vector<SigHit> expected = PlainSearch(patterns, image);
    for (size_t piece : {size_t{1}, size_t{7}, size_t{64}, size_t{1} << 20}) {
      FileScanner scanner(m, piece);
      const FileScan result = scanner.ScanImage(image.data(), image.size());
      EXPECT_EQ(result.kind, FileKind::Pe);
      EXPECT_EQ(result.hits, expected) << "round " << round << ", pieces of " << piece;
    }
  }
}

// Families of deep signatures that share their start (the usual function
// prologue) and differ in few bytes over a small alphabet, so that many
// share every key they could have: however the matcher groups them, a file
// of prologues gives exactly what a plain search gives.
TEST(SigMatcher, SignaturesThatShareTheirStartAreEachFound) {
  std::mt19937 random(17);
  static const char* const tails[] = {"??", "01", "A1", "01", "A1"};
  for (int round = 0; round < 8; ++round) {
    std::vector<std::string> texts;
    std::vector<SigPattern> patterns;
    while (texts.size() < 250) {
      std::string text = round % 2 ? "55 8B EC" : "55 ?? EC";
      const int n = 1 + static_cast<int>(random() % 10);
      for (int k = 0; k < n; ++k) text += std::string(" ") + tails[random() % 5];
      SigPattern p;
      ASSERT_EQ(ParseSigPattern(text, p), PatternFault::None);
      texts.push_back(text);
      patterns.push_back(p);
    }
    std::vector<ScanSig> sigs;
    for (const std::string& t : texts) sigs.push_back({t, false});
    const SigMatcher m(sigs, 1 + round % 4);
    std::vector<uint8_t> image = quillo::testpe::PeImage{}.Build();
    image.resize(0x200);
    while (image.size() < 4000) {
      for (const uint8_t b : {0x55, 0x8B, 0xEC}) image.push_back(b);
      for (int k = random() % 12; k > 0; --k) image.push_back(random() % 2 ? 0x01 : 0xA1);
    }
    const std::vector<SigHit> expected = PlainSearch(patterns, image);
    for (size_t piece : {size_t{1}, size_t{64}, size_t{1} << 20}) {
      FileScanner scanner(m, piece);
      EXPECT_EQ(scanner.ScanImage(image.data(), image.size()).hits, expected) << "round " << round << ", pieces of "
                                                                              << piece;
    }
  }
}

// Random entry-point signatures (short and long, masks anywhere, leading
// ones too) against entry points of every length: the indexed lists and
// their first-word check find exactly what checking each signature finds.
TEST(SigMatcher, EntryPointMatchesWhatCheckingEachFinds) {
  std::mt19937 random(16);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> texts;
    std::vector<SigPattern> patterns;
    static const char* const bytes[] = {"??", "55", "8B", "EC"};
    while (texts.size() < 300) {
      std::string text;
      const int n = 1 + static_cast<int>(random() % 14);
      for (int k = 0; k < n; ++k) text += std::string(k ? " " : "") + bytes[random() % 4];
      SigPattern p;
      if (ParseSigPattern(text, p) != PatternFault::None) continue;
      texts.push_back(text);
      patterns.push_back(p);
    }
    std::vector<ScanSig> sigs;
    for (const std::string& t : texts) sigs.push_back({t, true});
    const SigMatcher m(sigs);
    for (int file = 0; file < 20; ++file) {
      std::vector<uint8_t> ep(random() % 16);
      for (uint8_t& b : ep) b = static_cast<uint8_t>(std::array<int, 3>{0x55, 0x8B, 0xEC}[random() % 3]);
      std::vector<SigHit> expected;
      for (uint32_t s = 0; s < patterns.size(); ++s)
        if (patterns[s].size() <= ep.size() && patterns[s].MatchesAt(ep.data())) expected.push_back({s, 7});
      std::vector<SigHit> hits;
      m.MatchEntryPoint(ep.data(), ep.size(), 7, hits);
      EXPECT_EQ(hits, expected) << "round " << round << ", " << ep.size() << " bytes";
    }
  }
}

TEST(PeProbe, TellsPeFilesAndTheirEntryPointAsTheEpsigReaderDoes) {
  using quillo::testpe::PeImage;
  struct Case {
    const char* what;
    PeImage pe;
    size_t cutTo;  // 0: keep the whole image
    FileKind kind;
    bool hasEntryPoint;
    const char* problem;
  };
  PeImage plain;
  plain.sections = {{0x1000, 0x200, 0x400}};
  PeImage beyond = plain;
  beyond.entryRva = 0x9000;  // past every section and past the end
  PeImage cutShort = plain;
  cutShort.lfanew = 0x1000;  // the file has 0x800 bytes
  PeImage truncated = plain;
  truncated.fileSize = 0x500;  // the section's raw data runs to 0x600
  const Case cases[] = {
      {"plain", plain, 0, FileKind::Pe, true, ""},
      {"entry point past the end", beyond, 0, FileKind::Pe, false, "entry point lies past the end"},
      {"cut before its PE header", cutShort, 0, FileKind::Broken, false, "lies past the end of the file"},
      {"cut in the section table", plain, 0x80 + 24 + 0xE0 + 20, FileKind::Pe, false, "section table runs past"},
      {"cut in its section", truncated, 0, FileKind::Pe, true, "sections end at 1536 bytes"},
      {"cut in the DOS header", plain, 0x30, FileKind::Broken, false, "DOS header is cut short"},
  };
  const SigMatcher m({});
  FileScanner scanner(m);
  for (const Case& c : cases) {
    std::vector<uint8_t> image = c.pe.Build();
    if (c.cutTo) image.resize(c.cutTo);
    const FileScan result = scanner.ScanImage(image.data(), image.size());
    EXPECT_EQ(result.kind, c.kind) << c.what;
    EXPECT_EQ(result.hasEntryPoint, c.hasEntryPoint) << c.what;
    EXPECT_NE(result.problem.find(c.problem), std::string::npos) << c.what << ": " << result.problem;
    quillo::PeEntryPoint ep;
    if (c.hasEntryPoint) {
      ASSERT_TRUE(quillo::LocateEntryPoint(image.data(), image.size(), ep)) << c.what;
      EXPECT_EQ(result.entryPoint, ep.fileOffset) << c.what;
    }
  }
  // Skipped quietly: no "MZ"; "MZ" in a text that points far past its end;
  // a DOS program whose header offset leads to no "PE\0\0".
  const std::string text = "MZ is how this text starts, and it goes on for a while, longer than a DOS header.";
  const FileScan notPe = scanner.ScanImage(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(notPe.kind, FileKind::NotPe);
  EXPECT_TRUE(notPe.problem.empty());
  EXPECT_EQ(scanner.ScanImage(reinterpret_cast<const uint8_t*>("ZM"), 2).kind, FileKind::NotPe);
  std::vector<uint8_t> dos = plain.Build();
  dos[0x81] = 'N';
  EXPECT_EQ(scanner.ScanImage(dos.data(), dos.size()).kind, FileKind::NotPe);
}

}  // namespace
