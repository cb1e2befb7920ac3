#include "database/list_order.h"

#include <algorithm>

#include "database/store.h"
#include "database/ui_hooks.h"
#include "support/text.h"

namespace quillo {

uint8_t SortColumn = 0;

const char* SortColumnLabel(uint8_t column) {
  static const char* const labels[] = {"Name", "Signature", "EP Only", "Rating"};
  return column < 4 ? labels[column] : "";
}

namespace {

bool ComesBefore(const TItem& a, const TItem& b) {
  switch (SortColumn) {
    case 0: return CompareNoCase(a.Name, b.Name) < 0;
    case 1: return CompareNoCase(a.Sig, b.Sig) < 0;
    case 2: return a.EpOnly && !b.EpOnly;
    case 3: return a.Rating > b.Rating;
    default: return false;
  }
}

}  // namespace

void SortDatabase() {
  if (ItemCount < 2) {
    Ui.ShowStatus("");
    return;
  }
  Ui.ShowStatus(std::string("Sorting Database by ") + SortColumnLabel(SortColumn) + " .. ");
  CompactDatabase();
  if (ItemCount >= 2) std::stable_sort(Database.begin(), Database.begin() + ItemCount, ComesBefore);
  RecountNeeded = true;
  Ui.ShowStatus("");
}

void RefreshStore() {
  if (ItemCount == 0) return;
  SortDatabase();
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
