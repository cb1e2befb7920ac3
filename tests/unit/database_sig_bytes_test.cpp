#include "database/sig_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/rating.h"
#include "database/sigtext.h"
#include "lint/subsumption.h"

using namespace quillo;

namespace {

// The bytes as upper-case pairs, "??" for a masked one.
std::string PairsOf(const SigBytes& bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ' ';
    text += bytes.IsFixed(i) ? std::string{hex[bytes.values[i] >> 4], hex[bytes.values[i] & 15]} : "??";
  }
  return text;
}

// Every reader of a signature text against one table: the bytes read as the
// text stands (the cover search) and as the editor keeps it (the scanner and
// YARA), the normal form read back, and the rating's verdict.
struct SigCase {
  std::string text;
  SigFault asItStands;
  SigFault kept;
  std::string keptBytes;  // when `kept` is None
  int dodgy;
};

const SigCase Cases[] = {
    {"55 8B EC 6A FF 68 00 00", SigFault::None, SigFault::None, "55 8B EC 6A FF 68 00 00", SoundSig},
    {"558bec6aff680000", SigFault::None, SigFault::None, "55 8B EC 6A FF 68 00 00", SoundSig},
    {"55 8b EC 6a Ff 68 aA 00", SigFault::None, SigFault::None, "55 8B EC 6A FF 68 AA 00", SoundSig},
    {"55 8B ?? ?? 6A FF 68 00", SigFault::None, SigFault::None, "55 8B ?? ?? 6A FF 68 00", SoundSig},
    {" 5 58B EC 6A  FF 68 00 00 ", SigFault::None, SigFault::None, "55 8B EC 6A FF 68 00 00", SoundSig},
    {"?? 55", SigFault::None, SigFault::None, "?? 55", ShortSig},
    {"55 8B ??", SigFault::None, SigFault::None, "55 8B", ShortSig},  // only the editor drops a last ??
    {"?? ??", SigFault::Empty, SigFault::Empty, "", AllMasked},
    {"?", SigFault::HalfMasked, SigFault::Empty, "", AllMasked},
    {"", SigFault::Empty, SigFault::Empty, "", EmptySig},
    {"     ", SigFault::Empty, SigFault::Empty, "", EmptySig},
    {"55 8B E", SigFault::OddDigits, SigFault::OddDigits, "", OddLength},
    {"55 8? 90", SigFault::HalfMasked, SigFault::HalfMasked, "", OddMaskCount},
    {"55 8?", SigFault::HalfMasked, SigFault::OddDigits, "", OddMaskCount},
    {"55 ?8 ?9 00 11 22 33 44", SigFault::HalfMasked, SigFault::HalfMasked, "", WrongMasks},
    {"55 XY 8B EC 6A FF 68 00", SigFault::BadChar, SigFault::BadChar, "", BadChars},
    {"XY", SigFault::BadChar, SigFault::BadChar, "", ShortSig},
    {"5X", SigFault::BadChar, SigFault::BadChar, "", ShortSig},
    {"Z? 00 11 22 33 44 55 66", SigFault::BadChar, SigFault::BadChar, "", OddMaskCount},  // bad before half
    {"55\t8B", SigFault::BadChar, SigFault::BadChar, "", OddLength},
    {std::string("55 8B\0", 6), SigFault::BadChar, SigFault::None, "55 8B", OddLength},
};

TEST(ReadSigBytes, EveryReaderReadsATextAlike) {
  for (const SigCase& c : Cases) {
    SCOPED_TRACE('"' + c.text + '"');
    SigBytes bytes;
    EXPECT_EQ(ReadSigBytes(c.text, bytes), c.asItStands);
    if (c.asItStands != SigFault::None) {
      EXPECT_EQ(bytes.size(), 0u);
    }
    EXPECT_EQ(ReadSigBytes(KeptSigText(c.text), bytes), c.kept);
    EXPECT_EQ(PairsOf(bytes), c.keptBytes);
    SigBytes normal;
    EXPECT_EQ(ReadSigBytes(FormatSig(c.text), normal), c.kept);
    EXPECT_EQ(PairsOf(normal), c.keptBytes);
    EXPECT_EQ(DodgyCode(c.text), c.dodgy);
    // The same cells in both modes: the deep one covers the entry-point one,
    // when the cover search takes the text at all.
    const std::vector<TCover> covers = FindCovers({{c.text, false}, {c.text, true}});
    EXPECT_EQ(covers[1].by, c.asItStands == SigFault::None ? 0 : -1);
  }
}

TEST(ReadSigBytes, RoomOfMaxSigBytesIsEnough) {
  for (const SigCase& c : Cases) {
    std::vector<uint8_t> values(MaxSigBytes(c.text)), masks(MaxSigBytes(c.text));
    size_t size = 99;
    const SigFault fault = ReadSigBytesInto(c.text, values.data(), masks.data(), size);
    EXPECT_EQ(fault, c.asItStands) << c.text;
    EXPECT_EQ(size == 0, fault != SigFault::None) << c.text;
  }
}

TEST(ReadSigBytes, ReusedBytesHoldOnlyTheLastText) {
  SigBytes bytes;
  ASSERT_EQ(ReadSigBytes("11 22 33 44", bytes), SigFault::None);
  ASSERT_EQ(ReadSigBytes("?? 55", bytes), SigFault::None);
  EXPECT_EQ(PairsOf(bytes), "?? 55");
  EXPECT_EQ(bytes.LeadingMasks(), 1u);
  EXPECT_EQ(ReadSigBytes("55 XY", bytes), SigFault::BadChar);
  EXPECT_EQ(bytes.size(), 0u);
}

}  // namespace
