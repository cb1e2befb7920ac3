// The texts of the signature list's cells, answered from the store.
#pragma once

#include <cstdint>
#include <string>

#include "database/list_order.h"
#include "database/store.h"

namespace quillo {

// "Dodgy!" for a dodgy signature (its Rating left alone); otherwise Rating :=
// RateSig of the entry and one "*" per point (empty for 0 or less).
std::string RatingText(TItem& item);

// The text of a cell: Name, Sig, "Yes"/"No" for EpOnly, or the rating text.
// Empty for a row outside the store or an unknown column.
std::string CellText(int32_t row, int column);

}  // namespace quillo
