#include "database/list_order.h"

#include "database/slot_order.h"
#include "database/store.h"
#include "database/ui_hooks.h"
#include "support/text.h"

namespace quillo {

uint8_t SortColumn = NameColumn;

const char* SortColumnLabel(uint8_t column) {
  static const char* const labels[ColumnCount] = {"Name", "Signature", "EP Only", "Rating"};
  return column < ColumnCount ? labels[column] : "";
}

namespace {

const TItem& Slot(int32_t slot) { return Database[static_cast<size_t>(slot)]; }

// The stable order of the slots by SortColumn: names and signatures A to Z
// ignoring case, EP-only entries first, higher ratings first.
std::vector<int32_t> SortedSlots() {
  switch (SortColumn) {
    case NameColumn: return OrderByTextNoCase(ItemCount, [](int32_t s) { return std::string_view(Slot(s).Name); });
    case SigColumn: return OrderByTextNoCase(ItemCount, [](int32_t s) { return std::string_view(Slot(s).Sig); });
    case EpColumn: return OrderByNumber(ItemCount, [](int32_t s) { return int64_t{Slot(s).EpOnly ? 0 : 1}; });
    case RatingColumn: return OrderByNumber(ItemCount, [](int32_t s) { return -int64_t{Slot(s).Rating}; });
    default: return {};
  }
}

void ForgetAll(FollowedSlots follow) {
  for (int32_t* slot : follow) *slot = -1;
}

}  // namespace

void SortDatabase(FollowedSlots follow) {
  if (ItemCount == 0) {
    ForgetAll(follow);
    Ui.ShowStatus("");
    return;
  }
  if (ItemCount >= 2) Ui.ShowStatus(std::string("Sorting Database by ") + SortColumnLabel(SortColumn) + " .. ");
  for (int32_t* slot : follow) *slot = CompactedIndex(*slot);
  CompactDatabase();
  // Moving entries changes no name or signature, so the totals stay right
  // and no recount is asked for (on 50,000 signatures it would cost more
  // than the sort).
  if (ItemCount >= 2) {
    const std::vector<int32_t> order = SortedSlots();
    for (int32_t* slot : follow) *slot = PlaceInOrder(order, *slot);
    ApplyOrder(Database, order);
    NoteStoreChange();
  }
  Ui.ShowStatus("");
}

void RefreshStore(FollowedSlots follow) {
  if (ItemCount == 0) {
    ForgetAll(follow);
    return;
  }
  SortDatabase(follow);
  SigTotal = ItemCount;
  Ui.ShowStatus("");
}

std::string CountsLine() {
  if (RecountNeeded) RecountTotals();
  std::string line = Int64ToStr(SigTotal) + " Signatures in Database !";
  if (DodgyTotal > 0) line += "  (" + Int64ToStr(DodgyTotal) + " Dodgy!)";
  if (NotSaved) line += "  (Not saved)";
  return line;
}

std::string StatusText(const std::string& text) {
  if (!TrimChar(text, ' ').empty()) return text;
  return CountsLine();
}

}  // namespace quillo
