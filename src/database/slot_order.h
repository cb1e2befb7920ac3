// Stable orders of the store's slots found on packed integer keys, so a sort
// of 50,000 signatures compares integers held side by side instead of
// chasing every text on the heap and moving whole entries at each step.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "database/store.h"

namespace quillo {

// One slot's text to order by (it must stay valid during the call).
using SlotText = std::string_view (*)(int32_t slot);
// One slot's number to order by.
using SlotNumber = int64_t (*)(int32_t slot);

// Slots 0 .. count-1 in the order of CompareNoCase on their texts, equal
// texts in slot order: the result of a stable sort with that comparison.
std::vector<int32_t> OrderByTextNoCase(int32_t count, SlotText text);
// Slots 0 .. count-1 by ascending number, equal numbers in slot order.
std::vector<int32_t> OrderByNumber(int32_t count, SlotNumber number);
// Where `slot` is once `order` has been applied: the index that holds it
// (the slot itself when it lies beyond the order, -1 for -1).
int32_t PlaceInOrder(const std::vector<int32_t>& order, int32_t slot);
// Rearranges the first order.size() slots so that slot i holds what was in
// slot order[i]; each entry is moved about once.
void ApplyOrder(std::vector<TItem>& items, const std::vector<int32_t>& order);

}  // namespace quillo
