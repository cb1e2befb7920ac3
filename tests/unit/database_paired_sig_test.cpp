#include "database/paired_sig.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "database/rating.h"
#include "database/sigtext.h"
#include "support/text.h"

using namespace quillo;

namespace {

void ExpectSameShape(const SigShape& got, const SigShape& want, const std::string& text) {
  EXPECT_EQ(got.length, want.length) << '"' << text << '"';
  EXPECT_EQ(got.masks, want.masks) << '"' << text << '"';
  EXPECT_EQ(got.badChar, want.badChar) << '"' << text << '"';
  EXPECT_EQ(got.halfMaskedPair, want.halfMaskedPair) << '"' << text << '"';
}

// The shape read character by character: spaces do not count, and without
// them (beyond two characters) no text has the paired layout.
SigShape SlowShape(const std::string& text) { return ShapeOf(RemoveChar(text, ' ')); }

// Whenever the quick road is taken, it must give what FormatSig and the
// character-by-character shape give; `paired` says whether it must be taken.
void ExpectAsFormatSig(const std::string& text, bool paired) {
  std::string sig = "left over";
  SigShape shape;
  ASSERT_EQ(ReadPairedSig(text, sig, shape), paired) << '"' << text << '"';
  if (!paired) return;
  const std::string normal = FormatSig(text);
  EXPECT_EQ(sig, normal) << '"' << text << '"';
  ExpectSameShape(shape, SlowShape(normal), text);
  ASSERT_TRUE(PairedShape(normal, shape)) << '"' << normal << '"';
  ExpectSameShape(shape, SlowShape(normal), normal);
}

}  // namespace

TEST(ReadPairedSig, LayoutsTakenAndRefused) {
  const struct {
    std::string text;
    bool paired;
  } cases[] = {
      {"", true},
      {"??", true},                                   // nothing left once the masks at the end go
      {"5", true},
      {"55 8b ec 6a ff 68 aa bb cc dd ee ff 00 11 22 33 44 55", true},  // one whole block, lower case
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55 66", true},  // a block and a tail
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 5", true},    // a single character last
      {"55 ?? EC 6A FF 68 AA BB CC DD ?? FF 00 11 22 33 44 55 ?? ??  ", true},
      {"5? 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55", true},  // a half-masked pair in a word
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 ?4 55", true},  // in the second word
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55 6?", true},  // in the tail
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 5? 66", true},  // across the block's end
      {"55 GG EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55", true},  // bad characters
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 zz", true},
      {std::string("55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 \xE9\xE9", 53), true},
      {std::string("55 8B EC 6A FF 68 \0\0 BB CC DD EE FF 00 11 22 33 44 55", 53), true},
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00 11 22 33 44 55 66 "
       "77 88 99 AA BB",
       true},
      {"558B EC", false},
      {"55  8B EC", false},
      {" 55 8B", false},
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00 11 22 33 44 55 66 "
       "77 88 99 AAB",
       false},
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 445", false},
      {"55 8B EC 6A FF 68AA BB CC DD EE FF 00 11 22 33 44 55", false},  // no space after a block
      {"55 8B EC6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55", false},  // none between its words
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55 6 6", false},
      {"55 8B E C6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55", false},
      {"55 8B EC\t6A FF 68", false},
  };
  for (const auto& c : cases) ExpectAsFormatSig(c.text, c.paired);
}

// Many texts of the layout from the characters that matter, each checked
// against the slow road.
TEST(ReadPairedSig, AgreesWithFormatSigOnRandomTexts) {
  static const char chars[] = "0123456789ABCDEFabcdef??????Gz\x01\xFF";
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    const size_t pairs = random() % 40;
    std::string text;
    for (size_t p = 0; p < pairs; ++p) {
      if (p) text += ' ';
      for (int k = 0; k < 2; ++k) text += chars[random() % (sizeof chars - 1)];
    }
    if (random() % 4 == 0 && !text.empty()) text.pop_back();
    ExpectAsFormatSig(text, true);
  }
}

// The shape alone reads the whole text: spaces and masks at the end count as
// they are, and any other layout is refused.
TEST(PairedShape, WholeTextAsItIs) {
  const struct {
    std::string text;
    bool paired;
  } cases[] = {
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55 ", true},
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55 ?", true},
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 ?5 ??", true},
      {"55 8B EC 6A FF 68 AA BB CC DD EE FF 00 11 22 33 44 55  ", false},
      {"55 8b ec 6a ff 68 aa bb cc dd ee ff 00 11 22 33 44 55", true},
      {"558BEC", false},
  };
  for (const auto& c : cases) {
    SigShape shape;
    ASSERT_EQ(PairedShape(c.text, shape), c.paired) << '"' << c.text << '"';
    if (c.paired) ExpectSameShape(shape, SlowShape(c.text), c.text);
    ExpectSameShape(ShapeOf(c.text), SlowShape(c.text), c.text);
  }
}

// Texts longer than the per-lane counts can hold at once: the counts and
// flags of every stretch are kept.
TEST(ReadPairedSig, LongTexts) {
  std::string pairs;
  for (int k = 0; k < 6000; ++k) pairs += k % 7 ? "8B ?? " : "55 ";
  pairs += "C3";
  ExpectAsFormatSig(pairs, true);
  ExpectAsFormatSig("5? " + pairs, true);    // a half-masked pair in the first stretch only
  ExpectAsFormatSig("GG " + pairs, true);    // a bad pair there only
  ExpectAsFormatSig(pairs + " ?", true);
  std::string masked;  // every lane counts a mask in every part of every block
  for (int k = 0; k < 6000; ++k) masked += "?? ";
  ExpectAsFormatSig(masked + "55", true);
}
