/*
 * Produces the list's cell texts from the store, including the rating text, which also refreshes
 * the entry's stored Rating.
 */
#include "shell/row_texts.h"

#include "database/rating.h"
#include "support/text.h"

namespace quillo {

std::string RatingText(TItem& item) {
  if (IsDodgy(item.Sig)) return "Dodgy!";
  // Recomputed on every call, so Rating follows any edit of Name, Sig or EpOnly.
  item.Rating = RateSig(item.Name, item.Sig, item.EpOnly);
  // Example: Rating 3 gives "***"; 0 or -2 gives "".
  return std::string(item.Rating > 0 ? static_cast<size_t>(item.Rating) : 0, '*');
}

std::string CellText(int32_t row, int column) {
  // Checked against both ItemCount and the store's size.
  if (row < 0 || row >= ItemCount || static_cast<size_t>(row) >= Database.size()) return std::string();
  TItem& item = Database[static_cast<size_t>(row)];
  switch (column) {
    case NameColumn: return item.Name;
    case SigColumn: return item.Sig;
    case EpColumn: return BoolToYesNo(item.EpOnly);
    case RatingColumn: return RatingText(item);
    default: return std::string();
  }
}

}  // namespace quillo
