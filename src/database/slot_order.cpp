#include "database/slot_order.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "support/text.h"

namespace quillo {

namespace {

constexpr size_t KeyChars = 8;
constexpr uint32_t GoesOn = std::numeric_limits<uint32_t>::max();

// A slot with the part of its text being compared: eight upper-cased
// characters packed big-endian (zeros past the end), and the text's length
// when it ends within them.
struct KeyedSlot {
  uint64_t key;
  uint32_t ends;  // the text's length, or GoesOn when it is longer
  int32_t slot;
};

// A function object, not a function pointer, so that the sort inlines it.
struct KeyedBefore {
  bool operator()(const KeyedSlot& a, const KeyedSlot& b) const {
    if (a.key != b.key) return a.key < b.key;
    if (a.ends != b.ends) return a.ends < b.ends;
    return a.slot < b.slot;
  }
};

KeyedSlot KeyAt(std::string_view text, size_t at, int32_t slot) {
  // The eight characters copied at once (zeros past the end), then folded.
  unsigned char chars[KeyChars] = {};
  if (at + KeyChars <= text.size()) std::memcpy(chars, text.data() + at, KeyChars);
  else if (at < text.size()) std::memcpy(chars, text.data() + at, text.size() - at);
  uint64_t key = 0;
  for (const unsigned char c : chars) key = (key << 8) | UpperTable[c];
  const bool ends = text.size() <= at + KeyChars;
  return {key, ends ? static_cast<uint32_t>(std::min<size_t>(text.size(), GoesOn - 1)) : GoesOn, slot};
}

struct Range {
  size_t begin, end, at;
};

std::vector<int32_t> SlotsOf(const std::vector<KeyedSlot>& keyed) {
  std::vector<int32_t> order;
  order.reserve(keyed.size());
  for (const KeyedSlot& k : keyed) order.push_back(k.slot);
  return order;
}

}  // namespace

// Eight characters at a time: the slots are sorted on the characters at
// `at`, then every run that still ties and goes on is sorted again on the
// next eight. Within a tie the text that ends first is the smaller, as in
// CompareNoCase, and the slot number keeps equal texts in their order.
std::vector<int32_t> OrderByTextNoCase(int32_t count, SlotText text) {
  std::vector<KeyedSlot> keyed(static_cast<size_t>(std::max(count, 0)));
  std::vector<Range> pending{{0, keyed.size(), 0}};
  for (size_t i = 0; i < keyed.size(); ++i) keyed[i].slot = static_cast<int32_t>(i);
  while (!pending.empty()) {
    const Range range = pending.back();
    pending.pop_back();
    // The texts lie all over the heap: each is asked for ahead of its turn,
    // so that the waits for memory overlap.
    constexpr size_t Ahead = 16;
    for (size_t i = range.begin; i < range.end; ++i) {
      if (i + Ahead < range.end) __builtin_prefetch(text(keyed[i + Ahead].slot).data());
      keyed[i] = KeyAt(text(keyed[i].slot), range.at, keyed[i].slot);
    }
    const auto begin = keyed.begin() + static_cast<std::ptrdiff_t>(range.begin);
    const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(range.end);
    // A tie carried down is in slot order, and copies of one text stay so.
    if (!std::is_sorted(begin, end, KeyedBefore())) std::sort(begin, end, KeyedBefore());
    for (size_t first = range.begin; first < range.end;) {
      size_t last = first + 1;
      while (last < range.end && keyed[last].key == keyed[first].key && keyed[last].ends == keyed[first].ends) ++last;
      if (last - first > 1 && keyed[first].ends == GoesOn) pending.push_back({first, last, range.at + KeyChars});
      first = last;
    }
  }
  return SlotsOf(keyed);
}

std::vector<int32_t> OrderByNumber(int32_t count, SlotNumber number) {
  std::vector<KeyedSlot> keyed(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < keyed.size(); ++i) {
    const int32_t slot = static_cast<int32_t>(i);
    // The sign bit flipped: signed order as unsigned.
    keyed[i] = {static_cast<uint64_t>(number(slot)) ^ (uint64_t{1} << 63), 0, slot};
  }
  std::sort(keyed.begin(), keyed.end(), KeyedBefore());
  return SlotsOf(keyed);
}

int32_t PlaceInOrder(const std::vector<int32_t>& order, int32_t slot) {
  if (slot < 0) return -1;
  if (static_cast<size_t>(slot) >= order.size()) return slot;
  return static_cast<int32_t>(std::find(order.begin(), order.end(), slot) - order.begin());
}

// Follows each cycle of the permutation once, holding one entry aside.
void ApplyOrder(std::vector<TItem>& items, const std::vector<int32_t>& order) {
  std::vector<bool> placed(order.size(), false);
  for (size_t start = 0; start < order.size(); ++start) {
    if (placed[start]) continue;
    TItem held = std::move(items[start]);
    size_t to = start;
    for (;;) {
      placed[to] = true;
      const size_t from = static_cast<size_t>(order[to]);
      if (from == start) break;
      items[to] = std::move(items[from]);
      to = from;
    }
    items[to] = std::move(held);
  }
}

}  // namespace quillo
