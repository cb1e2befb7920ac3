// The signature store: one flat, ordered array of signatures with a count of
// used slots, the status line's totals and two flags. The array order is the
// display order. Removal empties a slot; compaction takes it out later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillo {

struct TItem {
  std::string Name;  // trimmed; empty marks an emptied slot
  std::string Sig;   // normal form
  bool EpOnly = false;
  int32_t Rating = 0;  // cache of the last rating: -1 dodgy or unnamed, else 0..5
};

extern std::vector<TItem> Database;  // slots 0 .. ItemCount-1 are in use
extern int32_t ItemCount;
extern int32_t SigTotal;
extern int32_t DodgyTotal;
extern bool RecountNeeded;
extern bool NotSaved;

// Counts changes to the slots (their number, their order, their names), so
// that what is derived from them, such as the search's copy of the names,
// can tell that it is out of date. The functions below count their own
// changes; code that writes a slot's Name itself calls NoteStoreChange().
uint64_t StoreVersion();
void NoteStoreChange();

// ItemCount := 0, the array emptied, DodgyTotal := 0.
void ClearDatabase();
// Grows the store by one zeroed slot; returns its index.
int32_t AppendItem();
void EmptyItem(int32_t index);
// Moves every named slot to the front in order; ItemCount := their number.
void CompactDatabase();
// The index slot `slot` will have after CompactDatabase; -1 when it is
// emptied (or outside the store) and will be dropped.
int32_t CompactedIndex(int32_t slot);
// The number of slots 0 .. ItemCount-1 with a name (the signatures).
int32_t NamedSlotCount();
// Counts SigTotal and DodgyTotal again and clears RecountNeeded.
void RecountTotals();
// Back to the state at library load (used at library end and by tests).
void ResetStore();

}  // namespace quillo
