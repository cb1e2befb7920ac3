#include "database/rating.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillo;

namespace {
std::string Digits(size_t n) { return std::string(n, '1'); }
}  // namespace

TEST(DodgyCode, RulesInOrder) {
  const struct {
    std::string sig;
    int code;
  } cases[] = {
      {Digits(16), 0},
      {"55 8b ec 6a ff 68 aa bb", 0},              // lower-case hexadecimal is sound
      {Digits(14), 4},                             // 7 bytes
      {"5?3?" + Digits(14), 6},                    // wrongly masked wins over the rest
      {"?", 7},
      {"????", 7},
      {"???", 2},
      {"???" + Digits(14), 2},
      {Digits(15), 3},                             // odd length before short
      {Digits(15) + "G", 5},
      {"", 1},
      {"    ", 1},
      {"55 ?? 8B" + Digits(10), 0},
      {"5 5? ?8 B" + Digits(10), 0},               // spaces do not count when pairing
      {"55 ?" + Digits(13), 2},                    // odd masks reported before odd length
      {"?? ?? ?? ?? 55", 4},                       // not all masked: length rule
      {"12 34 56 78 9A BC DE F0 ??", 0},           // a trailing mask is FormatSig's business
      {"GG", 4},                                   // short before bad characters
      {"\t" + Digits(16), 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DodgyCode(c.sig), c.code) << '"' << c.sig << '"';
    EXPECT_EQ(IsDodgy(c.sig), c.code != 0);
    EXPECT_EQ(DodgyReason(c.sig), DodgyReasons[c.code]);
  }
}

TEST(DodgyReason, Texts) {
  EXPECT_EQ(DodgyReason(""), "Empty Sig!");
  EXPECT_EQ(DodgyReason("???"), "Odd number of masked bytes!");
  EXPECT_EQ(DodgyReason(Digits(15)), "Odd number of bytes!");
  EXPECT_EQ(DodgyReason(Digits(14)), "Sig < 8 bytes!");
  EXPECT_EQ(DodgyReason(Digits(15) + "X"), "Bad chars in Sig!");
  EXPECT_EQ(DodgyReason("5?3?" + Digits(14)), "Wrongly masked bytes!");
  EXPECT_EQ(DodgyReason("?"), "All masked bytes!");
  EXPECT_EQ(DodgyReason(Digits(16)), "");
}

namespace {
// `bytes` byte pairs of which the first `masked` are "??".
std::string Sig(int bytes, int masked) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += (i ? " " : "") + std::string(i < masked ? "??" : "AB");
  return s;
}
}  // namespace

TEST(RateSig, Table) {
  const struct {
    const char* name;
    std::string sig;
    bool ep;
    int rating;
  } cases[] = {
      {"A", Sig(21, 0), false, 1},   {"A", Sig(21, 0), true, 2},    {"A", Sig(31, 10), false, 0},
      {"A", Sig(31, 10), true, 1},   {"A", Sig(8, 7), true, 0},     {"", Sig(21, 0), true, -1},
      {"  ", Sig(21, 0), true, -1},  {"A", Sig(7, 0), true, -1},    {"A", Sig(101, 8), true, 5},
      {"A", Sig(51, 8), true, 4},    {"A", Sig(101, 9), false, 3},  {"A", Sig(20, 0), false, 0},
      {"A", Sig(8, 6), false, 0},    {"A", Sig(8, 5), true, 1},     {"A", " " + Sig(21, 0) + " ", false, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RateSig(c.name, c.sig, c.ep), c.rating) << c.name << " / " << c.sig << " / " << c.ep;
}
