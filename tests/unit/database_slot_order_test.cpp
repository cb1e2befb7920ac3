// The keyed orders must give exactly what a stable sort with the plain
// comparison gives, including the texts that tie on one eight-character key
// and differ on the next, that end inside a key, or hold zero bytes.
#include "database/slot_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "support/text.h"

using namespace quillo;

namespace {

std::vector<std::string> Texts;
std::vector<int64_t> Numbers;

std::vector<int32_t> StableReference(bool (*before)(int32_t, int32_t)) {
  std::vector<int32_t> order(Texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), before);
  return order;
}

std::string RandomText(std::mt19937& random) {
  // Few letters, shared openings and lengths around the key size make ties.
  static const char* const openings[] = {"", "55 8B EC", "55 8b ec ", "PACKER 1", "packer 1 v", "60 E8 00 00 00 00"};
  static const char letters[] = {'a', 'A', 'b', 'B', ' ', '?', '\0', '\xE4', '\xC4', '9'};
  std::string text = openings[random() % 6];
  const size_t extra = random() % 20;
  for (size_t i = 0; i < extra; ++i) text += letters[random() % sizeof letters];
  return text;
}

}  // namespace

TEST(SlotOrder, TextOrderMatchesAStableSortByCompareNoCase) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    Texts.clear();
    const int count = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i)
      Texts.push_back(i > 0 && random() % 5 == 0 ? Texts[random() % Texts.size()] : RandomText(random));
    const auto text = [](int32_t s) { return std::string_view(Texts[static_cast<size_t>(s)]); };
    const auto expected = StableReference([](int32_t a, int32_t b) {
      return CompareNoCase(Texts[static_cast<size_t>(a)], Texts[static_cast<size_t>(b)]) < 0;
    });
    ASSERT_EQ(OrderByTextNoCase(count, text), expected) << "round " << round;
  }
}

TEST(SlotOrder, LongIdenticalTextsNeedNoDeepRecursion) {
  Texts.assign(3, std::string(2'000'000, 'x'));
  Texts[1].back() = 'W';  // "W" < "X" once upper-cased
  const auto text = [](int32_t s) { return std::string_view(Texts[static_cast<size_t>(s)]); };
  EXPECT_EQ(OrderByTextNoCase(3, text), (std::vector<int32_t>{1, 0, 2}));
}

TEST(SlotOrder, NumberOrderIsStableAcrossTheWholeRange) {
  Numbers = {3, -1, INT64_MIN, 3, INT64_MAX, -1, 0};
  const auto number = [](int32_t s) { return Numbers[static_cast<size_t>(s)]; };
  EXPECT_EQ(OrderByNumber(static_cast<int32_t>(Numbers.size()), number),
            (std::vector<int32_t>{2, 1, 5, 6, 0, 3, 4}));
  EXPECT_TRUE(OrderByNumber(0, number).empty());
}

TEST(SlotOrder, ApplyOrderMovesEachEntryToItsPlace) {
  std::vector<TItem> items(6);
  for (size_t i = 0; i < items.size(); ++i) items[i].Name = "slot " + std::to_string(i);
  ApplyOrder(items, {3, 0, 1, 2, 5, 4});  // a 4-cycle and a swap
  std::vector<std::string> names;
  for (const TItem& item : items) names.push_back(item.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"slot 3", "slot 0", "slot 1", "slot 2", "slot 5", "slot 4"}));
}
