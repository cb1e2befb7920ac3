// The store's display order and the status line's counts text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace quillo {

// The signature list's columns, left to right; the store sorts by the same
// numbers.
enum ListColumn { NameColumn = 0, SigColumn = 1, EpColumn = 2, RatingColumn = 3, ColumnCount = 4 };

// The column the store is sorted by.
extern uint8_t SortColumn;

// "Name", "Signature", "EP Only", "Rating" (empty for any other column).
const char* SortColumnLabel(uint8_t column);
// Slot indices a caller holds (the selected row, the entry the editor's
// fields came from) that a compaction and sort carry along with their
// entries: each becomes its entry's new index, or -1 when the entry was
// emptied and dropped (or the index named no slot).
using FollowedSlots = std::initializer_list<int32_t*>;
// Compacts the store (whenever it has a slot, so a lone emptied slot goes
// too) and sorts it stably by SortColumn, with status texts. The totals are
// left as they are: a sort changes none of them.
void SortDatabase(FollowedSlots follow = {});
// The store's half of a list refresh: nothing for an empty store, else
// SortDatabase, SigTotal := ItemCount and the counts line. The editor's list
// refresh does this before its own row-count and selection work.
void RefreshStore(FollowedSlots follow = {});
// The counts line ("N Signatures in Database !", dodgy and unsaved marks),
// recounting first when RecountNeeded is set.
std::string CountsLine();
// The text the status line shows for `text`: the text itself, or the counts
// line when it is empty or only spaces. Without the "Status : " prefix.
std::string StatusText(const std::string& text);

}  // namespace quillo
